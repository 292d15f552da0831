// DOS file services on POSIX. DOS has no superuser: a file without write
// bits is read-only for everybody, and so is a folder without them, which is
// why those bits are checked here as well as by the host.
#include "platform/dosfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/regular_file.h"
#include "platform/short_names.h"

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

// The name a dangling link would make (its last target), in the terms of
// the path given; the path itself when it is no link. Up to as many links
// as the system follows.
std::string danglingTarget(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        ssize_t got = ::readlink(at.c_str(), target.data(), target.size());
        if (got < 0) fail(errno, path);
        if (static_cast<size_t>(got) >= target.size()) fail(ELOOP, path);  // it changed under us
        target.resize(static_cast<size_t>(got));
        if (target.empty()) fail(ENOENT, path);
        at = target[0] == '/' ? target : (at.find('/') == std::string::npos ? target : parentOf(at) + "/" + target);
    }
    fail(ELOOP, path);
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
    return cp437ToUtf8(path);
}

namespace {

enum class Match : uint8_t { NameOrAlias, AliasOnly };

// The names a folder lists, in its order; none when it cannot be read.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The host path of the entry of its folder that a name's last part finds:
// a name alike in any case (the first the folder lists), else the file whose
// alias it is; nullopt for none.
std::optional<std::string> foundInFolder(const std::string& name, Match match) {
    auto separator = name.find_last_of("\\/");
    std::string base = separator == std::string::npos ? name : name.substr(separator + 1);
    if (base.empty()) return std::nullopt;
    // Every alias has its "~": the folder is read only for a name that may be one.
    if (match == Match::AliasOnly && base.find('~') == std::string::npos) return std::nullopt;
    std::string dir =
        separator == std::string::npos ? "." : (separator == 0 ? "/" : typedPath(name.substr(0, separator)));
    const std::vector<std::string> entries = namesIn(dir);

    auto found = entries.end();
    if (match == Match::NameOrAlias) {
        // In the codes it was typed in. A name that is no UTF-8 of the code
        // page (one written by an older program byte for byte) is compared
        // as its bytes.
        found = std::find_if(entries.begin(), entries.end(), [&](const std::string& entry) {
            std::optional<std::string> codes = utf8ToCp437Exactly(entry);
            return cp437EqualIgnoringCase(codes ? *codes : entry, base);
        });
    }
    if (found == entries.end() && base.find('~') != std::string::npos) {
        std::vector<std::string> dosNames = dosNamesIn(entries);
        for (size_t i = 0; i < entries.size() && found == entries.end(); ++i)
            if (!isDosName(entries[i]) && !dosNames[i].empty() && cp437EqualIgnoringCase(dosNames[i], base))
                found = entries.begin() + static_cast<std::ptrdiff_t>(i);
    }
    if (found == entries.end()) return std::nullopt;
    if (separator == std::string::npos) return *found;
    return (dir == "/" ? dir : dir + "/") + *found;
}

}  // namespace

std::string hostPath(const std::string& name) {
    std::string path = typedPath(name);
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) == 0) return path;
    return foundInFolder(name, Match::NameOrAlias).value_or(path);
}

std::string nameOfHostFile(const std::string& hostName) {
    if (!isDosName(hostName)) {
        // The alias the current folder gives it, when the folder holds it.
        const std::vector<std::string> entries = namesIn(".");
        const std::vector<std::string> dosNames = dosNamesIn(entries);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == hostName && !dosNames[i].empty()) return dosNames[i];
    }
    // A name no UTF-8 of the code page is matched by its bytes (hostPath).
    return utf8ToCp437Exactly(hostName).value_or(hostName);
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
        cp437EqualIgnoringCase(name, lent.name)) {
        path = lent.hostFile;
        r = openRegularFile(path);
    }
    if (r.outcome == OpenOutcome::Failed) fail(r.error, path);
    if (r.outcome == OpenOutcome::NotRegular) fail(EACCES, path);
    return File(r.fd, path);
}

File create(const std::string& name) {
    std::string path = typedPath(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) path = foundInFolder(name, Match::AliasOnly).value_or(path);
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !hasWriteBits(st)) fail(EACCES, path);
    } else if (errno == ENOENT) {
        struct stat dir {};
        if (::stat(parentOf(path).c_str(), &dir) == 0 && !hasWriteBits(dir)) fail(EACCES, path);
    }
    // Opened without waiting, in case a pipe took the name after the look;
    // what was opened is looked at again before anything is emptied.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) fail(errno == ENXIO ? EACCES : errno, path);
    File f(fd, path);
    if (::fstat(fd, &st) != 0) fail(errno, path);
    if (!S_ISREG(st.st_mode)) fail(EACCES, path);
    if (::ftruncate(fd, 0) != 0) fail(errno, path);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno, path);
    return f;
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
        path = resolvedLinks(path);
    } else {
        // A link to nothing yet: the file it names is made, the link stays.
        path = danglingTarget(path);
    }
    std::string dir = parentOf(path);
    struct stat dst {};
    if (::stat(dir.c_str(), &dst) != 0) fail(errno, path);
    if (!hasWriteBits(dst)) fail(EACCES, path);

    const mode_t mode = exists ? st.st_mode & 07777 : newFileMode();
    Placed placed = placeWholeFile(path, data, n, mode, Placing::Replace, Durability::Synced);
    switch (placed.outcome) {
    case PlaceOutcome::Placed: return;
    case PlaceOutcome::Failed: fail(placed.error, path);
    // Another program saved the same name at the same moment and its file
    // came last: this save did not keep its bytes, which the user must hear.
    case PlaceOutcome::Overtaken:
    case PlaceOutcome::Taken: fail(EACCES, path);
    }
}

bool folderWritable(const std::string& name) {
    std::string dir = parentOf(hostPath(name));
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return hasWriteBits(st) && ::access(dir.c_str(), W_OK) == 0;
}

}  // namespace flim::dos
