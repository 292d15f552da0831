// The picture at window size: the layout for one window size (where the
// picture goes and which page pixels each of its window columns and rows
// shows, by axisStep) and the drawing of any part of it into 32-bit window
// pixels. Sharp scaling below one window pixel per page pixel along an axis
// averages instead: each window pixel is the mean of the page pixels it
// covers, each by its share, so that a one-pixel line never vanishes but
// shows lighter. Used by the window's presenter and the browser host; no SDL.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/picture_changes.h"
#include "hosts/common/placement.h"

namespace flim {

// What one axis of the picture mixes for its window pixels: for window pixel
// i, the taps at[i] to at[i + 1], each a page pixel and its weight, the
// weights of each window pixel summing to total.
struct AxisTaps {
    struct Tap {
        int page, weight;
    };
    std::vector<int> at;
    std::vector<Tap> taps;
    int total = 0;
};

struct PictureLayout {
    int windowWidth = 0, windowHeight = 0;
    Scaling scaling = Scaling::Sharp;
    PictureRect rect;
    // One for each window pixel of the picture; where an axis is averaged,
    // the page pixel it shows the most of.
    std::vector<AxisStep> columns, rows;
    // True when either axis is averaged; the taps are drawn with then.
    bool averaged = false;
    AxisTaps columnTaps, rowTaps;
    // The window columns (rows) that show something of each page column
    // (row): from, to (one past the last), counted from the picture's edge.
    std::vector<int> columnFrom, columnTo, rowFrom, rowTo;
};

PictureLayout layoutPicture(int windowWidth, int windowHeight, Scaling scaling);
// The picture in rect instead, which may be larger than the window and stick
// out of it on any side (a zoomed view, zoom.h); only what lies in the window
// is drawn.
PictureLayout layoutPictureAt(int windowWidth, int windowHeight, const PictureRect& rect, Scaling scaling);

// A rectangle of window pixels.
struct WindowArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window pixels that show anything of the page pixels x1..x2, y1..y2
// (inclusive), as far as they lie in the window; empty when it shows none
// of them.
WindowArea windowAreaOf(const PictureLayout& l, int x1, int y1, int x2, int y2);

// Draws the part `area` of the picture (350 rows of 640 colour numbers,
// changes.h) into `window` (32-bit pixels, `pitch` pixels a row, in window
// coordinates; or holding the window's pixels from originX, originY on, as
// a buffer for just that area does), each colour number through `palette`.
// Blending assumes four 8-bit channels, in any order. `area` must lie inside
// the picture's rectangle and the window.
void drawPictureArea(const PictureLayout& l, const PictureRows& rows, const std::array<uint32_t, 16>& palette,
                     const WindowArea& area, uint32_t* window, int pitch, int originX = 0, int originY = 0);

// The picture alone, as a window of width x height shows it: the pixels of
// its 4:3 rectangle (pictureRect), rect.w x rect.h, through `palette`. For a
// screenshot as seen, and for tests of what a host shows.
std::vector<uint32_t> scaledPicture(const PictureRows& rows, int width, int height, Scaling scaling,
                                    const std::array<uint32_t, 16>& palette, PictureRect& rect);

}  // namespace flim
