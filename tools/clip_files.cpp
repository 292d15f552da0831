#include "tools/clip_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/regular_file.h"

namespace flim {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void failClip(std::string message) { throw ClipFailure{std::move(message)}; }

std::string systemError(int error) { return std::strerror(error); }

namespace {

// Far more than any clip or frame picture; what is larger (or grows past it
// while read) is not read to its end.
constexpr size_t kLargestInput = size_t{64} << 20;
constexpr const char* kTooLarge = ": larger than 64 MB, which no clip or frame picture is";

std::string notARegularFile(const std::string& path, mode_t mode) {
    return path + ": cannot read: " + (S_ISDIR(mode) ? "a folder" : "not a regular file") +
           ", and only a file is a clip or a picture";
}

}  // namespace

// Only a regular file (a symlink followed) is read, never waiting on it.
Bytes readInput(const std::string& path) {
    ReadableFile input = openRegularFile(path);
    if (input.outcome == OpenOutcome::Failed) failClip(path + ": cannot read: " + systemError(input.error));
    if (input.outcome == OpenOutcome::NotRegular) failClip(notARegularFile(path, input.info.st_mode));
    const int fd = input.fd;
    if (static_cast<uint64_t>(input.info.st_size) > kLargestInput) {
        ::close(fd);
        failClip(path + kTooLarge);
    }
    Bytes bytes;
    bytes.reserve(static_cast<size_t>(input.info.st_size));
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            failClip(path + ": cannot read: " + systemError(error));
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kLargestInput) {
            ::close(fd);
            failClip(path + kTooLarge);
        }
    }
    ::close(fd);
    return bytes;
}

bool sameFile(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") return false;
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ec;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

namespace {

// How an output reaches its target.
enum class Way {
    Replace,  // a new or regular file: a complete file renamed over it
    Stream,   // standard output, a character device or a named pipe: written into
    Socket,   // a listening local socket: connected to, then written into
};

struct Plan {
    Way way = Way::Replace;
    std::string target;  // Replace: the file renamed over (a link's target)
};

Plan planFor(const std::string& path) {
    if (path == "-") return {Way::Stream, path};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) failClip(path + ": cannot write: " + systemError(errno));
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0)
            failClip(path + ": a link to nothing; it is not followed to make a file");
        return {Way::Replace, path};
    }
    if (S_ISDIR(st.st_mode)) failClip(path + ": is a folder; an output is a file");
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return {Way::Stream, path};
    if (S_ISSOCK(st.st_mode)) return {Way::Socket, path};
    if (!S_ISREG(st.st_mode)) failClip(path + ": not a regular file, a terminal, a device or a pipe; it is not replaced");
    // A link stays a link: the file it reaches is replaced.
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) failClip(path + ": cannot write: " + systemError(errno));
    return {Way::Replace, real};
}

bool writeAll(int fd, const Bytes& bytes, int& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

void removeAll(const std::vector<std::string>& temps) {
    for (const std::string& t : temps)
        if (!t.empty()) ::unlink(t.c_str());
}

// Removes what runs that ended early left beside a target: files of the
// form ".NAME.PID.XXXXXX" whose process is gone. A file of a running
// process (or of one whose number is in use again) stays.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() <= prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string_view rest = name.substr(prefix.size());  // PID.XXXXXX
        size_t dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0 || rest.size() - dot - 1 != 6) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dot)) {
            digits = digits && c >= '0' && c <= '9';
            pid = pid * 10 + (c - '0');
            if (pid > 1L << 30) digits = false;
        }
        if (!digits || pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Makes a file of its own beside the target: the name holds this process's
// number and random letters, and it is created exclusively, so another run
// in the same folder never touches it.
int createBeside(const std::string& target, std::string& name) {
    fs::path t(target);
    fs::path folder = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    const std::string prefix = "." + t.filename().string() + ".";
    removeStaleTemporaries(folder, prefix);
    name = (folder / (prefix + std::to_string(::getpid()) + ".XXXXXX")).string();
    return ::mkstemp(name.data());
}

void writeInto(const ClipOutput& o, Way way, std::ostream& standardOutput) {
    if (o.path == "-") {
        standardOutput.write(reinterpret_cast<const char*>(o.bytes.data()), static_cast<std::streamsize>(o.bytes.size()));
        standardOutput.flush();
        if (!standardOutput) failClip("standard output: cannot write");
        return;
    }
    int fd = -1;
    if (way == Way::Socket) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (o.path.size() >= sizeof address.sun_path) failClip(o.path + ": cannot write: the socket's name is too long");
        std::memcpy(address.sun_path, o.path.c_str(), o.path.size() + 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            int error = errno;
            ::close(fd);
            failClip(o.path + ": cannot write to the socket: " + systemError(error));
        }
    } else {
        // No O_CREAT: what is written into already exists and stays what it is.
        fd = ::open(o.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) failClip(o.path + ": cannot write: " + systemError(errno));
    int error = 0;
    bool ok = writeAll(fd, o.bytes, error);
    if (::close(fd) != 0 && ok && errno != EINTR) ok = false, error = errno;
    if (!ok) failClip(o.path + ": cannot write: " + systemError(error));
}

}  // namespace

// Every file is written in full beside its target before any is renamed
// into place, and what is written into directly comes between, so a
// failure before the renames changes no file; an older file of a target's
// name stays until its new one is complete.
void writeOutputs(const std::vector<ClipOutput>& outputs, const std::vector<std::string>& inputs,
                  std::ostream& standardOutput) {
    std::vector<Plan> plans;
    for (size_t i = 0; i < outputs.size(); ++i) {
        for (const std::string& in : inputs)
            if (sameFile(outputs[i].path, in)) failClip(outputs[i].path + ": is an input; it is not written over");
        for (size_t k = 0; k < i; ++k)
            if (sameFile(outputs[i].path, outputs[k].path)) failClip(outputs[i].path + ": named for two outputs");
        plans.push_back(planFor(outputs[i].path));
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::vector<std::string> temps(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (plans[i].way != Way::Replace) continue;
        int fd = createBeside(plans[i].target, temps[i]);
        if (fd < 0) {
            int error = errno;
            temps[i].clear();
            removeAll(temps);
            failClip(outputs[i].path + ": cannot write: " + systemError(error));
        }
        int error = 0;
        writeAll(fd, outputs[i].bytes, error);
        if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) {
            removeAll(temps);
            failClip(outputs[i].path + ": cannot write: " + systemError(error));
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (plans[i].way == Way::Replace) continue;
        try {
            writeInto(outputs[i], plans[i].way, standardOutput);
        } catch (const ClipFailure&) {
            removeAll(temps);
            throw;
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (plans[i].way != Way::Replace) continue;
        if (::rename(temps[i].c_str(), plans[i].target.c_str()) != 0) {
            int error = errno;
            removeAll(std::vector<std::string>(temps.begin() + static_cast<long>(i), temps.end()));
            failClip(outputs[i].path + ": cannot write: " + systemError(error));
        }
    }
}

}  // namespace flim
