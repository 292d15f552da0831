// The DOS file services on the host's file system: how names are found,
// which DOS failure each refusal of the host becomes and which file it names,
// that pipes, devices and links are handled without waiting or losing
// anything, and that a save cut off midway leaves nothing for good.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/errors.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using test::failureOf;
using test::fileFailure;
using test::readFile;
using test::WorkDir;
using test::writeFile;

// Leaves no write bit for anyone, the owner included. The kernel does not hold root to these bits,
// so the refusals built on them need an ordinary user.
void makeReadOnly(const std::string& path) { fs::permissions(path, static_cast<fs::perms>(0444)); }

// --- names ------------------------------------------------------------------------

TEST(DosNames, BackslashSeparatesDirectories) {
    // The folder is fresh and becomes the current one, so the relative names below lie inside it.
    // It has to come before the first file is made.
    WorkDir dir;
    fs::create_directories("a/b");
    writeFile("a/b/C.CLI", "c");
    EXPECT_EQ(dos::hostPath("a\\b\\C.CLI"), "a/b/C.CLI");
    EXPECT_EQ(dos::lookUp("a\\b\\C.CLI")->length, 1u);
}

// Needs a host file system that tells case apart. Only the last part is matched loosely: for
// Sub\RUN.CLI the folder is typed as it stands on the disk and RUN.CLI becomes Run.cli.
TEST(DosNames, LastPartMatchesAnExistingFileWhateverItsCase) {
    WorkDir dir;
    writeFile("walk.CLI", "w");
    fs::create_directory("Sub");
    writeFile("Sub/Run.cli", "r");
    EXPECT_EQ(dos::hostPath("WALK.CLI"), "walk.CLI");
    EXPECT_EQ(dos::hostPath("walk.cli"), "walk.CLI");
    EXPECT_EQ(dos::hostPath("Sub\\RUN.CLI"), "Sub/Run.cli");
    EXPECT_EQ(dos::hostPath("NEW.CLI"), "NEW.CLI");  // nothing to match: as typed
}

// A name typed in the code page is its UTF-8 on the disk, found again by
// its letters in either case; a file an older program named byte for byte
// is still found by its bytes.
TEST(DosNames, TypedCodesAreUtf8OnTheDiskAndFoundInEitherCase) {
    WorkDir dir;
    const uint8_t data[] = {'c'};
    // 0x84 is ä in the code page. On the disk it becomes the two bytes C3 A4, which is how the
    // UTF-8 literal in the next line spells it.
    dos::replaceWhole("K\x84se.CLI", data, 1);
    EXPECT_EQ(readFile("Käse.CLI"), "c");
    fs::create_directory("Bär");
    writeFile("Bär/Öl.CLI", "o");
    // The lone byte 0x84 is not valid UTF-8, so this name can only be matched as code page bytes.
    // K\x8ETZCHEN.CLI still finds it, because 0x8E is the upper case of 0x84.
    writeFile("K\x84tzchen.CLI", "raw");
    struct Case {
        const char* typed;
        const char* found;
    };
    // Each row is a typed name in code page bytes and the host path it must give. The last one
    // shows that a plain A does not stand for ä, so KASE.CLI finds neither file and comes back
    // unchanged.
    const Case cases[] = {
        {"K\x84se.CLI", "Käse.CLI"},
        {"K\x8ESE.CLI", "Käse.CLI"},
        {"k\x84SE.cli", "Käse.CLI"},
        {"B\x84r\\\x94l.CLI", "Bär/Öl.CLI"},
        {"K\x8ETZCHEN.CLI", "K\x84tzchen.CLI"},
        {"KASE.CLI", "KASE.CLI"},  // no such file: as typed
    };
    for (const Case& c : cases) EXPECT_EQ(dos::hostPath(c.typed), c.found) << c.typed;
    ASSERT_TRUE(dos::lookUp("K\x8ESE.CLI").has_value());
    // Only the last part of a name is matched whatever its case.
    dos::File f = dos::openRead("B\x84r\\\x99L.CLI");
    uint8_t got = 0;
    EXPECT_EQ(dos::read(f, &got, 1), 1u);
    EXPECT_EQ(got, 'o');
}

// Unlike hostPath, typedPath only turns the separators round and asks for no match, so a new file
// keeps the mixed case it was given.
TEST(DosNames, AFileWrittenGetsItsNameExactlyAsGiven) {
    WorkDir dir;
    fs::create_directory("Sub");
    dos::File f = dos::create("Sub\\New.Cli");
    f.close();
    EXPECT_EQ(dos::typedPath("Sub\\New.Cli"), "Sub/New.Cli");
    EXPECT_TRUE(fs::exists("Sub/New.Cli"));
    const uint8_t data[] = {'x'};
    dos::replaceWhole("Sub\\Other.CLI", data, 1);
    EXPECT_EQ(readFile("Sub/Other.CLI"), "x");
}

// Both files can exist only on a case-sensitive host. Each typed name has two candidates there,
// and the one equal to it byte for byte must win, or a save could land in the wrong file.
TEST(DosNames, AnExactMatchWinsOverOneInAnotherCase) {
    WorkDir dir;
    writeFile("walk.cli", "lower");
    writeFile("WALK.CLI", "upper");
    EXPECT_EQ(dos::hostPath("WALK.CLI"), "WALK.CLI");
    EXPECT_EQ(dos::hostPath("walk.cli"), "walk.cli");
}

// A file whose name cannot be typed is reached through its alias, in any
// case, by every service: what is written under the alias goes into the
// long-named file, and a file that has the alias's name as its own keeps it.
TEST(DosNames, AnAliasReachesTheLongNamedFileForEveryService) {
    // The two hero names share the stem HERO_W and are numbered in the order of their names, not
    // of their making: hero_walk_about.cli gets 1 and hero_walk_cycle.cli gets 2, though it was
    // written first.
    WorkDir dir;
    writeFile("hero_walk_cycle.cli", "cycle");
    writeFile("hero_walk_about.cli", "about");
    writeFile("日本語.cli", "nihongo");
    fs::create_directory("Sub");
    writeFile("Sub/hero_walk_cycle.cli", "sub");
    struct Case {
        const char* typed;
        const char* found;
    };
    // Numbers are counted per folder, so Sub's only long name is HERO_W~1 again. The Japanese name
    // has no character the code page knows, and its alias is built on CLIP instead.
    const Case cases[] = {
        {"HERO_W~1.CLI", "hero_walk_about.cli"},
        {"hero_w~2.cli", "hero_walk_cycle.cli"},
        {"CLIP~1.CLI", "日本語.cli"},
        {"Sub\\HERO_W~1.CLI", "Sub/hero_walk_cycle.cli"},
        {"HERO_W~3.CLI", "HERO_W~3.CLI"},  // no such alias: as typed
    };
    for (const Case& c : cases) EXPECT_EQ(dos::hostPath(c.typed), c.found) << c.typed;
    EXPECT_EQ(dos::lookUp("Hero_W~2.Cli")->length, 5u);
    dos::File f = dos::openRead("CLIP~1.CLI");
    uint8_t got[7] = {};
    EXPECT_EQ(dos::read(f, got, sizeof got), 7u);
    EXPECT_EQ(std::string(got, got + 7), "nihongo");
    f.close();

    const uint8_t saved[] = {'s', 'a', 'v', 'e', 'd'};
    // Writing under an alias changes contents and adds no name, so the numbers stay put: HERO_W~2
    // is still the cycle file here, and hero_w~1 still the about file two lines on.
    dos::replaceWhole("HERO_W~2.CLI", saved, sizeof saved);
    EXPECT_EQ(readFile("hero_walk_cycle.cli"), "saved");
    dos::File made = dos::create("hero_w~1.cli");
    // Three bytes over the five of "about" must leave "sav". Had create not emptied the file
    // first, "savut" would remain.
    dos::write(made, saved, 3);
    made.close();
    EXPECT_EQ(readFile("hero_walk_about.cli"), "sav");
    dos::remove("CLIP~1.CLI");
    EXPECT_FALSE(fs::exists("日本語.cli"));
    // The whole folder is compared, so a file made under an alias's own name, or a temporary one
    // left by the save, would show. Directory order is unspecified, hence the sort; capitals come
    // before small letters.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Sub", "hero_walk_about.cli", "hero_walk_cycle.cli"}));

    // A file named as an alias would be is found by its name, and the long
    // names move on to the next numbers.
    writeFile("HERO_W~1.CLI", "own");
    EXPECT_EQ(dos::hostPath("hero_w~1.cli"), "HERO_W~1.CLI");
    EXPECT_EQ(dos::hostPath("HERO_W~2.CLI"), "hero_walk_about.cli");
    EXPECT_EQ(dos::hostPath("HERO_W~3.CLI"), "hero_walk_cycle.cli");
}

// --- failures ------------------------------------------------------------------------

TEST(DosMessages, HostErrorsMapToTheDosMessages) {
    // The folder is empty, so nodir is truly missing. ENOENT alone cannot tell a missing file from
    // a missing folder; the path settles it, MISSING.CLI being a missing file and
    // nodir/MISSING.CLI a missing path.
    WorkDir dir;
    struct Case {
        int err;
        const char* path;
        DosFailure failure;
    };
    const Case cases[] = {
        {ENOENT, "MISSING.CLI", DosFailure::FileNotFound},
        {ENOENT, "nodir/MISSING.CLI", DosFailure::PathNotFound},
        {ENOTDIR, "file/X", DosFailure::PathNotFound},
        {ENAMETOOLONG, "X", DosFailure::PathNotFound},
        {ENOSPC, "X", DosFailure::DiskFull},
        {EDQUOT, "X", DosFailure::DiskFull},
        {EFBIG, "X", DosFailure::DiskFull},
        {EACCES, "X", DosFailure::PathFileAccessError},
        {EPERM, "X", DosFailure::PathFileAccessError},
        {EISDIR, "X", DosFailure::PathFileAccessError},
        {EROFS, "X", DosFailure::PathFileAccessError},
        {EBUSY, "X", DosFailure::PathFileAccessError},
    };
    // None of the paths in the table exists, so for the codes other than ENOENT the answer follows
    // from the errno and not from what is on the disk.
    for (const Case& c : cases)
        EXPECT_EQ(dos::failureFor(c.err, c.path), c.failure) << "errno " << c.err;
}

// --- operations -------------------------------------------------------------------------

TEST(DosFiles, OpenReadFailures) {
    WorkDir dir;
    fs::create_directory("folder");
    writeFile("plain", "x");
    EXPECT_EQ(failureOf([] { dos::openRead("NOPE"); }), fileFailure(DosFailure::FileNotFound));
    EXPECT_EQ(failureOf([] { dos::openRead("nodir\\NOPE"); }), fileFailure(DosFailure::PathNotFound));
    // Here plain is a file used as a folder. The host's ENOTDIR counts as a missing path, the same
    // as a folder that does not exist.
    EXPECT_EQ(failureOf([] { dos::openRead("plain\\NOPE"); }), fileFailure(DosFailure::PathNotFound));
    // POSIX lets a folder be opened for reading and fails only at the read, so the refusal at open
    // takes a look at what was opened.
    EXPECT_EQ(failureOf([] { dos::openRead("folder"); }), fileFailure(DosFailure::PathFileAccessError));
}

TEST(DosFiles, ALentFileStandsInOnlyWhereTheFolderHasNoneOfItsName) {
    WorkDir dir;
    fs::create_directory("lender");
    fs::create_directory("sub");
    writeFile("lender/logo", "lent");
    const std::string lentPath = dir.path() + "/lender/logo";
    // One loan serves all the cases and the failures after them. The lent path is absolute and its
    // file is called logo, so a programs' name and the file behind it need not agree.
    dos::lendFile("flim.GFX", lentPath);
    // Eight bytes hold every content used here, the longest being the four of "lent", so a single
    // read gives the whole file.
    auto contents = [](const std::string& name) {
        dos::File f = dos::openRead(name);
        uint8_t data[8] = {};
        size_t n = dos::read(f, data, sizeof data);
        return std::string(data, data + n);
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string open, contents;
    };
    // The order of preference is the folder's own file in either case, then the lent one. With
    // Flim.gfx present, asking for flim.GFX must give "own", so the loose match comes before the
    // loan.
    const Case cases[] = {
        {"none in the folder", [] {}, "flim.GFX", "lent"},
        {"asked for in another case", [] {}, "FLIM.gfx", "lent"},
        {"the folder's own", [] { writeFile("flim.GFX", "own"); }, "flim.GFX", "own"},
        {"the folder's own in another case", [] { writeFile("Flim.gfx", "own"); }, "flim.GFX", "own"},
        // A name with a folder is that folder's business.
        {"in another folder", [] { writeFile("sub/flim.GFX", "sub"); }, "sub\\flim.GFX", "sub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case prepared, or its own file would hide the lent one. Removing
        // a file that is not there is no error for fs::remove.
        fs::remove("flim.GFX");
        fs::remove("Flim.gfx");
        c.prepare();
        EXPECT_EQ(contents(c.open), c.contents);
    }
    fs::remove("Flim.gfx");
    // The loan covers its one name only: other missing names, in the folder or below it, fail as
    // they would without it.
    EXPECT_EQ(failureOf([] { dos::openRead("sub\\other"); }), fileFailure(DosFailure::FileNotFound));
    EXPECT_EQ(failureOf([] { dos::openRead("WALK.CLI"); }), fileFailure(DosFailure::FileNotFound));
    // A lent file that is gone is told by its own path; the folder gets nothing.
    fs::remove(lentPath);
    try {
        dos::openRead("flim.GFX");
        ADD_FAILURE() << "opened a missing lent file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.failure, DosFailure::FileNotFound);
        // The error carries the path of the lent file, not the name asked for, so the user is
        // pointed at the file that is really missing.
        EXPECT_EQ(e.path, lentPath);
    }
    EXPECT_FALSE(fs::exists("flim.GFX"));
    dos::lendFile("", "");
}

TEST(DosFiles, EveryFailureNamesTheFileAsTheHostWasAskedForIt) {
    WorkDir dir;
    writeFile("Plain", "x");
    makeReadOnly("Plain");
    const uint8_t data[16] = {};
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string path;
    };
    // The path expected is the one handed to the host, after separators and case are settled:
    // nodir\NOPE is told as nodir/NOPE, and PLAIN as Plain, the file that refused.
    const Case cases[] = {
        {"open a missing file", [] { dos::openRead("NOPE"); }, "NOPE"},
        {"open in a missing folder", [] { dos::openRead("nodir\\NOPE"); }, "nodir/NOPE"},
        {"look up in a missing folder", [] { dos::lookUp("nodir\\NOPE"); }, "nodir/NOPE"},
        {"create over a read-only file", [] { dos::create("Plain"); }, "Plain"},
        {"replace a read-only file found in another case", [&] { dos::replaceWhole("PLAIN", data, 3); }, "Plain"},
        {"write past a full disk",
         [&] {
             // A limit of 4 bytes plays the full disk for a write of 16. It ends with the lambda,
             // after the file declared below it is closed, so the checks that follow run without
             // it.
             test::FileSizeLimit full(4);
             dos::File f = dos::create("Full");
             dos::write(f, data, sizeof data);
         },
         "Full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FileError> failure = test::fileErrorOf(c.call);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->path, c.path);
    }
}

// Of five bytes the first read takes 3, the next asks for 5 and gets 2, and the third gets 0. A
// short count therefore means the end, and a read of nothing leaves the buffer alone, as the last
// check shows.
TEST(DosFiles, ReadStopsShortOnlyAtTheEndOfTheFile) {
    WorkDir dir;
    writeFile("five", "12345");
    dos::File f = dos::openRead("FIVE");
    uint8_t buf[8] = {};
    EXPECT_EQ(dos::read(f, buf, 3), 3u);
    EXPECT_EQ(dos::read(f, buf + 3, 5), 2u);
    EXPECT_EQ(dos::read(f, buf, 5), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), "12345");
}

TEST(DosFiles, CreateEmptiesAnExistingFileAndRefusesAReadOnlyOne) {
    WorkDir dir;
    writeFile("OLD", "old contents");
    {
        dos::File f = dos::create("OLD");
        const uint8_t data[] = {'n', 'e', 'w'};
        dos::write(f, data, 3);
        f.close();
    }
    EXPECT_EQ(readFile("OLD"), "new");
    makeReadOnly("OLD");
    // The refusal must come before the file is emptied; the contents are read again afterwards to
    // prove it.
    EXPECT_EQ(failureOf([] { dos::create("OLD"); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(readFile("OLD"), "new");
}

TEST(DosFiles, WritingPastAFullDiskIsDiskFull) {
    WorkDir dir;
    dos::File f = dos::create("FULL");
    // Set after the file exists, so it is the write that fails and not the create.
    test::FileSizeLimit full(4);
    const uint8_t data[16] = {};
    EXPECT_EQ(failureOf([&] { dos::write(f, data, sizeof data); }), fileFailure(DosFailure::DiskFull));
}

TEST(DosFiles, LookUpTellsFilesFoldersAndMissingNamesApart) {
    WorkDir dir;
    writeFile("seven", "1234567");
    fs::create_directory("folder");
    auto file = dos::lookUp("SEVEN");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->kind, dos::EntryKind::RegularFile);
    EXPECT_EQ(file->length, 7u);
    auto folder = dos::lookUp("folder");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->kind, dos::EntryKind::Directory);
    // A missing name in a folder that exists is an ordinary answer, an empty optional. A missing
    // folder is a failure and throws, so callers have to handle both.
    EXPECT_FALSE(dos::lookUp("NOPE").has_value());
    EXPECT_EQ(failureOf([] { dos::lookUp("nodir\\NOPE"); }), fileFailure(DosFailure::PathNotFound));
}

TEST(DosFiles, RemoveDeletesAndReportsAMissingFile) {
    WorkDir dir;
    writeFile("gone", "x");
    dos::remove("GONE");
    EXPECT_FALSE(fs::exists("gone"));
    EXPECT_EQ(failureOf([] { dos::remove("GONE"); }), fileFailure(DosFailure::FileNotFound));
}

TEST(DosFiles, ReplaceWholeKeepsTheOldFileOnEveryRefusal) {
    WorkDir dir;
    const uint8_t data[] = {'n', 'e', 'w'};
    writeFile("RO", "read-only");
    // Replacing a file by rename needs write permission on the folder only, so the host would let
    // a read-only file be replaced. The refusal has to come from the file's own mode.
    makeReadOnly("RO");
    EXPECT_EQ(failureOf([&] { dos::replaceWhole("RO", data, 3); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(readFile("RO"), "read-only");

    fs::create_directory("locked");
    writeFile("locked/IN", "inside");
    // The opposite case: the file could be written, but the folder takes no new entries, so a new
    // file cannot be put beside the old one.
    fs::permissions("locked", static_cast<fs::perms>(0555));
    EXPECT_EQ(failureOf([&] { dos::replaceWhole("locked\\IN", data, 3); }), fileFailure(DosFailure::PathFileAccessError));
    // Write permission comes back before the test ends, since nothing can be deleted from a folder
    // without it.
    fs::permissions("locked", static_cast<fs::perms>(0755));
    EXPECT_EQ(readFile("locked/IN"), "inside");
}

TEST(DosFiles, ReplaceWholeKeepsTheModeOfTheFileItReplaces) {
    WorkDir dir;
    writeFile("KEEP", "old");
    fs::permissions("KEEP", static_cast<fs::perms>(0640));
    const uint8_t data[] = {'n', 'e', 'w', '!'};
    dos::replaceWhole("KEEP", data, 4);
    EXPECT_EQ(readFile("KEEP"), "new!");
    // The save puts a new file in the old one's place, and that would not have mode 0640 by
    // itself; the mode has to be carried over. Only the permission bits are compared.
    EXPECT_EQ(fs::status("KEEP").permissions() & fs::perms::all, static_cast<fs::perms>(0640));
}

// --- pipes, devices, links -------------------------------------------------------------

// Names in the folder with what they are, links by their targets.
std::map<std::string, std::string> kinds() {
    std::map<std::string, std::string> m;
    for (auto& e : fs::directory_iterator(".")) {
        std::string name = e.path().filename().string();
        // Links are tested first because is_fifo follows them and would call a link to a pipe a
        // pipe. Pipes are sorted out before readFile, which would wait for a writer.
        if (e.is_symlink())
            m[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_fifo())
            m[name] = "pipe";
        else
            m[name] = readFile(name);
    }
    return m;
}

TEST(DosSpecialFiles, APipeIsRefusedWithoutWaitingAndLeftAsItIs) {
    const uint8_t data[] = {'n', 'e', 'w'};
    struct Case {
        const char* name;
        test::PipeUse use;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"reading a pipe", test::PipeUse::ProgramReads, [] { dos::openRead("pipe"); }},
        {"reading a link to a pipe", test::PipeUse::ProgramReads, [] { dos::openRead("topipe"); }},
        {"replacing a pipe", test::PipeUse::ProgramWrites, [&] { dos::replaceWhole("PIPE", data, 3); }},
        {"replacing a link to a pipe", test::PipeUse::ProgramWrites, [&] { dos::replaceWhole("topipe", data, 3); }},
        {"creating a pipe", test::PipeUse::ProgramWrites, [] { dos::create("pipe"); }},
        {"creating a link to a pipe", test::PipeUse::ProgramWrites, [] { dos::create("topipe"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        // Made after the WorkDir, so that the pipe lies in the case's own folder; each case starts
        // with a new folder, pipe and link.
        test::PipeWatch watch("pipe", c.use);
        fs::create_symlink("pipe", "topipe");
        EXPECT_EQ(failureOf(c.call), fileFailure(DosFailure::PathFileAccessError));
        // A plain open of a pipe waits until its other end is opened. The right failure is not
        // enough, as it might come only after such a wait.
        EXPECT_FALSE(watch.blocked()) << "the call waited for the pipe's other end";
        EXPECT_EQ(kinds(), (std::map<std::string, std::string>{{"pipe", "pipe"}, {"topipe", "link to pipe"}}));
    }
}

TEST(DosSpecialFiles, ADeviceIsNeitherReadNorReplaced) {
    WorkDir dir;
    // /dev/zero never ends, so a read to the end of the file would not return. The link must still
    // be there afterwards, not replaced by a regular file.
    fs::create_symlink("/dev/zero", "zero");
    const uint8_t data[] = {'n', 'e', 'w'};
    EXPECT_EQ(failureOf([] { dos::openRead("zero"); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(failureOf([&] { dos::replaceWhole("zero", data, 3); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(failureOf([] { dos::create("zero"); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(kinds(), (std::map<std::string, std::string>{{"zero", "link to /dev/zero"}}));
}

TEST(DosSpecialFiles, LookUpTellsWhatANameIsAndWhetherItIsALink) {
    WorkDir dir;
    writeFile("empty", "");
    fs::create_symlink("empty", "toempty");
    fs::create_symlink("gone", "dangling");
    ::mkfifo("pipe", 0666);
    fs::create_directory("folder");
    struct Case {
        const char* name;
        dos::EntryKind kind;
        bool link;
        uint64_t length;
    };
    // Kind and length are those of the link's target, while the link flag speaks of the name
    // itself: toempty is a regular file of length 0 and a link.
    const Case cases[] = {
        {"empty", dos::EntryKind::RegularFile, false, 0},  {"toempty", dos::EntryKind::RegularFile, true, 0},
        {"pipe", dos::EntryKind::Other, false, 0},         {"folder", dos::EntryKind::Directory, false, 0},
        {"/dev/null", dos::EntryKind::Other, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<dos::Entry> e = dos::lookUp(c.name);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->link, c.link);
        // The size a host reports for a folder depends on its file system, so it is not compared.
        if (c.kind != dos::EntryKind::Directory) {
            EXPECT_EQ(e->length, c.length);
        }
    }
    // A link whose target is missing looks like a missing name, though the folder does list the
    // link.
    EXPECT_FALSE(dos::lookUp("dangling").has_value());
}

TEST(DosFiles, ReplaceWholeThroughALinkWritesItsTargetAndKeepsTheLink) {
    WorkDir dir;
    fs::create_directory("store");
    writeFile("store/clip", "old");
    fs::create_symlink("store/clip", "clip");
    const uint8_t data[] = {'n', 'e', 'w'};
    dos::replaceWhole("clip", data, 3);
    EXPECT_TRUE(fs::is_symlink("clip"));
    EXPECT_EQ(readFile("store/clip"), "new");
    // One entry means the save left no temporary file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator("store"), fs::directory_iterator{}), 1);
}

// A host file given by its host name (a clip on the command line) is named
// as the programs type it: its own DOS name, or its alias.
TEST(DosNames, AHostFileIsNamedAsTheProgramsTypeIt) {
    WorkDir dir;
    writeFile("hero_walk_cycle.cli", "clip");
    writeFile("walk.cli", "clip");
    writeFile("K\xc3\xa4se.cli", "clip");
    // Three ways to a typed name: one too long for DOS gets its alias, one that fits keeps its own
    // case, and ä turns from C3 A4 into the single byte 0x84.
    EXPECT_EQ(dos::nameOfHostFile("hero_walk_cycle.cli"), "HERO_W~1.CLI");
    EXPECT_EQ(dos::nameOfHostFile("walk.cli"), "walk.cli");
    EXPECT_EQ(dos::nameOfHostFile("K\xc3\xa4se.cli"), "K\x84se.cli");
    // Each name given out must lead back to the same host file, or a clip from the command line
    // could not be opened by the name it was given.
    for (const char* host : {"hero_walk_cycle.cli", "walk.cli", "K\xc3\xa4se.cli"})
        EXPECT_EQ(dos::hostPath(dos::nameOfHostFile(host)), host);
}

// A link to a file not made yet (a chain of them too) makes that file; one
// into a folder that is not there is refused, and the link stays as it was.
TEST(DosFiles, ReplaceWholeThroughADanglingLinkMakesItsTarget) {
    WorkDir dir;
    fs::create_directory("store");
    fs::create_symlink("store/clip", "clip");
    // CHAIN.CLI leads to clip and clip to store/clip, so a save must follow every step; stopping
    // after one would replace the link clip with a file.
    fs::create_symlink("clip", "CHAIN.CLI");
    fs::create_symlink("nodir/clip", "lost");
    fs::create_symlink(fs::absolute("store/far"), "far");
    const uint8_t data[] = {'n', 'e', 'w'};
    dos::replaceWhole("clip", data, 3);
    EXPECT_TRUE(fs::is_symlink("clip"));
    EXPECT_EQ(readFile("store/clip"), "new");
    fs::remove("store/clip");
    // With store/clip removed both links dangle again. The link is found although typed in small
    // letters, and two bytes give "ne", not what the earlier save left.
    dos::replaceWhole("chain.cli", data, 2);
    EXPECT_TRUE(fs::is_symlink("CHAIN.CLI"));
    EXPECT_TRUE(fs::is_symlink("clip"));
    EXPECT_EQ(readFile("store/clip"), "ne");
    dos::replaceWhole("far", data, 1);
    EXPECT_TRUE(fs::is_symlink("far"));
    EXPECT_EQ(readFile("store/far"), "n");
    EXPECT_EQ(failureOf([&] { dos::replaceWhole("lost", data, 3); }), fileFailure(DosFailure::PathNotFound));
    EXPECT_EQ(fs::read_symlink("lost"), "nodir/clip");
    // Just clip and far: neither the saves that worked nor the refused one left anything else.
    EXPECT_EQ(std::distance(fs::directory_iterator("store"), fs::directory_iterator{}), 2);
}

// Another program's save under way keeps its file; one whose process has
// ended has nothing to keep.
TEST(DosFiles, ASaveRemovesOnlyTheLeftoversOfProcessesThatAreGone) {
    WorkDir dir;
    // This child only sleeps, so its process id stays in use until it is killed, after the save.
    pid_t living = ::fork();
    ASSERT_GE(living, 0);
    if (living == 0) {
        ::pause();
        ::_exit(0);
    }
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Until it is waited for, an ended child keeps its process id and would still look alive. Only
    // after this is the id really gone.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // A part-written save is called a dot, the file's name, the process id and .saving. The id is
    // how a later save tells a leftover from work under way.
    const std::string mine = ".WALK.CLI." + std::to_string(living) + ".saving";
    const std::string leftover = ".WALK.CLI." + std::to_string(gone) + ".saving";
    writeFile(mine, "half");
    writeFile(leftover, "half");
    writeFile(".OTHER.CLI.1.saving", "another clip's");
    const uint8_t data[] = {'n', 'e', 'w'};
    // The save must judge by name and process both: the living one's half file stays, the ended
    // one's goes, and the file for OTHER.CLI is not this save's business.
    dos::replaceWhole("WALK.CLI", data, 3);
    ::kill(living, SIGKILL);
    ::waitpid(living, nullptr, 0);
    EXPECT_EQ(readFile("WALK.CLI"), "new");
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(".OTHER.CLI.1.saving"));
}

// A save that dies in the middle (here: killed for writing past its file size
// limit) leaves its part-written file under its process's name; the next
// save of that name removes it, its process being gone, so no leftover
// stays; the old file stays whole meanwhile.
TEST(DosFiles, ASaveKilledMidwayLeavesNothingBehindOnceTheNextSaveIsDone) {
    WorkDir dir;
    writeFile("WALK.CLI", "the old clip");
    std::vector<uint8_t> data(22007, 'n');
    // Twice, so that the second crash happens with the first one's leftover already in the folder.
    for (int crash = 0; crash < 2; ++crash) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With the signal ignored, the write would merely fail with EFBIG and the save could
            // tidy up after itself. The default action kills the process on the spot.
            std::signal(SIGXFSZ, SIG_DFL);
            // 22007 bytes against a limit of 4096: the save is sure to be cut off after some bytes
            // are written. The limit is set in the child and does not touch the parent.
            rlimit limit{4096, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            dos::replaceWhole("WALK.CLI", data.data(), data.size());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that got through the save would exit with 0, and the test would prove nothing;
        // only death by this signal counts.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not cut off";
        // Still whole because the new bytes go to a separate file, which takes the old one's name
        // only once it is complete.
        EXPECT_EQ(readFile("WALK.CLI"), "the old clip");
    }
    dos::replaceWhole("WALK.CLI", data.data(), data.size());
    std::map<std::string, std::string> folder = kinds();
    EXPECT_EQ(folder.size(), 1u) << "a leftover: " << std::prev(folder.end())->first;
    EXPECT_EQ(folder["WALK.CLI"].size(), data.size());
}

}  // namespace
}  // namespace flim
