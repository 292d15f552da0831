// Where flimmerk-clip's outputs go when they are no plain new file: standard
// output, a device, a named pipe, a socket and a link are written into and
// stay what they are; what cannot be replaced safely is refused; converters
// writing one file at once leave one whole file. Every node is made in the
// test's own folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/support/rig.h"
#include "tests/tools/clip/support.h"

extern char** environ;

namespace flim {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using test::clip;
using test::ClipRun;

mode_t typeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Everything that can be read from a descriptor, then closes it.
std::string drain(int fd) {
    std::string all;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        all.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return all;
}

// Names in the folder that start with a dot: temporary files left behind.
std::vector<std::string> hiddenFiles() {
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator("."))
        if (e.path().filename().string()[0] == '.') hidden.push_back(e.path().filename().string());
    return hidden;
}

struct ClipOutputs : ::testing::Test {
    test::WorkDir dir;
    std::string gif;  // the bytes gif writes for second.CLI
    void SetUp() override {
        test::writeFile("second.CLI", test::clipFile([](int j, int x, int y) { return (x + y + j) % 16; },
                                                     [](int) { return 48; }));
        ASSERT_EQ(clip({"gif", "second.CLI", "-o", "plain.gif"}).status, 0);
        gif = test::readFile("plain.gif");
    }
};

TEST_F(ClipOutputs, WhatIsNoRegularFileIsWrittenIntoAndStaysWhatItIs) {
    // Standard output.
    ClipRun piped = clip({"gif", "second.CLI", "-o", "-"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, gif);
    EXPECT_FALSE(fs::exists("-"));

    // A named pipe with a reader.
    ASSERT_EQ(::mkfifo("pipe.gif", 0600), 0);
    auto fromPipe = std::async(std::launch::async, [] { return drain(::open("pipe.gif", O_RDONLY)); });
    ClipRun r = clip({"gif", "second.CLI", "-o", "pipe.gif"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fromPipe.get(), gif);
    EXPECT_EQ(typeOf("pipe.gif"), S_IFIFO);

    // A listening local socket.
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "sock.gif");
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 1), 0);
    auto fromSocket = std::async(std::launch::async, [listener] { return drain(::accept(listener, nullptr, nullptr)); });
    r = clip({"gif", "second.CLI", "-o", "sock.gif"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fromSocket.get(), gif);
    EXPECT_EQ(typeOf("sock.gif"), S_IFSOCK);
    ::close(listener);

    // A link to a file: the file gets the new bytes, the link stays a link.
    test::writeFile("target.gif", "older");
    fs::create_symlink("target.gif", "link.gif");
    r = clip({"gif", "second.CLI", "-o", "link.gif"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(typeOf("link.gif"), S_IFLNK);
    EXPECT_EQ(test::readFile("target.gif"), gif);

    // A character device: the null device's own node, made here.
    auto usable = [](const char* node) {
        int fd = ::open(node, O_WRONLY);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    };
    if (::mknod("null.gif", S_IFCHR | 0666, ::makedev(1, 3)) != 0 || !usable("null.gif")) {
        std::cout << "no device node can be used in " << dir.path() << ": the device case is left out\n";
    } else {
        r = clip({"gif", "second.CLI", "-o", "null.gif"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(typeOf("null.gif"), S_IFCHR) << "the device node was replaced";
    }
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// The ending of -o is asked of files only: a pipe or a socket has the
// name its maker gave it, and a regular file or a new name still needs it.
TEST_F(ClipOutputs, AnOutputsEndingIsCheckedOnlyForFilesAndNewNames) {
    ASSERT_EQ(::mkfifo("ff", 0600), 0);
    auto fromPipe = std::async(std::launch::async, [] { return drain(::open("ff", O_RDONLY)); });
    ClipRun r = clip({"gif", "second.CLI", "-o", "ff"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0) ::close(::open("ff", O_WRONLY | O_NONBLOCK));  // the reader waits for a writer
    EXPECT_EQ(fromPipe.get(), gif);

    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "sock");
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 1), 0);
    auto fromSocket = std::async(std::launch::async, [listener] { return drain(::accept(listener, nullptr, nullptr)); });
    r = clip({"import", "plain.gif", "-o", "sock"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0) {  // the listener waits for a caller
        int caller = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::close(caller);
    }
    EXPECT_EQ(fromSocket.get().size(), kClipFileBytes);
    ::close(listener);

    test::writeFile("notes", "a file of mine");
    for (const char* name : {"notes", "new"}) {
        r = clip({"gif", "second.CLI", "-o", name});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find(std::string("-o ") + name + " does not end in .gif"), std::string::npos) << r.err;
    }
    EXPECT_EQ(test::readFile("notes"), "a file of mine");
    EXPECT_FALSE(fs::exists("new"));
}

TEST_F(ClipOutputs, WhatCannotBeReplacedSafelyIsRefusedAndLeftAsItWas) {
    fs::create_symlink("nowhere.gif", "dangling.gif");
    struct Case {
        const char* name;
        std::function<bool()> make;  // false: this system cannot make it
        Args args;
        const char* says;
        mode_t staysA;
    } cases[] = {
        {"a link to nothing", [] { return true; }, {"gif", "second.CLI", "-o", "dangling.gif"},
         "dangling.gif: a link to nothing", S_IFLNK},
        {"a block device",
         [] { return ::mknod("disk.gif", S_IFBLK | 0600, ::makedev(7, 250)) == 0; },
         {"gif", "second.CLI", "-o", "disk.gif"},
         "disk.gif: not a regular file, a terminal, a device or a pipe",
         S_IFBLK},
        {"a socket nobody listens on",
         [] {
             int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             std::strcpy(a.sun_path, "deaf.gif");
             bool made = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
             ::close(s);
             return made;
         },
         {"gif", "second.CLI", "-o", "deaf.gif"},
         "deaf.gif: cannot write to the socket",
         S_IFSOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make()) {
            std::cout << c.name << " cannot be made here; left out\n";
            continue;
        }
        ClipRun r = clip(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("flimmerk-clip: ") + c.says), std::string::npos) << r.err;
        EXPECT_EQ(typeOf(c.args.back()), c.staysA);
    }
    EXPECT_FALSE(fs::exists("nowhere.gif"));
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// A run killed between writing and renaming leaves its file; the next run
// onto that name removes it, but never one whose process still runs.
TEST_F(ClipOutputs, TemporaryFilesOfEndedRunsGoWithTheNextWrite) {
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string stale = ".out.gif." + std::to_string(ended) + ".saving";
    const std::string running = ".out.gif.1.saving";  // init's number: a process that runs
    const std::string other = ".other.gif." + std::to_string(ended) + ".saving";
    const std::string frameStale = ".f2.png." + std::to_string(ended) + ".saving";
    for (const std::string& name : {stale, running, other, frameStale}) test::writeFile(name, "half a GIF");
    ClipRun r = clip({"gif", "second.CLI", "-o", "out.gif"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other)) << "another target's file is that target's business";
    // One run of many outputs clears what was left beside any of them.
    r = clip({"frames", "second.CLI", "-o", "f{frame}.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(frameStale));
    EXPECT_TRUE(fs::exists(other));
}

// Every name the file system takes is a usable output, the longest too:
// the file written beside it first has a name of its own no longer than that.
TEST_F(ClipOutputs, OutputNamesUpToTheLongestLegalOneAreWritten) {
    for (size_t length : {230u, 237u, 238u, 241u, 242u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".gif";
        ClipRun r = clip({"gif", "second.CLI", "-o", name});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::readFile(name), gif);
        // Twice: the second replaces the first.
        r = clip({"gif", "second.CLI", "-o", name, "--loop", "2"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(test::readFile(name), gif);
        EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
        fs::remove(name);
    }
    const std::string tooLong = std::string(252, 'n') + ".gif";
    ClipRun r = clip({"gif", "second.CLI", "-o", tooLong});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
}

// Whole converter processes, four at a time onto one name, two making one
// picture and two another: each round leaves one of them whole, and no
// temporary file.
TEST_F(ClipOutputs, ConvertersWritingOneFileAtOnceLeaveOneWholeFile) {
    test::writeFile("other.CLI", test::clipFile([](int j, int x, int y) { return test::noisy(j, x, y); },
                                                [](int) { return 48; }));
    ASSERT_EQ(clip({"gif", "other.CLI", "-o", "other.gif"}).status, 0);
    const std::string otherGif = test::readFile("other.gif");
    auto start = [](const char* input) {
        std::vector<std::string> args = {test::kClipProgram, "gif", input, "-o", "race.gif", "--scale", "4"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, test::kClipProgram, nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    };
    ASSERT_EQ(clip({"gif", "second.CLI", "-o", "one.gif", "--scale", "4"}).status, 0);
    ASSERT_EQ(clip({"gif", "other.CLI", "-o", "two.gif", "--scale", "4"}).status, 0);
    const std::string one = test::readFile("one.gif"), two = test::readFile("two.gif");
    for (int round = 0; round < 40; ++round) {
        std::vector<pid_t> pids = {start("second.CLI"), start("other.CLI"), start("second.CLI"), start("other.CLI")};
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const std::string left = test::readFile("race.gif");
        ASSERT_TRUE(left == one || left == two) << "round " << round << ": " << left.size() << " bytes";
        ASSERT_EQ(hiddenFiles(), std::vector<std::string>{}) << "round " << round;
    }
}

}  // namespace
}  // namespace flim
