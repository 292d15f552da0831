// Regular files only, on the host's own terms (host paths, errno):
// opening one to read without ever waiting on it, and putting a whole new
// file in place so that no reader sees a part of it. Used by the DOS file
// services, the editor's recovery copy and flimmerk-clip, which tell the
// outcomes in their own words.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace flim {

enum class OpenOutcome : uint8_t { Opened, Failed, NotRegular };

struct ReadableFile {
    OpenOutcome outcome = OpenOutcome::Failed;
    int fd = -1;             // Opened: the caller's to close
    int error = 0;           // Failed: the errno
    struct stat info {};     // Opened: the file; NotRegular: what the name is
};

// Only a regular file (a symlink followed) is opened, since a named pipe
// with no writer would block the open and a device might never end.
ReadableFile openRegularFile(const std::string& path);

// Whether both paths name one file (or folder) that is there: the same
// device and inode, links followed.
bool sameFile(const std::string& a, const std::string& b);

// How a new file takes its name. Replace: over whatever regular file has it
// (the caller has looked at what that is). Claim: only while no file has
// the name, so that a name another program took in the meantime is never
// written over.
enum class Placing : uint8_t { Replace, Claim };
// Synced: the file and its folder are on the disk before success is told;
// Unsynced for files that can be made again from their sources: after a
// power cut such a file (and the older one it replaced) may be lost.
enum class Durability : uint8_t { Synced, Unsynced };

enum class PlaceOutcome : uint8_t {
    Placed,
    Failed,     // error says why; the target is as it was
    Taken,      // Claim: the name was already in use
    Overtaken,  // Replace: another file took the name before this one was done
};
struct Placed {
    PlaceOutcome outcome = PlaceOutcome::Failed;
    int error = 0;
    uint64_t inode = 0;  // Placed: the new file's, to know it again later
};

// Writes the n bytes as the file at path (no links resolved: the caller
// gives the final name). They go first into a file beside it of this
// process's own name (".NAME.PID.saving", made exclusively, so two programs
// saving one name never share it; see savingPathFor), which is renamed into
// place once complete; a reader of path sees the old file or the new one,
// never a part. Beforehand, such files of that name that no running process
// owns any more (a save cut off by a crash) are removed. The new file gets
// mode as it is (see newFileMode).
Placed placeWholeFile(const std::string& path, const uint8_t* data, size_t n, mode_t mode, Placing placing,
                      Durability durability);

// The same in two steps, for a program that writes several files and
// renames none into place before all are complete (flimmerk-clip):
// prepareWholeFile writes the new file beside path through write (which
// puts the bytes into the descriptor it is given and returns 0 or the
// errno), then placePrepared gives it the name or dropPrepared removes it.
// Leftovers are not looked for here: see removeStaleSavings.
struct PreparedFile {
    std::string path, temp;  // temp empty: nothing prepared
    dev_t device = 0;
    ino_t inode = 0;
    Durability durability = Durability::Synced;
    // Whether placePrepared looks whether another file took the name after
    // this one (Overtaken); false, set before prepareWholeFile, tells
    // Placed without looking.
    bool lookAfter = true;
};
using FileFiller = int (*)(int fd, void* context);
int prepareWholeFile(const std::string& path, FileFiller write, void* context, mode_t mode, Durability durability,
                     PreparedFile& into);
Placed placePrepared(PreparedFile& prepared, Placing placing);
void dropPrepared(PreparedFile& prepared);

// Removes the saving files of the targets (of any folders) whose process
// is gone, reading each folder once.
void removeStaleSavings(const std::vector<std::string>& paths);

// The mode a program's new file gets: 0666 less the umask.
mode_t newFileMode();

// The name placeWholeFile writes beside path for the process pid: at most
// 255 bytes whatever the name, since a name near that length gets only its
// beginning and a check number of the whole of it in the saving file's.
std::string savingPathFor(const std::string& path, long pid);

// Writes the folder holding path to the disk; a file system that cannot
// sync a folder has nothing to wait for. Returns 0 or the errno.
int syncFolderOf(const std::string& path);

}  // namespace flim
