#include "platform/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// The process a saving file of base belongs to, or 0 when the name is no
// such file.
long ownerOfSaving(const std::string& entry, const std::string& base) {
    const std::string head = "." + base + ".";
    const std::string end = kSavingEnd;
    if (entry.size() <= head.size() + end.size() || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - end.size(), end.size(), end) != 0)
        return 0;
    const std::string digits = entry.substr(head.size(), entry.size() - head.size() - end.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

// Saving files of the target left by processes that are gone: a save cut
// off midway. A process that lives on (or that this one may not signal)
// keeps its file.
void removeStaleSavings(const std::string& path) {
    const std::string folder = folderOf(path), base = baseOf(path);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const long own = static_cast<long>(::getpid());
    while (dirent* e = ::readdir(d)) {
        long owner = ownerOfSaving(e->d_name, base);
        if (owner <= 0 || owner == own) continue;
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        ::unlink((folder + "/" + e->d_name).c_str());
    }
    ::closedir(d);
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
    return folder + "." + baseOf(path) + "." + std::to_string(pid) + kSavingEnd;
}

int syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int result = ::fsync(fd);
    int err = errno;
    ::close(fd);
    return result != 0 && err != EINVAL ? err : 0;
}

Placed placeWholeFile(const std::string& path, const uint8_t* data, size_t n, mode_t mode, Placing placing,
                      Durability durability) {
    auto failed = [](int err) { return Placed{PlaceOutcome::Failed, err}; };
    removeStaleSavings(path);
    const std::string temp = savingPathFor(path, static_cast<long>(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // This process's own name: a leftover of a process before it with
        // the same number, or of its own save cut off by a failure.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0) return failed(errno);

    struct stat written {};
    int err = ::fchmod(fd, mode) != 0 ? errno : writeAll(fd, data, n);
    if (err == 0 && durability == Durability::Synced && ::fsync(fd) != 0) err = errno;
    if (err == 0 && ::fstat(fd, &written) != 0) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return failed(err);
    }

    if (placing == Placing::Claim) {
        if (::link(temp.c_str(), path.c_str()) == 0) {
            ::unlink(temp.c_str());
        } else if (errno == EEXIST) {
            ::unlink(temp.c_str());
            return {PlaceOutcome::Taken, EEXIST};
        } else if (noHardLinks(errno)) {
            int claim = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (claim < 0) {
                int why = errno;
                ::unlink(temp.c_str());
                return why == EEXIST ? Placed{PlaceOutcome::Taken, EEXIST} : failed(why);
            }
            ::close(claim);
            if (::rename(temp.c_str(), path.c_str()) != 0) {
                int why = errno;
                ::unlink(temp.c_str());
                ::unlink(path.c_str());
                return failed(why);
            }
        } else {
            int why = errno;
            ::unlink(temp.c_str());
            return failed(why);
        }
    } else if (::rename(temp.c_str(), path.c_str()) != 0) {
        int why = errno;
        ::unlink(temp.c_str());
        return failed(why);
    }

    if (durability == Durability::Synced)
        if (int why = syncFolderOf(path)) return failed(why);
    // Another program may have put its own file there after this one: then
    // the name holds the other's bytes, and this save did not keep them.
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || now.st_ino != written.st_ino || now.st_dev != written.st_dev)
        return {PlaceOutcome::Overtaken, 0};
    return {PlaceOutcome::Placed, 0, static_cast<uint64_t>(written.st_ino)};
}

}  // namespace flim
