// How a run of a program stops early: the failures DOS could report, each
// with its message, and what carries them to the program's entry (and to the
// few commands that report file failures in a box). Offered to every layer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace flim {

enum class DosFailure : uint8_t {
    IllegalFunctionCall,
    FileNotFound,
    BadFileMode,
    DiskFull,
    OutOfMemory,
    PathNotFound,
    PathFileAccessError,
};

// The message DOS shows for the failure.
constexpr std::string_view messageOf(DosFailure failure) {
    switch (failure) {
    case DosFailure::IllegalFunctionCall: return "Illegal function call";
    case DosFailure::FileNotFound: return "File not found";
    case DosFailure::BadFileMode: return "Bad file mode";
    case DosFailure::DiskFull: return "Disk full";
    case DosFailure::OutOfMemory: return "Out of memory";
    case DosFailure::PathNotFound: return "Path not found";
    case DosFailure::PathFileAccessError: return "Path/File access error";
    }
    return "Illegal function call";
}

// A failure the program does not handle: its message is shown, then the
// program waits for a key and ends.
struct FatalError {
    explicit FatalError(DosFailure f) : failure(f) {}
    virtual ~FatalError() = default;
    DosFailure failure;
    std::string_view message() const { return messageOf(failure); }
};

// A failure of the DOS file services; callers that can tell the user about it
// catch this one alone and leave every other fatal error alone.
struct FileError : FatalError {
    FileError(DosFailure f, std::string filePath) : FatalError{f}, path(std::move(filePath)) {}
    // The file as the host was asked for it (relative to the current
    // directory unless absolute).
    std::string path;
};

// The program ends with this exit status (Exit to DOS, a refusal, the window
// being closed).
struct ProgramEnd {
    int status;
};

// The scripted host has run out of script: the machine stops where it is.
struct MachineStopped {};

}  // namespace flim
