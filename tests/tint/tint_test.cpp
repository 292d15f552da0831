#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/tint/folder.h"
#include "tint/tint.h"

namespace {

using tinttest::Folder;
namespace fs = std::filesystem;

struct Expected {
    const char* name;
    std::string bytes;
};

// Written out byte for byte, apart from the table in tint.cpp, so that a
// slip in either one shows.
const std::vector<Expected> kExpected = {
    {"reverse", "\x1b[7m\r\n"},   {"normal", "\x1b[0m\r\n"},    {"black", "\x1b[30m\r\n"},
    {"green", "\x1b[32m\r\n"},    {"blue", "\x1b[34m\r\n"},     {"cyan", "\x1b[36m\r\n"},
    {"red", "\x1b[31m\r\n"},      {"yellow", "\x1b[33m\r\n"},   {"magenta", "\x1b[35m\r\n"},
    {"bold", "\x1b[1m\r\n"},      {"bblack", "\x1b[40m\r\n"},   {"bgreen", "\x1b[42m\r\n"},
    {"bblue", "\x1b[44m\r\n"},    {"bcyan", "\x1b[46m\r\n"},    {"bred", "\x1b[41m\r\n"},
    {"byellow", "\x1b[43m\r\n"},  {"bmagenta", "\x1b[45m\r\n"}, {"bwhite", "\x1b[47m\r\n"},
};

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> allNames() {
    std::vector<std::string> names;
    for (const auto& e : kExpected) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The file failure a run ends with, or nothing for a run that ends well.
std::optional<flim::DosFailure> failureOf(const std::string& folder) {
    try {
        flim::tint::writeAll(folder);
    } catch (const flim::FileError& e) {
        return e.failure;
    }
    return std::nullopt;
}

TEST(TintFiles, EveryEntryHasItsNameAndBytes) {
    Folder dir;
    ASSERT_EQ(failureOf(dir.path().string()), std::nullopt);
    for (const auto& e : kExpected) EXPECT_EQ(dir.get(e.name), e.bytes) << e.name;
    EXPECT_EQ(namesIn(dir.path()), allNames());
}

TEST(TintFiles, SpotCheckRawBytes) {
    Folder dir;
    ASSERT_EQ(failureOf(dir.path().string()), std::nullopt);
    EXPECT_EQ(dir.get("reverse"), std::string("\x1b\x5b\x37\x6d\x0d\x0a", 6));
    EXPECT_EQ(dir.get("black"), std::string("\x1b\x5b\x33\x30\x6d\x0d\x0a", 7));
    EXPECT_FALSE(fs::exists(dir / "white"));
}

TEST(TintFiles, TableMatchesTheFilesInOrder) {
    auto colours = flim::tint::colours();
    ASSERT_EQ(colours.size(), kExpected.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        EXPECT_EQ(colours[i].name, kExpected[i].name) << i;
        EXPECT_EQ(flim::tint::fileBytes(colours[i]), kExpected[i].bytes) << i;
    }
}

TEST(TintFiles, SecondRunLeavesTheSameBytes) {
    Folder dir;
    ASSERT_EQ(failureOf(dir.path().string()), std::nullopt);
    ASSERT_EQ(failureOf(dir.path().string()), std::nullopt);
    for (const auto& e : kExpected) EXPECT_EQ(dir.get(e.name), e.bytes) << e.name;
    EXPECT_EQ(namesIn(dir.path()), allNames());
}

TEST(TintFiles, LongerOldFileIsCutToItsNewLength) {
    Folder dir;
    dir.put("red", std::string(300, 'x') + "old tail\r\n");
    dir.put("bold", "\x1b[1mextra");  // the right start, a wrong tail
    ASSERT_EQ(failureOf(dir.path().string()), std::nullopt);
    EXPECT_EQ(dir.get("red"), "\x1b[31m\r\n");
    EXPECT_EQ(fs::file_size(dir / "red"), 7u);
    EXPECT_EQ(dir.get("bold"), "\x1b[1m\r\n");
}

TEST(TintFiles, OtherFilesAreLeftAlone) {
    Folder dir;
    // "white" is the colour with no file; a run must not invent one over it.
    dir.put("white", "mine");
    dir.put("notes.txt", "keep me");
    fs::create_directory(dir / "sub");
    dir.put("sub/red", "deeper");
    auto before = fs::last_write_time(dir / "white");
    ASSERT_EQ(failureOf(dir.path().string()), std::nullopt);
    EXPECT_EQ(dir.get("white"), "mine");
    EXPECT_EQ(fs::last_write_time(dir / "white"), before);
    EXPECT_EQ(dir.get("notes.txt"), "keep me");
    EXPECT_EQ(dir.get("sub/red"), "deeper");
}

TEST(TintFiles, WorksInTheCurrentFolder) {
    Folder dir;
    auto back = fs::current_path();
    fs::current_path(dir.path());
    std::optional<flim::DosFailure> failure = failureOf("");
    fs::current_path(back);
    ASSERT_EQ(failure, std::nullopt);
    for (const auto& e : kExpected) EXPECT_EQ(dir.get(e.name), e.bytes) << e.name;
}

// One entry blocked: by a read-only file, or by a folder of that name.
enum class Blocker { ReadOnlyFile, Folder };
struct BlockedCase {
    size_t index;
    Blocker blocker;
};

std::string caseName(const testing::TestParamInfo<BlockedCase>& info) {
    return std::string(kExpected[info.param.index].name) +
           (info.param.blocker == Blocker::ReadOnlyFile ? "_ReadOnly" : "_Folder");
}

std::vector<BlockedCase> everyEntryBlocked() {
    std::vector<BlockedCase> cases;
    for (size_t i = 0; i < kExpected.size(); ++i) {
        cases.push_back({i, Blocker::ReadOnlyFile});
        cases.push_back({i, Blocker::Folder});
    }
    return cases;
}

class TintBlocked : public testing::TestWithParam<BlockedCase> {};

// Blocking each entry in turn also pins down the order the files are written.
TEST_P(TintBlocked, StopsThereWithAccessError) {
    const BlockedCase& c = GetParam();
    const std::string name = kExpected[c.index].name;
    Folder dir;
    if (c.blocker == Blocker::ReadOnlyFile) {
        dir.put(name, "locked");
        ASSERT_EQ(::chmod((dir / name).c_str(), 0444), 0);
    } else {
        fs::create_directory(dir / name);
    }

    EXPECT_EQ(failureOf(dir.path().string()), flim::DosFailure::PathFileAccessError);

    for (size_t i = 0; i < c.index; ++i) EXPECT_EQ(dir.get(kExpected[i].name), kExpected[i].bytes) << kExpected[i].name;
    for (size_t i = c.index + 1; i < kExpected.size(); ++i)
        EXPECT_FALSE(fs::exists(dir / kExpected[i].name)) << kExpected[i].name;
    if (c.blocker == Blocker::ReadOnlyFile)
        EXPECT_EQ(dir.get(name), "locked");
    else
        EXPECT_TRUE(fs::is_directory(dir / name));
}

INSTANTIATE_TEST_SUITE_P(EachEntry, TintBlocked, testing::ValuesIn(everyEntryBlocked()), caseName);

TEST(TintFailures, FolderWithoutWriteBitsFailsOnTheFirstFile) {
    Folder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EQ(failureOf(dir.path().string()), flim::DosFailure::PathFileAccessError);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(TintFailures, ReadOnlyFolderStillRewritesWritableFiles) {
    // Existing files need no new folder entry, so a folder without write bits
    // lets the run go as far as the first file it would have to create.
    Folder dir;
    for (size_t i = 0; i < 3; ++i) dir.put(kExpected[i].name, "old");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EQ(failureOf(dir.path().string()), flim::DosFailure::PathFileAccessError);
    ::chmod(dir.path().c_str(), 0755);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(dir.get(kExpected[i].name), kExpected[i].bytes);
    EXPECT_FALSE(fs::exists(dir / kExpected[3].name));
}

TEST(TintFailures, MissingFolderIsPathNotFound) {
    Folder dir;
    EXPECT_EQ(failureOf((dir / "gone").string()), flim::DosFailure::PathNotFound);
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST(TintFailures, FileInPlaceOfTheFolderIsPathNotFound) {
    Folder dir;
    dir.put("plain", "x");
    EXPECT_EQ(failureOf((dir / "plain").string()), flim::DosFailure::PathNotFound);
    EXPECT_EQ(dir.get("plain"), "x");
}

// A pipe, a device or a link to one in place of an entry stops the run
// there at once: nothing waits for a pipe's reader, and the name is left
// what it was.
TEST(TintFailures, APipeOrADeviceInPlaceOfAFileIsRefusedWithoutWaiting) {
    enum class Kind { Pipe, LinkToPipe, LinkToDevice };
    for (Kind kind : {Kind::Pipe, Kind::LinkToPipe, Kind::LinkToDevice}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Folder dir;
        // "green" is the fourth entry.
        const fs::path green = dir / "green";
        if (kind == Kind::Pipe) {
            ASSERT_EQ(::mkfifo(green.c_str(), 0666), 0);
        }
        if (kind == Kind::LinkToPipe) {
            ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
            fs::create_symlink("fifo", green);
        }
        if (kind == Kind::LinkToDevice) fs::create_symlink("/dev/null", green);
        // A blocked open would hang the test; the alarm ends it instead.
        ::alarm(10);
        EXPECT_EQ(failureOf(dir.path().string()), flim::DosFailure::PathFileAccessError);
        ::alarm(0);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(dir.get(kExpected[i].name), kExpected[i].bytes) << kExpected[i].name;
        for (size_t i = 4; i < kExpected.size(); ++i) EXPECT_FALSE(fs::exists(dir / kExpected[i].name)) << kExpected[i].name;
        EXPECT_EQ(fs::is_symlink(green), kind != Kind::Pipe);
        EXPECT_TRUE(fs::is_fifo(green) || fs::is_character_file(green));
    }
}

// A disk that takes no more bytes (here: a file size limit of one byte)
// ends the run on the first file.
TEST(TintFailures, FullDiskStopsTheRun) {
    Folder dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(failureOf(dir.path().string()) == flim::DosFailure::DiskFull ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run did not end as a full disk";
    for (size_t i = 1; i < kExpected.size(); ++i) EXPECT_FALSE(fs::exists(dir / kExpected[i].name)) << kExpected[i].name;
}

}  // namespace
