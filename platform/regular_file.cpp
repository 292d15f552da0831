#include "platform/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace flim {
namespace {

constexpr const char* kSavingEnd = ".saving";

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The longest file name the systems here take, and what a saving file's
// name adds to its target's: two dots, a process number of up to 9
// digits and ".saving".
constexpr size_t kLongestName = 255;
constexpr size_t kSavingExtra = 2 + 9 + 7;

// What stands for base in its saving files' names: base itself, or, for a
// name too long to take the rest, its beginning and a check number of the
// whole of it (FNV-1a), so that two long names with one beginning keep
// apart.
std::string savingStem(const std::string& base) {
    if (base.size() + kSavingExtra <= kLongestName) return base;
    uint32_t hash = 2166136261u;
    for (unsigned char c : base) hash = (hash ^ c) * 16777619u;
    char check[10];
    std::snprintf(check, sizeof check, "~%08x", hash);
    return base.substr(0, kLongestName - kSavingExtra - 9) + check;
}

// The process a saving file belongs to and the stem it stands for, or 0
// when the name is no saving file.
long ownerOfSaving(const std::string& entry, std::string& stem) {
    const std::string end = kSavingEnd;
    if (entry.size() <= 1 + end.size() || entry[0] != '.' ||
        entry.compare(entry.size() - end.size(), end.size(), end) != 0)
        return 0;
    const std::string rest = entry.substr(1, entry.size() - 1 - end.size());  // STEM.PID
    const size_t dot = rest.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return 0;
    const std::string digits = rest.substr(dot + 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    stem = rest.substr(0, dot);
    return std::strtol(digits.c_str(), nullptr, 10);
}

// A file system without hard links (or one that refuses them, as the
// browser's does with EMLINK) still gets a claim: the name is taken empty
// first, then the file renamed over it.
bool noHardLinks(int err) {
    return err == EPERM || err == ENOSYS || err == EOPNOTSUPP || err == EXDEV || err == EMLINK;
}

int writeAll(int fd, const uint8_t* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd, data + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (put == 0) return ENOSPC;
        done += static_cast<size_t>(put);
    }
    return 0;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

ReadableFile openRegularFile(const std::string& path) {
    ReadableFile r;
    // Looked at before it is opened, since opening a device may do something
    // of its own; opened without waiting and looked at again, in case
    // another file took its place in between.
    if (::stat(path.c_str(), &r.info) != 0) {
        r.error = errno;
        return r;
    }
    if (!S_ISREG(r.info.st_mode)) {
        r.outcome = OpenOutcome::NotRegular;
        return r;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    if (::fstat(fd, &r.info) != 0) {
        r.error = errno;
        ::close(fd);
        return r;
    }
    if (!S_ISREG(r.info.st_mode)) {
        ::close(fd);
        r.outcome = OpenOutcome::NotRegular;
        return r;
    }
    r.outcome = OpenOutcome::Opened;
    r.fd = fd;
    return r;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string savingPathFor(const std::string& path, long pid) {
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + "." + savingStem(baseOf(path)) + "." + std::to_string(pid) + kSavingEnd;
}

int syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int result = ::fsync(fd);
    int err = errno;
    ::close(fd);
    return result != 0 && err != EINVAL ? err : 0;
}

// Saving files of the targets left by processes that are gone: a save cut
// off midway. A process that lives on (or that this one may not signal)
// keeps its file.
void removeStaleSavings(const std::vector<std::string>& paths) {
    std::map<std::string, std::set<std::string>> stems;  // by folder
    for (const std::string& p : paths) stems[folderOf(p)].insert(savingStem(baseOf(p)));
    const long own = static_cast<long>(::getpid());
    for (const auto& [folder, wanted] : stems) {
        DIR* d = ::opendir(folder.c_str());
        if (!d) continue;
        std::string stem;
        while (dirent* e = ::readdir(d)) {
            long owner = ownerOfSaving(e->d_name, stem);
            if (owner <= 0 || owner == own || !wanted.count(stem)) continue;
            if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
            ::unlinkat(::dirfd(d), e->d_name, 0);
        }
        ::closedir(d);
    }
}

int prepareWholeFile(const std::string& path, FileFiller write, void* context, mode_t mode, Durability durability,
                     PreparedFile& into) {
    into = PreparedFile{path, {}, 0, 0, durability, into.lookAfter};
    const std::string temp = savingPathFor(path, static_cast<long>(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // This process's own name: a leftover of a process before it with
        // the same number, or of its own save cut off by a failure.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) return errno;

    struct stat written {};
    int err = ::fchmod(fd, mode) != 0 ? errno : write(fd, context);
    if (err == 0 && durability == Durability::Synced && ::fsync(fd) != 0) err = errno;
    if (err == 0 && into.lookAfter && ::fstat(fd, &written) != 0) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return err;
    }
    into.temp = temp;
    into.device = written.st_dev;
    into.inode = written.st_ino;
    return 0;
}

void dropPrepared(PreparedFile& prepared) {
    if (!prepared.temp.empty()) ::unlink(prepared.temp.c_str());
    prepared.temp.clear();
}

namespace {

// An unsynced file takes the place of an older one by an exchange of the
// two names, the older then removed, since ext4 writes a file out to the
// disk before renaming it over another (about 0.2 ms a file here) to keep
// the older one's bytes through a power cut, which an unsynced file does
// not promise. False when nothing was exchanged: no file had the name yet,
// or the file system cannot exchange; the caller renames then.
bool exchangedInPlace(PreparedFile& prepared) {
#if defined(__GLIBC__) && defined(RENAME_EXCHANGE)
    if (prepared.durability != Durability::Unsynced) return false;
    if (::renameat2(AT_FDCWD, prepared.temp.c_str(), AT_FDCWD, prepared.path.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    // The saving file's name now holds the older file.
    ::unlink(prepared.temp.c_str());
    return true;
#else
    (void)prepared;
    return false;
#endif
}

}  // namespace

Placed placePrepared(PreparedFile& prepared, Placing placing) {
    auto failed = [&](int err) {
        dropPrepared(prepared);
        return Placed{PlaceOutcome::Failed, err};
    };
    const std::string& path = prepared.path;
    const std::string temp = prepared.temp;
    if (placing == Placing::Claim) {
        if (::link(temp.c_str(), path.c_str()) == 0) {
            dropPrepared(prepared);
        } else if (errno == EEXIST) {
            dropPrepared(prepared);
            return {PlaceOutcome::Taken, EEXIST};
        } else if (noHardLinks(errno)) {
            int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (claim < 0) {
                int why = errno;
                dropPrepared(prepared);
                return why == EEXIST ? Placed{PlaceOutcome::Taken, EEXIST} : failed(why);
            }
            ::close(claim);
            if (::rename(temp.c_str(), path.c_str()) != 0) {
                int why = errno;
                ::unlink(path.c_str());
                return failed(why);
            }
        } else {
            return failed(errno);
        }
    } else if (!exchangedInPlace(prepared) && ::rename(temp.c_str(), path.c_str()) != 0) {
        return failed(errno);
    }
    prepared.temp.clear();

    if (prepared.durability == Durability::Synced)
        if (int why = syncFolderOf(path)) return failed(why);
    if (!prepared.lookAfter) return {PlaceOutcome::Placed, 0, static_cast<uint64_t>(prepared.inode)};
    // Another program may have put its own file there after this one: then
    // the name holds the other's bytes, and this save did not keep them.
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != prepared.inode || now.st_dev != prepared.device)
        return {PlaceOutcome::Overtaken, 0};
    return {PlaceOutcome::Placed, 0, static_cast<uint64_t>(prepared.inode)};
}

namespace {

struct Buffer {
    const uint8_t* data;
    size_t n;
};
int writeBuffer(int fd, void* context) {
    auto* b = static_cast<Buffer*>(context);
    return writeAll(fd, b->data, b->n);
}

}  // namespace

Placed placeWholeFile(const std::string& path, const uint8_t* data, size_t n, mode_t mode, Placing placing,
                      Durability durability) {
    removeStaleSavings({path});
    PreparedFile prepared;
    Buffer buffer{data, n};
    if (int err = prepareWholeFile(path, writeBuffer, &buffer, mode, durability, prepared))
        return {PlaceOutcome::Failed, err};
    return placePrepared(prepared, placing);
}

}  // namespace flim
