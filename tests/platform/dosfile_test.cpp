// The DOS file services on the host's file system: how names are found, and
// which DOS message each refusal of the host becomes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dosfile.h"
#include "platform/errors.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using test::fileFailureOf;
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

// --- messages ------------------------------------------------------------------------

TEST(DosMessages, HostErrorsMapToTheDosMessages) {
    WorkDir dir;
    struct Case {
        int err;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, "MISSING.CLI", "File not found"},
        {ENOENT, "nodir/MISSING.CLI", "Path not found"},
        {ENOTDIR, "file/X", "Path not found"},
        {ENAMETOOLONG, "X", "Path not found"},
        {ENOSPC, "X", "Disk full"},
        {EDQUOT, "X", "Disk full"},
        {EFBIG, "X", "Disk full"},
        {EACCES, "X", "Path/File access error"},
        {EPERM, "X", "Path/File access error"},
        {EISDIR, "X", "Path/File access error"},
        {EROFS, "X", "Path/File access error"},
        {EBUSY, "X", "Path/File access error"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::messageFor(c.err, c.path), c.message) << "errno " << c.err;
}

// --- operations -------------------------------------------------------------------------

TEST(DosFiles, OpenReadFailures) {
    WorkDir dir;
    fs::create_directory("folder");
    writeFile("plain", "x");
    EXPECT_EQ(fileFailureOf([] { dos::openRead("NOPE"); }), "File not found");
    EXPECT_EQ(fileFailureOf([] { dos::openRead("nodir\\NOPE"); }), "Path not found");
    EXPECT_EQ(fileFailureOf([] { dos::openRead("plain\\NOPE"); }), "Path not found");
    EXPECT_EQ(fileFailureOf([] { dos::openRead("folder"); }), "Path/File access error");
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
    EXPECT_EQ(fileFailureOf([] { dos::create("OLD"); }), "Path/File access error");
    EXPECT_EQ(readFile("OLD"), "new");
}

TEST(DosFiles, WritingToAFullDeviceIsDiskFull) {
    dos::File f = dos::create("/dev/full");
    const uint8_t data[16] = {};
    EXPECT_EQ(fileFailureOf([&] { dos::write(f, data, sizeof data); }), "Disk full");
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
    EXPECT_EQ(fileFailureOf([] { dos::lookUp("nodir\\NOPE"); }), "Path not found");
}

TEST(DosFiles, RemoveDeletesAndReportsAMissingFile) {
    WorkDir dir;
    writeFile("gone", "x");
    dos::remove("GONE");
    EXPECT_FALSE(fs::exists("gone"));
    EXPECT_EQ(fileFailureOf([] { dos::remove("GONE"); }), "File not found");
}

TEST(DosFiles, ReplaceWholeKeepsTheOldFileOnEveryRefusal) {
    WorkDir dir;
    const uint8_t data[] = {'n', 'e', 'w'};
    writeFile("RO", "read-only");
    makeReadOnly("RO");
    EXPECT_EQ(fileFailureOf([&] { dos::replaceWhole("RO", data, 3); }), "Path/File access error");
    EXPECT_EQ(readFile("RO"), "read-only");

    fs::create_directory("locked");
    writeFile("locked/IN", "inside");
    fs::permissions("locked", static_cast<fs::perms>(0555));
    EXPECT_EQ(fileFailureOf([&] { dos::replaceWhole("locked\\IN", data, 3); }), "Path/File access error");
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
