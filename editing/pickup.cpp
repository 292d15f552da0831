/*
 * Waits for a button or a cancelling key, then makes the screen pixel under the pointer that
 * button's paint colour.
 */
#include "editing/pickup.h"

#include "devices/display.h"
#include "devices/mouse.h"
#include "editing/paint.h"

namespace flim {
namespace {

bool cancels(const std::string& key) {
    return key == "L" || key == "S" || key == "A" || key == "D" || key == "E" || key == "C" || key == "\x11";
}

}  // namespace

void pickUp(ClipContext& e) {
    do {
        pollMouse(e);
        // Upper-casing lets l cancel like L; K and P are not in the set, so the wait goes on.
        if (cancels(upperCaseLetters(readKey(e)))) return;
    } while (e.vars.leftDown != 1 && e.vars.rightDown != 1);

    float x = e.vars.pointerX, y = e.vars.pointerY;
    // The bounds are exclusive: x = 67 counts, x = 66 does not.
    if (!(x > 66 && x < 454 && y > 23 && y < 308)) return;
    hidePointer(e);
    int colour = readPixel(e, whole(x), whole(y));
    // With both buttons down, the left one takes the colour.
    if (e.vars.leftDown == 1) {
        e.vars.leftColor = static_cast<float>(colour);
        fillLeftSwatch(e, colour);
    } else {
        e.vars.rightColor = static_cast<float>(colour);
        fillRightSwatch(e, colour);
    }
    showPointer(e);
}

}  // namespace flim
