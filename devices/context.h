// The program's shared variables and the device context: the machine and
// those variables, which every procedure of devices/ and screen/ takes. The
// clips' context (clips/store.h) and the editor (editor/editor.h) extend it.
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/machine.h"

namespace flim {

// Every shared number is single precision, as the program keeps them.
struct SharedVars {
    float leftColor = 0, rightColor = 0;
    float linkCount = 0;
    float frameDelay = 0;
    float stopPlayback = 0;
    float stripOffset = 0;
    float activePage = 0, visiblePage = 0;
    float pointerX = 0, pointerY = 0;
    float leftDown = 0, rightDown = 0;
    float scaleX = 0, scaleY = 0;
    int16_t entryCancelled = 0;
};

// A shared number used as a coordinate, colour, page or count.
inline int whole(float v) { return static_cast<int>(std::lround(v)); }

struct DeviceContext {
    explicit DeviceContext(Machine& m) : pc(m) {}
    Machine& pc;
    SharedVars vars;
    // waitForKey hands out an extended key in two calls: code 0, then this.
    int pendingScan = -1;
};

}  // namespace flim
