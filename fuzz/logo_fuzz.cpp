// Fuzz target: the logo file flim.GFX. The editor reads it for its screen
// after the title; a logo it cannot use ends the program with a fatal error
// (status 1), any other logo leaves it running. Nothing else may happen.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    flim::fuzz::enterWorkFolder();
    flim::fuzz::writeFile("flim.GFX", data, size);
    std::string report;
    flim::ReplayOutcome outcome = flim::fuzz::runEditor("key Shift\nwait 100\nmove 100 100\nwait 100\n", report);
    if (outcome.ended && outcome.exitStatus != 1) flim::fuzz::fail("the editor ended without a fatal error", report);
    return 0;
}
