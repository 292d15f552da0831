// What the terminal is told after a fatal error: the message, and for a
// failure of a file, which file, where it was looked for and what to do
// about it, by what is wrong with the logo and how the editor was started.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/ending.h"
#include "platform/errors.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

// Every row is reported as a Checkout start, so only the error itself varies. An error that names
// no file yields its message alone; a FileError adds the bare file name in front, the folder in
// brackets and a line of advice.
TEST(FatalErrorNote, NamesTheFileAndItsFolderWhenAFileIsAtFault) {
    // Relative names are expected to resolve against this folder, so it has to exist before the
    // rows are built from its path.
    test::WorkDir dir;
    // Shared by every file row, whether the file is a clip or a picture: a BadFileMode on x.GFX
    // still gets this general hint, while the same failure on flim.GFX gets advice about a damaged
    // logo in the next test.
    const std::string hint = "Start the editor with scripts/start.sh, or run it in a folder that holds flim.GFX.\n";
    struct Row {
        const char* name;
        // Held by pointer to the base, so a FileError keeps its own type; stored by value it would
        // be sliced and lose its path.
        std::shared_ptr<FatalError> fatal;
        std::string note;
    };
    // The folder is shown with its dot steps folded: /srv/clips/../art becomes /srv/art, and in
    // /../srv//./ the climb past the root stays at the root, leaving /srv.
    const Row rows[] = {
        {"not from a file", std::make_shared<FatalError>(DosFailure::IllegalFunctionCall), "Illegal function call\n"},
        {"out of memory", std::make_shared<FatalError>(DosFailure::OutOfMemory), "Out of memory\n"},
        {"the logo in the current folder", std::make_shared<FileError>(DosFailure::FileNotFound, "flim.GFX"),
         "flim.GFX: File not found (in " + dir.path() + ")\n" + hint},
        {"a file in a folder below", std::make_shared<FileError>(DosFailure::PathNotFound, "nodir/WALK.CLI"),
         "WALK.CLI: Path not found (in " + dir.path() + "/nodir)\n" + hint},
        {"a file named from the root", std::make_shared<FileError>(DosFailure::BadFileMode, "/srv/clips/../art/x.GFX"),
         "x.GFX: Bad file mode (in /srv/art)\n" + hint},
        {"steps that stay or climb past the root", std::make_shared<FileError>(DosFailure::BadFileMode, "/../srv//./x.GFX"),
         "x.GFX: Bad file mode (in /srv)\n" + hint},
        {"a file at the root", std::make_shared<FileError>(DosFailure::FileNotFound, "/WALK.CLI"),
         "WALK.CLI: File not found (in /)\n" + hint},
    };
    for (const Row& r : rows) EXPECT_EQ(fatalErrorNote(*r.fatal, StartedBy::Checkout), r.note) << r.name;
}

// The advice hangs on three things together: who started the editor, what failed, and which path
// was asked for.
TEST(FatalErrorNote, TellsWhatIsWrongWithTheLogoAndHowToGetAGoodOne) {
    test::WorkDir dir;
    using enum StartedBy;
    struct Row {
        StartedBy startedBy;
        DosFailure failure;
        std::string path;  // as the program asked for it
        std::string advice;
    };
    // A full path outside the work folder. With the same Launcher and BadFileMode, the plain name
    // advises removing the file, but this path advises installing again.
    const std::string lent = "/usr/share/flimmerkin/flim.GFX";
    // The FLIM.gfx row pins that the logo is recognised whatever the case of its name. For a logo
    // in the work folder, FileNotFound advice goes straight to the remedy, as the message before
    // it already says what is wrong.
    const Row rows[] = {
        {Checkout, DosFailure::BadFileMode, "flim.GFX",
         "The logo is damaged. Start the editor with scripts/start.sh again: it puts a good one in work/."},
        {Checkout, DosFailure::PathFileAccessError, "flim.GFX",
         "The logo cannot be read. Start the editor with scripts/start.sh again: it puts a good one in work/."},
        {Launcher, DosFailure::BadFileMode, "flim.GFX",
         "The logo is damaged. Remove it, and flimmerkin uses the installed one."},
        {Launcher, DosFailure::PathFileAccessError, "FLIM.gfx",
         "The logo cannot be read. Remove it, and flimmerkin uses the installed one."},
        {Launcher, DosFailure::FileNotFound, "flim.GFX",
         "Start the editor with flimmerkin again: it gives the work folder the installed logo."},
        // The installed logo, lent to a folder without one.
        {Launcher, DosFailure::BadFileMode, lent, "The installed logo is damaged: install Flimmerkin again."},
        {Launcher, DosFailure::FileNotFound, lent, "The installed logo is missing: install Flimmerkin again."},
        {Page, DosFailure::BadFileMode, "flim.GFX", "The logo is damaged. Reload the page: it puts its own logo in place."},
        {Page, DosFailure::FileNotFound, "flim.GFX", "Reload the page: it puts its own logo in place."},
        {Folder, DosFailure::BadFileMode, "flim.GFX",
         "The logo is damaged. Put a good flim.GFX in its place: an installed Flimmerkin keeps one in "
         "share/flimmerkin, and a build makes one in its work/ folder."},
        {Folder, DosFailure::FileNotFound, "flim.GFX",
         "Run the editor in a folder that holds flim.GFX, or start it with flimmerkin (installed) or "
         "scripts/start.sh (in a checkout), which bring one."},
    };
    for (const Row& r : rows) {
        // Normalising works on the text alone, so the path need not exist. The file name keeps the
        // spelling it was asked for, FLIM.gfx included.
        const std::filesystem::path where = std::filesystem::absolute(r.path).lexically_normal();
        const std::string head = where.filename().string() + ": " + std::string(messageOf(r.failure)) + " (in " +
                                 where.parent_path().string() + ")\n";
        EXPECT_EQ(fatalErrorNote(FileError(r.failure, r.path), r.startedBy), head + r.advice + "\n")
            << static_cast<int>(r.startedBy) << " " << messageOf(r.failure) << " " << r.path;
    }
}

TEST(FatalErrorNote, TheStartIsNamedByTheLauncherAndTheCheckout) {
    EXPECT_EQ(startedByName("launcher"), StartedBy::Launcher);
    EXPECT_EQ(startedByName("checkout"), StartedBy::Checkout);
    // Names must match exactly: an empty string, a capital or a trailing space falls back to
    // Folder. So does "page", which means StartedBy::Page cannot be chosen by that name.
    for (const char* other : {"", "Launcher", "page", "launcher "}) EXPECT_EQ(startedByName(other), StartedBy::Folder) << other;
}

}  // namespace
}  // namespace flim
