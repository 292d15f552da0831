// What the terminal is told after a fatal error: the message, and for a
// failure of a file, which file, where it was looked for and how to start
// the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editor/ending.h"
#include "platform/errors.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

TEST(FatalErrorNote, NamesTheFileAndItsFolderWhenAFileIsAtFault) {
    test::WorkDir dir;
    const std::string hint = "Start the editor with scripts/start.sh, or run it in a folder that holds flim.GFX.\n";
    struct Row {
        const char* name;
        std::shared_ptr<FatalError> fatal;
        std::string note;
    };
    const Row rows[] = {
        {"not from a file", std::make_shared<FatalError>(DosFailure::IllegalFunctionCall), "Illegal function call\n"},
        {"out of memory", std::make_shared<FatalError>(DosFailure::OutOfMemory), "Out of memory\n"},
        {"the logo in the current folder", std::make_shared<FileError>(DosFailure::FileNotFound, "flim.GFX"),
         "flim.GFX: File not found (in " + dir.path() + ")\n" + hint},
        {"a file in a folder below", std::make_shared<FileError>(DosFailure::PathNotFound, "nodir/WALK.CLI"),
         "WALK.CLI: Path not found (in " + dir.path() + "/nodir)\n" + hint},
        {"a file named from the root", std::make_shared<FileError>(DosFailure::BadFileMode, "/srv/clips/../art/x.GFX"),
         "x.GFX: Bad file mode (in /srv/art)\n" + hint},
    };
    for (const Row& r : rows) EXPECT_EQ(fatalErrorNote(*r.fatal), r.note) << r.name;
}

}  // namespace
}  // namespace flim
