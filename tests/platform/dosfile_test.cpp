// The DOS file services on the host's file system: how names are found, and
// which DOS message each refusal of the host becomes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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

void makeReadOnly(const std::string& path) { fs::permissions(path, static_cast<fs::perms>(0444)); }

// --- names ------------------------------------------------------------------------

TEST(DosNames, BackslashSeparatesDirectories) {
    WorkDir dir;
    fs::create_directories("a/b");
    writeFile("a/b/C.CLI", "c");
    EXPECT_EQ(dos::hostPath("a\\b\\C.CLI"), "a/b/C.CLI");
    EXPECT_EQ(dos::lookUp("a\\b\\C.CLI")->length, 1u);
}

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

TEST(DosNames, AnExactMatchWinsOverOneInAnotherCase) {
    WorkDir dir;
    writeFile("walk.cli", "lower");
    writeFile("WALK.CLI", "upper");
    EXPECT_EQ(dos::hostPath("WALK.CLI"), "WALK.CLI");
    EXPECT_EQ(dos::hostPath("walk.cli"), "walk.cli");
}

// --- failures ------------------------------------------------------------------------

TEST(DosMessages, HostErrorsMapToTheDosMessages) {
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
    EXPECT_EQ(failureOf([] { dos::openRead("plain\\NOPE"); }), fileFailure(DosFailure::PathNotFound));
    EXPECT_EQ(failureOf([] { dos::openRead("folder"); }), fileFailure(DosFailure::PathFileAccessError));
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
    const Case cases[] = {
        {"open a missing file", [] { dos::openRead("NOPE"); }, "NOPE"},
        {"open in a missing folder", [] { dos::openRead("nodir\\NOPE"); }, "nodir/NOPE"},
        {"look up in a missing folder", [] { dos::lookUp("nodir\\NOPE"); }, "nodir/NOPE"},
        {"create over a read-only file", [] { dos::create("Plain"); }, "Plain"},
        {"replace a read-only file found in another case", [&] { dos::replaceWhole("PLAIN", data, 3); }, "Plain"},
        {"write to a full device",
         [&] {
             dos::File f = dos::create("/dev/full");
             dos::write(f, data, sizeof data);
         },
         "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FileError> failure = test::fileErrorOf(c.call);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->path, c.path);
    }
}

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
    EXPECT_EQ(failureOf([] { dos::create("OLD"); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(readFile("OLD"), "new");
}

TEST(DosFiles, WritingToAFullDeviceIsDiskFull) {
    dos::File f = dos::create("/dev/full");
    const uint8_t data[16] = {};
    EXPECT_EQ(failureOf([&] { dos::write(f, data, sizeof data); }), fileFailure(DosFailure::DiskFull));
}

TEST(DosFiles, LookUpTellsFilesFoldersAndMissingNamesApart) {
    WorkDir dir;
    writeFile("seven", "1234567");
    fs::create_directory("folder");
    auto file = dos::lookUp("SEVEN");
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(file->directory);
    EXPECT_EQ(file->length, 7u);
    auto folder = dos::lookUp("folder");
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->directory);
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
    makeReadOnly("RO");
    EXPECT_EQ(failureOf([&] { dos::replaceWhole("RO", data, 3); }), fileFailure(DosFailure::PathFileAccessError));
    EXPECT_EQ(readFile("RO"), "read-only");

    fs::create_directory("locked");
    writeFile("locked/IN", "inside");
    fs::permissions("locked", static_cast<fs::perms>(0555));
    EXPECT_EQ(failureOf([&] { dos::replaceWhole("locked\\IN", data, 3); }), fileFailure(DosFailure::PathFileAccessError));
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
    EXPECT_EQ(fs::status("KEEP").permissions() & fs::perms::all, static_cast<fs::perms>(0640));
}

}  // namespace
}  // namespace flim
