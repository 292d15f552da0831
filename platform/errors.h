// How a run of a program stops early: offered to every layer, caught at the
// program's entry (and by the few commands that report file failures in a box).
#pragma once
#include <string>
#include <utility>

namespace flim {

// A failure the program does not handle: its message is shown, then the
// program waits for a key and ends.
struct FatalError {
    std::string message;
};

// A failure of the DOS file services; callers that can tell the user about it
// catch this one alone and leave every other fatal error alone.
struct FileError : FatalError {
    explicit FileError(std::string m) : FatalError{std::move(m)} {}
};

// The program ends with this exit status (Exit to DOS, a refusal, the window
// being closed).
struct ProgramEnd {
    int status;
};

// The scripted host has run out of script: the machine stops where it is.
struct MachineStopped {};

}  // namespace flim
