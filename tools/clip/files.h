// flimmerk-clip's files. Inputs: regular files only, read whole, never
// waited on. Outputs: a new or regular file is written in full beside its
// target and renamed into place, so a failed run changes no target and no
// reader sees half a file; standard output ("-"), a terminal, a device, a
// named pipe or a socket is written into directly and never replaced; any
// other path is refused. What a run that ended early left beside a target
// goes with the next write of it. Used by every subcommand of the converter.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace flim {

// A bad input or a failed write: exit status 1 with this one message.
struct ClipFailure {
    std::string message;
};
[[noreturn]] void failClip(std::string message);

std::string systemError(int error);

std::vector<uint8_t> readInput(const std::string& path);

// Where an output's bytes go, a piece at a time.
using ByteSink = std::function<void(const uint8_t* data, size_t n)>;

struct ClipOutput {
    std::string path;  // "-": standard output
    std::vector<uint8_t> bytes;
    // When set, makes the bytes (instead of bytes) straight into the output,
    // so that a large one is never held whole.
    std::function<void(const ByteSink&)> produce;

    ClipOutput(std::string to, std::vector<uint8_t> whole) : path(std::move(to)), bytes(std::move(whole)) {}
    ClipOutput(std::string to, std::function<void(const ByteSink&)> maker)
        : path(std::move(to)), produce(std::move(maker)) {}
};

// Writes every output or, failing, none of the files it would replace;
// new files go through placeWholeFile's two steps (platform/regular_file).
// No output may be an input or named twice: each input and output is
// looked at once, and each folder read once for what earlier runs left.
void writeOutputs(const std::vector<ClipOutput>& outputs, const std::vector<std::string>& inputs,
                  std::ostream& standardOutput);

// Whether two names reach one file (or would, once written).
bool namesOneFile(const std::string& a, const std::string& b);

}  // namespace flim
