// Fuzz target: a clip file as the user may have one. The editor loads it
// with Load Clip, links it behind itself with Link Clip and plays the chain;
// whatever the file holds, the editor must go on (a damaged file is refused
// in a message box) and be back in its home state afterwards.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

namespace {

// The pointer rests where a key is a click on nothing, so that the Esc that
// closes a message box does nothing when there is none. Frame Delay 1 keeps
// playback short.
const char* const kScript = R"(key Shift
wait 100
move 630 345
wait 20
key D
wait 20
type 1
key Enter
wait 20
key L
wait 20
type FUZZ
key Enter
wait 50
key Esc
wait 50
key K
wait 20
type FUZZ
key Enter
wait 50
key Esc
wait 50
key A
wait 20
key x
wait 200
expect running
expect var pointerLevel 0
expect var visiblePage 0
expect var activePage 0
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    flim::fuzz::enterWorkFolder();
    flim::fuzz::writeFile("FUZZ.CLI", data, size);
    std::string report;
    flim::ReplayOutcome outcome = flim::fuzz::runEditor(kScript, report);
    if (outcome.exitCode != 0) flim::fuzz::fail("the editor did not go on as it should", report);
    return 0;
}
