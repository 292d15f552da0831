/*
 * Draws the arrow from a table of letters, one template serving both 32-bit pixels and colour
 * numbers.
 */
#include "hosts/common/pointer.h"

namespace flim {

namespace {

// B outline, W fill.
constexpr const char* kArrow[kPointerHeight] = {
    "B.........", "BB........", "BWB.......", "BWWB......", "BWWWB.....", "BWWWWB....",
    "BWWWWWB...", "BWWWWWWB..", "BWWWWWWWB.", "BWWWWWWWWB", "BWWWWWBBBB", "BWWBWWB...",
    "BWB.BWWB..", "BB..BWWB..", ".....BWWB.", "......BB..",
};

// Clips pixel by pixel, so the tip may lie outside the picture on any side. Rows are width pixels
// apart, with no padding between them.
template <class Pixel>
void draw(Pixel* pixels, int width, int height, int hotX, int hotY, Pixel black, Pixel white) {
    for (int row = 0; row < kPointerHeight; ++row) {
        int y = hotY + row;
        if (y < 0 || y >= height) continue;
        for (int col = 0; col < kPointerWidth; ++col) {
            int x = hotX + col;
            char c = kArrow[row][col];
            if (x < 0 || x >= width || c == '.') continue;
            pixels[y * width + x] = c == 'B' ? black : white;
        }
    }
}

}  // namespace

void drawPointer(uint32_t* pixels, int width, int height, int hotX, int hotY, uint32_t black,
                 uint32_t white) {
    draw(pixels, width, height, hotX, hotY, black, white);
}

void drawPointer(uint8_t* pixels, int width, int height, int hotX, int hotY) {
    // Pixel is named here because the literals 0 and 15 are ints and would clash with the uint8_t
    // deduced from pixels.
    draw<uint8_t>(pixels, width, height, hotX, hotY, 0, 15);
}

}  // namespace flim
