// Fuzz target: a GIF given to the clip converter's import (eight 48x47
// frames), with --nearest for inputs of odd length. The converter makes a
// clip the editor accepts or refuses the picture with a message; nothing
// else may happen.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    flim::fuzz::enterWorkFolder();
    flim::fuzz::importWithConverter("in.gif", data, size);
    return 0;
}
