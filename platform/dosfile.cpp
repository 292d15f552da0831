// DOS file services on POSIX. DOS has no superuser: a file without write
// bits is read-only for everybody, and so is a folder without them, which is
// why those bits are checked here as well as by the host.
#include "platform/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/regular_file.h"

namespace flim::dos {
namespace {

// The result can go straight to stat or open: "pics/walk.cli" gives "pics", "walk.cli" gives "."
// and "/walk.cli" gives "/".
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The error number comes in by value because failureFor may call stat, which can change errno.
[[noreturn]] void fail(int err, const std::string& path) { throw FileError(failureFor(err, path), path); }

// One write bit of owner, group or others is enough: mode 0444 counts as read-only, 0464 does not.
bool hasWriteBits(const struct stat& st) { return (st.st_mode & 0222) != 0; }

// Where replaceWhole builds the new file for a target: hidden beside it, one
// name per target.
std::string tempPathFor(const std::string& path) {
    // "pics/walk.cli" becomes "pics/.walk.cli.saving". Staying in the target's folder lets the
    // later rename replace the file in one step.
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".saving";
}

// The file a chain of links ends at, in the terms of the path given.
std::string resolvedLinks(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a path that is no link comes back exactly as given.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) fail(errno, path);
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// A renamed file is safe only once its folder is written too. A file system
// that cannot sync a folder (EINVAL) has nothing to wait for.
void syncFolder(const std::string& dir, const std::string& path) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(errno, path);
    int result = ::fsync(fd);
    // Kept before close, which may overwrite errno.
    int err = errno;
    ::close(fd);
    if (result != 0 && err != EINVAL) fail(err, path);
}

}  // namespace

File& File::operator=(File&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

void File::close() {
    int fd = fd_;
    // Cleared before the close, so that the destructor does not close the same number again when
    // fail throws.
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(errno, path_);
}

DosFailure failureFor(int err, const std::string& path) {
    switch (err) {
    case ENOENT: {
        struct stat st {};
        std::string dir = parentOf(path);
        // ENOENT alone does not say which part is missing, so the parent decides: "gone/walk.cli"
        // without a folder "gone" is Path not found, with it File not found.
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DosFailure::PathNotFound;
        return DosFailure::FileNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
        return DosFailure::PathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DosFailure::DiskFull;
    default:
        return DosFailure::PathFileAccessError;
    }
}

std::string typedPath(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string hostPath(const std::string& name) {
    std::string path = typedPath(name);
    struct stat st {};
    // An exact match wins over a match by case. lstat lets a link to nothing count as existing
    // too.
    if (path.empty() || ::lstat(path.c_str(), &st) == 0) return path;

    auto slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return path;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return path;
    std::string found;
    // Only the last part of the path is matched by case; the folders before it must be spelled as
    // on the host. When several entries differ only in case, the first one readdir returns is
    // taken.
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, base.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

namespace {
struct LentFile {
    std::string name, hostFile;
};
// One pair for the whole process; each lendFile replaces the one before.
LentFile lent;
}  // namespace

void lendFile(const std::string& name, const std::string& hostFile) { lent = {name, hostFile}; }

File openRead(const std::string& name) {
    std::string path = hostPath(name);
    ReadableFile r = openRegularFile(path);
    if (r.outcome == OpenOutcome::Failed && r.error == ENOENT && !lent.name.empty() &&
        ::strcasecmp(name.c_str(), lent.name.c_str()) == 0) {
        // The path changes along with the file, so a failure from here on names the lent file.
        path = lent.hostFile;
        r = openRegularFile(path);
    }
    if (r.outcome == OpenOutcome::Failed) fail(r.error, path);
    // There is no errno for this outcome; EACCES is passed because failureFor turns it into
    // Path/File access error.
    if (r.outcome == OpenOutcome::NotRegular) fail(EACCES, path);
    return File(r.fd, path);
}

File create(const std::string& name) {
    std::string path = typedPath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Checked before the open, since O_TRUNC would already have emptied the file.
        if (S_ISREG(st.st_mode) && !hasWriteBits(st)) fail(EACCES, path);
    } else if (errno == ENOENT) {
        struct stat dir {};
        if (::stat(parentOf(path).c_str(), &dir) == 0 && !hasWriteBits(dir)) fail(EACCES, path);
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno, path);
    return File(fd, path);
}

size_t read(File& f, uint8_t* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::read(f.fd(), data + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno, f.path());
        }
        // End of file: the count returned is then smaller than n.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void write(File& f, const uint8_t* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(f.fd(), data + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(errno, f.path());
        }
        // Without this a write that takes nothing would repeat forever, as done would not advance.
        if (put == 0) fail(ENOSPC, f.path());
        done += static_cast<size_t>(put);
    }
}

std::optional<Entry> lookUp(const std::string& name) {
    std::string path = hostPath(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Saved because failureFor may make a stat call of its own.
        int err = errno;
        // A missing folder is a failure of its own; a missing file is an answer.
        if ((err == ENOENT || err == ENOTDIR) && failureFor(err, path) == DosFailure::FileNotFound) return std::nullopt;
        fail(err, path);
    }
    struct stat own {};
    // stat above described the target; only lstat can tell that the name itself is a link.
    bool link = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    EntryKind kind = S_ISREG(st.st_mode)   ? EntryKind::RegularFile
                     : S_ISDIR(st.st_mode) ? EntryKind::Directory
                                           : EntryKind::Other;
    return Entry{kind, link, static_cast<uint64_t>(st.st_size)};
}

void remove(const std::string& name) {
    std::string path = hostPath(name);
    // unlink removes the name itself, so for a link the target stays.
    if (::unlink(path.c_str()) != 0) fail(errno, path);
}

void replaceWhole(const std::string& name, const uint8_t* data, size_t n) {
    std::string path = hostPath(name);
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) fail(errno, path);
    if (exists) {
        if (!S_ISREG(st.st_mode)) fail(EACCES, path);
        if (!hasWriteBits(st)) fail(EACCES, path);
        // Must come before the folder and the temporary name are derived, or the rename would
        // replace the link instead of its target.
        path = resolvedLinks(path);
    }
    std::string dir = parentOf(path);
    struct stat dst {};
    if (::stat(dir.c_str(), &dst) != 0) fail(errno, path);
    if (!hasWriteBits(dst)) fail(EACCES, path);

    std::string temp = tempPathFor(path);
    // A leftover of a save that never finished; it is this save's to reuse.
    ::unlink(temp.c_str());
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // O_EXCL insists on a new file, and 0600 keeps it private until its final mode is set.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) fail(errno, path);
    // Carries the target's path, so that failures name the file the user asked for and not the
    // temporary one.
    File f(fd, path);
    try {
        // fchmod is not subject to the umask, so the mode arrives exactly as computed.
        if (::fchmod(fd, mode) != 0) fail(errno, path);
        write(f, data, n);
        // The bytes must be on the disk before the rename, or a crash could leave the target's
        // name on an incomplete file.
        if (::fsync(fd) != 0) fail(errno, path);
        f.close();
        if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno, path);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    // Outside the try because the rename is done: a failure here is thrown although the new file
    // already stands under the name.
    syncFolder(dir, path);
}

}  // namespace flim::dos
