#include "devices/mouse.h"

#include <cmath>

#include "devices/interrupts.h"

namespace flim {
namespace {

RegisterRecord mouseCall(DeviceContext& d, uint16_t function) {
    RegisterRecord r;
    r.ax = function;
    int number = 0x33;
    callInterrupt(d, number, r, r);
    return r;
}

}  // namespace

int mouseReset(DeviceContext& d) { return mouseCall(d, 0).ax == 0xFFFF ? 1 : 0; }

void showPointer(DeviceContext& d) { mouseCall(d, 1); }

void hidePointer(DeviceContext& d) { mouseCall(d, 2); }

void pollMouse(DeviceContext& d) {
    d.pc.pollPause();
    RegisterRecord r = mouseCall(d, 3);
    // The middle button has a bit of its own (4). While it is held the word
    // is above 3 and both flags keep the previous poll's values: a stroke
    // under way goes on, even when its button is let go, and none starts.
    if (r.bx <= 3) {
        d.vars.leftDown = (r.bx & 1) ? 1.0f : 0.0f;
        d.vars.rightDown = (r.bx & 2) ? 1.0f : 0.0f;
    }
    d.vars.pointerX = std::floor(static_cast<float>(r.cx) * d.vars.scaleX);
    d.vars.pointerY = std::floor(static_cast<float>(r.dx) * d.vars.scaleY);
}

void setMouseScale(DeviceContext& d, float x, float y) {
    d.vars.scaleX = x;
    d.vars.scaleY = y;
}

}  // namespace flim
