// The EGA monitor filled a 4:3 tube with 640x350 pixels; so does the window.
#include "hosts/common/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/machine.h"

namespace flim {

PictureRect pictureRect(int windowWidth, int windowHeight) {
    PictureRect r;
    if (int64_t{windowWidth} * 3 > int64_t{windowHeight} * 4) {
        r.h = windowHeight;
        r.w = static_cast<int>(int64_t{windowHeight} * 4 / 3);
    } else {
        r.w = windowWidth;
        r.h = static_cast<int>(int64_t{windowWidth} * 3 / 4);
    }
    r.x = (windowWidth - r.w) / 2;
    r.y = (windowHeight - r.h) / 2;
    return r;
}

void windowToScreen(const PictureRect& r, double wx, double wy, int& x, int& y) {
    if (r.w <= 0 || r.h <= 0) {
        x = y = 0;
        return;
    }
    x = std::clamp(static_cast<int>(std::floor((wx - r.x) * kScreenWidth / r.w)), 0, kScreenWidth - 1);
    y = std::clamp(static_cast<int>(std::floor((wy - r.y) * kScreenHeight / r.h)), 0, kScreenHeight - 1);
}

}  // namespace flim
