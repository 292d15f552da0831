/*
 * Finds out about the adapter by trying it: a FatalError from the mode switch means no graphics,
 * and only after a success is the video BIOS asked for the memory size.
 */
#include "editor/EGATEST.h"

#include "devices/display.h"
#include "devices/interrupts.h"
#include "platform/errors.h"

namespace flim {

int probeGraphicsMode(DeviceContext& d) {
    int result = 1;
    try {
        setGraphicsMode(d);
    } catch (const FatalError&) {
        result = 0;
    }
    setTextMode(d);
    // A successful probe leaves its 1 behind in the left colour.
    if (result == 1) d.vars.leftColor = 1;
    return result;
}

int displayMemoryKB(DeviceContext& d) {
    if (probeGraphicsMode(d) == 0) return 0;
    RegisterRecord r;
    r.ax = 0x1200;
    // A call that leaves BX at 0x0010 matches no case below and gives 0.
    r.bx = 0x0010;
    int number = 0x10;
    callInterrupt(d, number, r, r);
    switch (r.bx) {
    case 0: return 64;
    case 1: return 128;
    case 2: return 192;
    case 3: return 256;
    default: return 0;
    }
}

}  // namespace flim
