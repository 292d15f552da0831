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

void pickUp(Editor& e) {
    do {
        pollMouse(e);
        if (cancels(upperCaseLetters(readKey(e)))) return;
    } while (e.v.leftDown != 1 && e.v.rightDown != 1);

    float x = e.v.pointerX, y = e.v.pointerY;
    if (!(x > 66 && x < 454 && y > 23 && y < 308)) return;
    hidePointer(e);
    int colour = readPixel(e, whole(x), whole(y));
    if (e.v.leftDown == 1) {
        e.v.leftColor = static_cast<float>(colour);
        fillLeftSwatch(e, colour);
    } else {
        e.v.rightColor = static_cast<float>(colour);
        fillRightSwatch(e, colour);
    }
    showPointer(e);
}

}  // namespace flim
