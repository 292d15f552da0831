// Where the 640x350 picture goes in a window or a canvas of any size, and
// which screen pixel lies under a point of it. The window and the browser
// host both place and map back with these, so a click lands on the pixel
// shown under the pointer. No SDL.
#pragma once

namespace flim {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest centred 4:3 rectangle of a window of the given size, the rest
// black bars.
PictureRect pictureRect(int windowWidth, int windowHeight);

// A point of the window to the screen pixel under it, clamped to the screen.
void windowToScreen(const PictureRect& r, double wx, double wy, int& x, int& y);

}  // namespace flim
