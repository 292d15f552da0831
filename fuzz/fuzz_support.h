// What the fuzz targets share: a work folder of their own with the editor's
// logo (the targets run the real editor and the converter, which read and
// write files in the current directory), a run of the editor through the
// replay runner and an import by the clip converter. Used by the targets in
// this folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/replay/replay.h"

namespace flim::fuzz {

// Makes a new temporary folder the current directory (once) and puts the
// logo there. Corpus and artifact paths given to a target must therefore be
// absolute; scripts/fuzz.sh and the regression runs give them so.
void enterWorkFolder();

void writeFile(const std::string& name, const uint8_t* data, size_t size);

// Runs the editor on the script in the work folder through the replay
// runner; what it reported goes to report. A script error aborts.
ReplayOutcome runEditor(const std::string& script, std::string& report);

// Runs flimmerk-clip's import on the input written as the named file (its
// kind comes from its bytes), with --nearest when its length is odd. It must
// write a clip the editor accepts (exit 0) or refuse with a message (exit 1).
void importWithConverter(const std::string& name, const uint8_t* data, size_t size);

// Ends the process with the report, so that the fuzzer keeps the input.
[[noreturn]] void fail(const std::string& why, const std::string& report);

}  // namespace flim::fuzz
