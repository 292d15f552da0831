// Where the 640x350 picture goes in a window or a canvas of any size, which
// screen pixels each of its window pixels shows, and which screen pixel lies
// under a point of it. The window and the browser host both place and map
// back with these, and the window's scaler draws with axisStep, so a click
// lands on the pixel shown under the pointer. No SDL.
#pragma once
#include <cstdint>

namespace flim {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest centred 4:3 rectangle of a window of the given size, the rest
// black bars.
PictureRect pictureRect(int windowWidth, int windowHeight);

// How page pixels become window pixels. Sharp: each page pixel repeated as
// often as it fits whole, and only a window pixel that straddles two page
// pixels blended between them, by how much of it each covers. Nearest: each
// window pixel is the page pixel under its centre.
enum class Scaling : uint8_t { Sharp, Nearest };

// What window pixel i (counted from the picture's edge) of a picture `span`
// window pixels long shows along one axis of `screenSize` page pixels: page
// pixel `first`, with `next` 256ths of page pixel first + 1 blended in.
// Along an axis where the picture is smaller than the page, `first` is the
// page pixel under the window pixel's centre and next is 0: the one it shows
// the most of, whether the scaler averages there (sharp) or not (nearest).
struct AxisStep {
    int first = 0;
    int next = 0;  // 0..255
};
AxisStep axisStep(int i, int span, int screenSize, Scaling scaling);

// A point of the window to the screen pixel under it, clamped to the screen:
// the page pixel under the centre of the window pixel it falls in, which is
// the one a sharp-scaled window pixel shows the most of.
void windowToScreen(const PictureRect& r, double wx, double wy, int& x, int& y);

}  // namespace flim
