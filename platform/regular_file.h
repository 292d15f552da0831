// Opening a file to read it without ever waiting on it: only a regular file
// (a symlink followed) is opened, since a named pipe with no writer would
// block the open and a device might never end. Used by the DOS file
// services and by flimmerk-clip's inputs, which tell the outcome in their
// own words.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace flim {

enum class OpenOutcome : uint8_t { Opened, Failed, NotRegular };

struct ReadableFile {
    OpenOutcome outcome = OpenOutcome::Failed;
    int fd = -1;             // Opened: the caller's to close
    int error = 0;           // Failed: the errno
    struct stat info {};     // Opened: the file; NotRegular: what the name is
};

ReadableFile openRegularFile(const std::string& path);

}  // namespace flim
