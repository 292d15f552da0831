// The EGA monitor filled a 4:3 tube with 640x350 pixels; so does the window.
#include "hosts/common/placement.h"

#include <algorithm>
#include <cmath>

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

AxisStep axisStep(int i, int span, int screenSize, Scaling scaling) {
    // Window pixel i covers [i, i + 1) window units, [i * screenSize / span,
    // (i + 1) * screenSize / span) page units: all in whole numbers below.
    const int64_t s = screenSize, w = span;
    if (scaling == Scaling::Nearest || span < screenSize) {
        int64_t under = ((2 * i + 1) * s) / (2 * w);
        return {static_cast<int>(std::clamp<int64_t>(under, 0, s - 1)), 0};
    }
    int64_t first = (i * s) / w;
    int64_t boundary = first + 1;
    int64_t beyond = (i + 1) * s - boundary * w;  // in 1/span page units, at most s
    if (beyond <= 0 || boundary >= s) return {static_cast<int>(first), 0};
    // Rounded down, so that the part shown the most is the one under the
    // centre, as windowToScreen finds it, also at a half.
    return {static_cast<int>(first), static_cast<int>(beyond * 256 / s)};
}

void windowToScreen(const PictureRect& r, double wx, double wy, int& x, int& y) {
    if (r.w <= 0 || r.h <= 0) {
        x = y = 0;
        return;
    }
    auto pixel = [](double offset, int span) {
        return static_cast<int>(std::clamp(std::floor(offset), 0.0, static_cast<double>(span - 1)));
    };
    x = axisStep(pixel(wx - r.x, r.w), r.w, kScreenWidth, Scaling::Nearest).first;
    y = axisStep(pixel(wy - r.y, r.h), r.h, kScreenHeight, Scaling::Nearest).first;
}

}  // namespace flim
