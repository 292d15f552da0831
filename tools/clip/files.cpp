#include "tools/clip/files.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>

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
    // Read straight into the bytes (one more than the size, to see the
    // end), growing only for a file that grows while read.
    Bytes bytes(static_cast<size_t>(input.info.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > kLargestInput) {
                ::close(fd);
                failClip(path + kTooLarge);
            }
            bytes.resize(std::min(bytes.size() * 2, kLargestInput + 1));
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            failClip(path + ": cannot read: " + systemError(error));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

bool namesOneFile(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") return false;
    if (sameFile(a, b)) return true;
    // One of them not there yet (an output to come): the same name, made plain.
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
    bool exists = false;
    std::pair<dev_t, ino_t> id{};  // exists: the file's
};

Plan planFor(const std::string& path) {
    if (path == "-") return {Way::Stream, path};
    // A name that is no link is looked at once.
    struct stat st {};
    const bool plain = ::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    if (!plain && ::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) failClip(path + ": cannot write: " + systemError(errno));
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0)
            failClip(path + ": a link to nothing; it is not followed to make a file");
        return {Way::Replace, path};
    }
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (S_ISDIR(st.st_mode)) failClip(path + ": is a folder; an output is a file");
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return {Way::Stream, path, true, id};
    if (S_ISSOCK(st.st_mode)) return {Way::Socket, path, true, id};
    if (!S_ISREG(st.st_mode)) failClip(path + ": not a regular file, a terminal, a device or a pipe; it is not replaced");
    // A link stays a link: the file it reaches is replaced. (A folder on
    // the way that is a link changes nothing: the file is renamed within it.)
    if (plain) return {Way::Replace, path, true, id};
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) failClip(path + ": cannot write: " + systemError(errno));
    return {Way::Replace, real, true, id};
}

bool writeAll(int fd, const uint8_t* data, size_t n, int& error) {
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd, data + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// An output's bytes into a descriptor, gathered into pieces of 64 KB: a
// write failure or a failure to make the bytes ends the output, and is
// told once it is over.
struct FdSink {
    int fd;
    int error = 0;
    std::exception_ptr failure;
    std::vector<uint8_t> pending;
    void put(const uint8_t* data, size_t n) {
        if (error) return;
        pending.insert(pending.end(), data, data + n);
        if (pending.size() >= 65536) flush();
    }
    void flush() {
        if (!error && !pending.empty()) writeAll(fd, pending.data(), pending.size(), error);
        pending.clear();
    }
};

void fill(const ClipOutput& o, FdSink& sink) {
    try {
        if (o.produce) {
            o.produce([&sink](const uint8_t* data, size_t n) { sink.put(data, n); });
            sink.flush();
        } else {
            writeAll(sink.fd, o.bytes.data(), o.bytes.size(), sink.error);
        }
    } catch (...) {
        sink.failure = std::current_exception();
        if (!sink.error) sink.error = EIO;
    }
}

struct Filling {
    const ClipOutput* output;
    FdSink sink{-1, 0, nullptr, {}};
};
int fillFile(int fd, void* context) {
    auto* f = static_cast<Filling*>(context);
    f->sink.fd = fd;
    fill(*f->output, f->sink);
    return f->sink.error;
}

void writeInto(const ClipOutput& o, Way way, std::ostream& standardOutput) {
    if (o.path == "-") {
        auto put = [&standardOutput](const uint8_t* data, size_t n) {
            standardOutput.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
        };
        if (o.produce)
            o.produce(put);
        else
            put(o.bytes.data(), o.bytes.size());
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
    FdSink sink{fd, 0, nullptr, {}};
    fill(o, sink);
    int error = sink.error;
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (sink.failure) std::rethrow_exception(sink.failure);
    if (error) failClip(o.path + ": cannot write: " + systemError(error));
}

}  // namespace

// Every file is written in full beside its target before any is renamed
// into place, and what is written into directly comes between, so a
// failure before the renames changes no file; an older file of a target's
// name stays until its new one is complete.
void writeOutputs(const std::vector<ClipOutput>& outputs, const std::vector<std::string>& inputs,
                  std::ostream& standardOutput) {
    // Each name is looked at once: the inputs' files and the outputs' by
    // (device, inode), the outputs still to be made by their full names.
    using FileId = std::pair<dev_t, ino_t>;
    std::set<FileId> inputFiles, outputFiles;
    std::set<std::string> newNames;
    for (const std::string& in : inputs) {
        struct stat st {};
        if (in != "-" && ::stat(in.c_str(), &st) == 0) inputFiles.insert({st.st_dev, st.st_ino});
    }
    std::vector<Plan> plans;
    std::vector<std::string> targets;
    for (const ClipOutput& o : outputs) {
        Plan plan = planFor(o.path);
        if (plan.exists) {
            if (inputFiles.count(plan.id)) failClip(o.path + ": is an input; it is not written over");
            if (!outputFiles.insert(plan.id).second) failClip(o.path + ": named for two outputs");
        } else if (o.path != "-") {
            std::error_code ec;
            if (!newNames.insert(fs::absolute(o.path, ec).lexically_normal().string()).second)
                failClip(o.path + ": named for two outputs");
        }
        if (plan.way == Way::Replace) targets.push_back(plan.target);
        plans.push_back(std::move(plan));
    }
    removeStaleSavings(targets);

    // The converter's outputs are made again from their inputs by running
    // it again, so they are not waited onto the disk (Unsynced): a power
    // cut soon after a run may cost its outputs, and a rerun makes them.
    const mode_t mode = newFileMode();
    std::vector<PreparedFile> prepared(outputs.size());
    auto dropAll = [&prepared] {
        for (PreparedFile& p : prepared) dropPrepared(p);
    };
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (plans[i].way != Way::Replace) continue;
        Filling filling{&outputs[i]};
        // Another run's whole file in its place is as good an outcome as
        // this one's: nothing is looked at once it is placed.
        prepared[i].lookAfter = false;
        int error = prepareWholeFile(plans[i].target, fillFile, &filling, mode, Durability::Unsynced, prepared[i]);
        if (error != 0) {
            dropAll();
            if (filling.sink.failure) std::rethrow_exception(filling.sink.failure);
            failClip(outputs[i].path + ": cannot write: " + systemError(error));
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (plans[i].way == Way::Replace) continue;
        try {
            writeInto(outputs[i], plans[i].way, standardOutput);
        } catch (...) {
            dropAll();
            throw;
        }
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (plans[i].way != Way::Replace) continue;
        Placed placed = placePrepared(prepared[i], Placing::Replace);
        if (placed.outcome == PlaceOutcome::Failed) {
            dropAll();
            failClip(outputs[i].path + ": cannot write: " + systemError(placed.error));
        }
    }
}

}  // namespace flim
