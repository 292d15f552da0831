/*
 * Builds the scripted editor the tests drive and the surroundings they need, such as a scratch
 * folder, a small disk, a watched pipe or a file size limit. A Rig ties script host, machine and
 * editor together; the two larger rigs first enter a fresh folder with the logo, then run start-up
 * or the whole program on their Rig. MachineStopped counts there as a normal end of the script,
 * not as a failure. Folder, mount and limit objects change state of the whole process and undo it
 * in their destructors, so nested ones must end in reverse order.
 */
#include "tests/support/rig.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "devices/display.h"
#include "editor/flimmerk.h"
#include "editor/startup.h"
#include "platform/errors.h"

namespace flim {
void PrintTo(DosFailure f, std::ostream* out) { *out << messageOf(f); }
}  // namespace flim

namespace flim::test {

// Members are built in the order the header declares them: the streams before the host that refers
// to them, then the machine, then the editor. The host can learn of the machine only afterwards,
// through attach.
Rig::Rig(const std::string& script, MachineConfig config)
    : host(parseScript(script, sharedVariableNames()), {}, console, errors), pc(host, config), e(pc) {
    host.attach(pc, {});
}

void Rig::enterEditorMode() {
    reserveStore(e.store);
    enterGraphicsMode(e);
}

::testing::AssertionResult Rig::scriptHeld() const {
    if (host.failedExpectations() == 0) return ::testing::AssertionSuccess();
    // Many lines may fail at once; the first of them tell the story.
    return ::testing::AssertionFailure() << host.failedExpectations() << " expectations failed:\n"
                                         << errors.str().substr(0, 1500);
}

EditorAfterStartUp::EditorAfterStartUp(const std::string& script) : rig("key Shift\n" + script + "\nwait 1000000\n") {
    dir.addLogo();
    // Replaces the Rig's own attachment, which gave no shared variables. The function reads them
    // anew at each call and holds this, so the object must stay where it was made.
    rig.host.attach(rig.pc, [this] { return sharedVariables(rig.e); });
    startUp(rig.e);
}

void EditorAfterStartUp::finishScript() {
    try {
        // The time is so far off that the script runs out first, and the exception ends the sleep.
        rig.pc.sleepUntil(1e15);
    } catch (const MachineStopped&) {
    }
}

::testing::AssertionResult EditorAfterStartUp::scriptHeld() {
    // Only failed expectations are counted, so lines not reached yet would pass unnoticed without
    // this.
    finishScript();
    return rig.scriptHeld();
}

EditorRun::EditorRun(const std::string& script, const std::function<void()>& prepare) : rig(script) {
    dir.addLogo();
    // Runs with the new folder as current directory and the logo already there, so it may change
    // or remove that too.
    if (prepare) prepare();
    rig.host.attach(rig.pc, [this] { return sharedVariables(rig.e); });
    try {
        // Stays empty when the script ends before the program does.
        exitStatus = runFlimmerk(rig.e);
    } catch (const MachineStopped&) {
    }
}

WorkDir::WorkDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flimtest.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the folder's real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
    // The state folder, which the editor looks in at start and falls back
    // on, is the test's own too.
    if (const char* state = std::getenv("XDG_STATE_HOME")) previousState_ = state;
    ::setenv("XDG_STATE_HOME", (path_ + "/.state").c_str(), 1);
}

WorkDir::~WorkDir() {
    // No stored value means the variable was not set before, which differs from being set to
    // nothing.
    if (previousState_)
        ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // Tests make files and folders read-only; give the bits back to clean up.
    // Links are left alone: one may point at /dev/full.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        if (!entry.is_symlink())
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                         ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// copy_file throws when the target exists, so this works once per folder.
void WorkDir::addLogo() const { std::filesystem::copy_file(kLogoFile, path_ + "/flim.GFX"); }

// Made absolute because the current directory may differ by the time the destructor unmounts it.
MountedDisk::MountedDisk(const std::string& folder, const char* options)
    : path_(std::filesystem::absolute(folder).string()) {
    std::filesystem::create_directory(path_);
    if (::mount("flimtest", path_.c_str(), "tmpfs", 0, options) == 0)
        mounted_ = true;
    else
        failure_ = std::strerror(errno);
}

MountedDisk::~MountedDisk() {
    // A lazy unmount: the folder is detached even while files on it are still open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

PipeWatch::PipeWatch(const std::string& path, PipeUse use) {
    // The pipe is made before the thread starts, so it exists as soon as the constructor returns.
    if (::mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
    watcher_ = std::thread([this, path, use] { watch(path, use); });
}

PipeWatch::~PipeWatch() { blocked(); }

bool PipeWatch::blocked() {
    done_ = true;
    // Joining first makes the result final. The check lets the destructor call this again after a
    // test already has.
    if (watcher_.joinable()) watcher_.join();
    return blocked_;
}

void PipeWatch::watch(const std::string& path, PipeUse use) {
    using namespace std::chrono_literals;
    auto pause = [] { std::this_thread::sleep_for(5ms); };
    auto giveUp = std::chrono::steady_clock::now() + 3000ms;
    while (!done_ && std::chrono::steady_clock::now() < giveUp) pause();
    if (done_) return;
    blocked_ = true;
    // Opening without blocking succeeds even with no writer and releases one stuck in its open;
    // reading on keeps the pipe from filling up.
    if (use == PipeUse::ProgramWrites) {
        // Reads whatever comes until the program is done with the pipe.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        char buffer[4096];
        while (!done_)
            if (fd < 0 || ::read(fd, buffer, sizeof buffer) <= 0) pause();
        if (fd >= 0) ::close(fd);
    } else {
        // A writer that closes at once: the reader sees the pipe end.
        while (!done_) {
            // This open fails until a reader has the pipe, and the program may open it more than
            // once, so it is repeated until the watch is stopped.
            int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            pause();
        }
    }
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    previous_ = limit.rlim_cur;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
    // The write then fails with EFBIG instead of ending the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previous_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Comes after the limit is raised again, since a write over the low limit could end the
    // process under the old handler.
    std::signal(SIGXFSZ, previousHandler_);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string memoryImageHeader(uint8_t signature, uint16_t segment, uint16_t offset, uint16_t length) {
    // Words go low byte first: a segment of 0x1234 is stored as 34 12.
    return std::string{static_cast<char>(signature), static_cast<char>(segment & 0xFF), static_cast<char>(segment >> 8),
                       static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8),
                       static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
}

void PrintTo(const Failure& f, std::ostream* out) {
    *out << (f.kind == FailureKind::File ? "file failure: " : "fatal error: ") << messageOf(f.failure);
}

// Exceptions of other types pass through to the test.
std::optional<Failure> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FileError& e) {
        return fileFailure(e.failure);
    } catch (const FatalError& e) {
        return fatalFailure(e.failure);
    }
    return std::nullopt;
}

std::optional<FileError> fileErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace flim::test
