// TINTARO's work: eighteen tiny files, each one ANSI escape sequence, that a
// user (or a batch file) types to the console to switch its colours.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace flim::tint {

struct Colour {
    std::string_view name;      // the file's name, lower case
    std::string_view sequence;  // what follows ESC, e.g. "[31m"
};

// In the order the files are written; there is no file for a white
// foreground.
std::span<const Colour> colours();

// The bytes of one file: ESC, the sequence, CR LF.
std::string fileBytes(const Colour& c);

// Writes every file of the table into folder (a DOS path; empty means the
// current folder), one after another, each emptied before it is written.
// The first file that cannot be created or written ends the run with a
// FileError: the files before it are complete, the ones after it untouched.
void writeAll(const std::string& folder = {});

}  // namespace flim::tint
