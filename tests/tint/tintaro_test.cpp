// The real TINTARO program, run in a fresh folder as a user would run it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/tint/folder.h"
#include "tint/tint.h"

namespace {

using tinttest::Folder;
namespace fs = std::filesystem;

// Starts TINTARO in dir with the given descriptors as its standard streams.
// With a terminal name, the child gets a session of its own and that
// terminal as its controlling one, as a shell would give it.
pid_t start(const fs::path& dir, int in, int out, int err, const char* terminal = nullptr) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (terminal) {
            ::setsid();
            int t = ::open(terminal, O_RDWR);
            if (t < 0) ::_exit(126);
            in = out = err = t;
        }
        if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execl(TINTARO_EXE, "TINTARO", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The exit status, or nullopt (and the child killed) when it has not ended
// within a generous limit: a program stuck waiting for a key.
std::optional<int> finish(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

size_t countFiles(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

// Standard input is a pipe whose writing end stays open for the whole run,
// so a program that reads it would wait for ever instead of seeing an end.
struct PipedRun {
    std::optional<int> status;
    std::string out, err;
};

PipedRun runPiped(const Folder& dir) {
    Folder streams;
    int input[2];
    if (::pipe(input) != 0) throw std::runtime_error("pipe failed");
    int out = ::open((streams / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open((streams / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = start(dir.path(), input[0], out, err);
    ::close(input[0]);
    ::close(out);
    ::close(err);
    PipedRun run;
    run.status = finish(pid);
    ::close(input[1]);
    run.out = streams.get("out").value_or("?");
    run.err = streams.get("err").value_or("?");
    return run;
}

TEST(TintaroProgram, WritesTheFilesAndPrintsNothingWithoutATerminal) {
    Folder dir;
    PipedRun run = runPiped(dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(countFiles(dir.path()), 18u);
    for (const auto& c : flim::tint::colours())
        EXPECT_EQ(dir.get(std::string(c.name)), flim::tint::fileBytes(c)) << c.name;
}

TEST(TintaroProgram, BlockedFileEndsWithMessageAndFailureStatus) {
    Folder dir;
    fs::create_directory(dir / "yellow");
    PipedRun run = runPiped(dir);
    EXPECT_EQ(run.status, 1);  // nullopt here: it waited for a key from a pipe
    EXPECT_EQ(run.out, "");
    // The file that could not be written is named with its folder.
    EXPECT_EQ(run.err, "Path/File access error\nyellow could not be written (in " +
                           fs::canonical(dir.path()).string() + ")\nHit any key to return to system\n");
    EXPECT_EQ(dir.get("red"), "\x1b[31m\r\n");
    EXPECT_FALSE(fs::exists(dir / "magenta"));
}

TEST(TintaroProgram, ReadOnlyFolderEndsWithMessage) {
    Folder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    PipedRun run = runPiped(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Path/File access error\nreverse could not be written (in " +
                           fs::canonical(dir.path()).string() + ")\nHit any key to return to system\n");
    EXPECT_EQ(countFiles(dir.path()), 0u);
}

// A pseudo-terminal standing in for the user's console.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        name_ = ::ptsname(master_);
        // Held open so the terminal's settings can be read while and after
        // the program runs, and so its output outlives the program.
        slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
        if (slave_ < 0) throw std::runtime_error("cannot open " + name_);
    }
    ~Terminal() {
        if (slave_ >= 0) ::close(slave_);
        ::close(master_);
    }
    const char* name() const { return name_.c_str(); }
    termios settings() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    void type(const std::string& keys) const { (void)!::write(master_, keys.data(), keys.size()); }
    // Whatever the terminal has shown so far, waiting at most ms for more.
    void collect(int ms) {
        pollfd p{master_, POLLIN, 0};
        char buf[256];
        while (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
            ssize_t got = ::read(master_, buf, sizeof buf);
            if (got <= 0) break;
            shown_.append(buf, static_cast<size_t>(got));
        }
    }
    // After the program has ended: everything it showed, up to the end the
    // terminal reports once no one holds its other side.
    const std::string& drain() {
        ::close(slave_);
        slave_ = -1;
        char buf[256];
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0) {
            ssize_t got = ::read(master_, buf, sizeof buf);
            if (got <= 0) break;
            shown_.append(buf, static_cast<size_t>(got));
        }
        return shown_;
    }
    const std::string& shown() const { return shown_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string name_;
    std::string shown_;
};

bool isRaw(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

TEST(TintaroOnATerminal, ClearsTheScreenAndShowsNothingElse) {
    Folder dir;
    Terminal term;
    pid_t pid = start(dir.path(), -1, -1, -1, term.name());
    EXPECT_EQ(finish(pid), 0);
    EXPECT_EQ(term.drain(), "\x1b[2J\x1b[H");
    EXPECT_EQ(countFiles(dir.path()), 18u);
}

TEST(TintaroOnATerminal, FailureWaitsForOneKeyAndRestoresTheTerminal) {
    Folder dir;
    dir.put("cyan", "locked");
    ASSERT_EQ(::chmod((dir / "cyan").c_str(), 0444), 0);
    Terminal term;
    const termios before = term.settings();
    ASSERT_FALSE(isRaw(before));

    pid_t pid = start(dir.path(), -1, -1, -1, term.name());
    // Until the program has put the terminal in raw mode, a key typed now
    // could be thrown away with the input it flushes.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    bool ended = false;
    while (!isRaw(term.settings()) && std::chrono::steady_clock::now() < end) {
        term.collect(5);
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
    }
    ASSERT_FALSE(ended) << "ended without waiting for a key; showed: " << term.shown();
    ASSERT_TRUE(isRaw(term.settings())) << "never went raw";
    term.collect(0);
    // No Enter: a terminal left in line mode would not hand this one key over.
    term.type("k");
    EXPECT_EQ(finish(pid), 1);

    const termios after = term.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);

    const std::string& shown = term.drain();
    EXPECT_EQ(shown.rfind("\x1b[2J\x1b[H", 0), 0u) << shown;
    EXPECT_NE(shown.find("Path/File access error\r\ncyan could not be written (in " +
                         fs::canonical(dir.path()).string() + ")\r\nHit any key to return to system\r\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(dir.get("blue"), "\x1b[34m\r\n");
    EXPECT_EQ(dir.get("cyan"), "locked");
    EXPECT_FALSE(fs::exists(dir / "red"));
}

}  // namespace
