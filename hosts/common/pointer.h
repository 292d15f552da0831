// The hosts' own arrow pointer, drawn over the picture wherever the mouse
// driver shows it (never into page memory). Used by the window and the
// browser host; no SDL.
#pragma once
#include <cstdint>

namespace flim {

// The box the arrow covers, its hot spot (the tip) at the top left.
constexpr int kPointerWidth = 10;
constexpr int kPointerHeight = 16;

// Draws the arrow with its tip at (hotX, hotY) over a picture of one 32-bit
// value per pixel, cut off at the picture's edges: `black` and `white` are
// the pixel values of those colours.
void drawPointer(uint32_t* pixels, int width, int height, int hotX, int hotY, uint32_t black,
                 uint32_t white);
// The same over a picture of colour numbers, in colours 0 and 15.
void drawPointer(uint8_t* pixels, int width, int height, int hotX, int hotY);

}  // namespace flim
