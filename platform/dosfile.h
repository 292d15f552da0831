// The DOS file services on the host's file system: open, create, read,
// write, length, delete. Every failure throws FileError with the DOS
// failure (File not found, Path not found, Disk full, Path/File access
// error) and the file's path. Used by devices/ (memory-image files), clips/
// and TINTARO.
//
// Names are taken as typed, in code page 437, a backslash counting as a
// directory separator; on the host's file system a name is the UTF-8 of
// those characters ("K\x84se.CLI" is Käse.CLI). As on DOS, an existing file
// is found whatever the case of its letters ("WALK.CLI" finds walk.CLI,
// "K\x8Ese" finds käse), by everything but create(), which makes the name
// as given. A file whose name cannot be typed so (longer than 8.3, a
// character DOS names forbid, a letter outside the code page) is found by
// its alias too, in any case ("HERO_W~1.CLI" finds hero_walk_cycle.cli;
// platform/short_names), by create() as well: a file written under an alias
// is the long-named one, never a new file of the alias's name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/errors.h"

namespace flim::dos {

class File {
public:
    File() = default;
    File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    File(File&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
    File& operator=(File&& o) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();
    int fd() const { return fd_; }
    // The host path it was opened by, which its failures name.
    const std::string& path() const { return path_; }
    // Closes now and reports a failure of the close (a full disk).
    void close();

private:
    int fd_ = -1;
    std::string path_;
};

// The host path of a name as given (separators mapped), and of the
// existing file it finds (case matched, or the file whose alias it is): the
// real name that a name typed finds, for a title to show.
std::string typedPath(const std::string& name);
std::string hostPath(const std::string& name);
// The other way: the name a program gives the file services for a file of
// the current folder named so on the host (a bare name, UTF-8 or any bytes):
// its DOS name, or its alias where it has none (HERO_W~1.CLI for
// hero_walk_cycle.cli), which hostPath finds it by again.
std::string nameOfHostFile(const std::string& hostName);

// A file the host lends the program, as DOS's APPEND found data files in a
// folder of their own: openRead of name (a bare name, matched whatever its
// case) opens hostFile when the current folder has no file of that name.
// The installed editor finds its logo so in a clip's folder that has none.
// Set by a program's entry; an empty name lends nothing.
void lendFile(const std::string& name, const std::string& hostFile);

// Opens a regular file (links followed). Anything else, a pipe or a device
// above all, is refused as Path/File access error without waiting on it.
File openRead(const std::string& name);
// Creates the file, or empties an existing regular one. A pipe, a device
// or a folder of that name is refused as Path/File access error without
// waiting on it or changing it.
File create(const std::string& name);
// Reads up to n bytes; fewer only at the end of the file.
size_t read(File& f, uint8_t* data, size_t n);
// Writes all n bytes or throws (Disk full when the disk takes fewer).
void write(File& f, const uint8_t* data, size_t n);

// What an existing name is, links followed; nullopt when the folder has no
// such file (a link to nothing included). A missing folder throws Path not
// found.
enum class EntryKind : uint8_t { RegularFile, Directory, Other };  // Other: a pipe, a device, a socket
struct Entry {
    EntryKind kind = EntryKind::RegularFile;
    bool link = false;  // the name is a symbolic link to it
    uint64_t length = 0;
};
std::optional<Entry> lookUp(const std::string& name);
void remove(const std::string& name);

// Writes a whole file so that a failure leaves an existing file of that
// name as it was and no reader ever sees a part of the new one: the bytes
// go to a hidden file of this process's own beside it, which replaces the
// old one once it is complete and on the disk (placeWholeFile). Success is
// told only once the folder is on the disk too and the name still holds
// this file; when another program's save of the same name came in between,
// the save fails as Path/File access error. A link is followed: its target
// is replaced, or made when it is missing (a dangling link), and the link
// stays. A read-only file is refused as DOS
// refuses it, and so is anything but a regular file, without opening it.
void replaceWhole(const std::string& name, const uint8_t* data, size_t n);

// Whether the folder a name is in takes new files (its write bits set and
// the file system not mounted read-only); false for a missing folder.
bool folderWritable(const std::string& name);

// The DOS failure for a host errno, for the file at a host path.
DosFailure failureFor(int err, const std::string& path);

}  // namespace flim::dos
