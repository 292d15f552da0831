/*
 * Lays the arrow over a page without writing to the page, either through row pointers or in a full
 * copy, and finds the rectangles in which two pages differ. The row pointers lead into the page
 * and, under the arrow, into the caller's scratch rows, so both must outlive their use. The
 * comparison works in bands of tiles from top to bottom and lengthens a rectangle while the band
 * below has the same run of columns.
 */
#include "hosts/common/picture_changes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace flim {

// changedAreas relies on whole tiles, 40 across and 25 down: a remainder would leave columns
// uncompared or read past the last row.
static_assert(kScreenWidth % kTileWidth == 0 && kScreenHeight % kTileHeight == 0);

void pictureRows(const uint8_t* page, bool pointerVisible, int x, int y, PointerRows& scratch, PictureRows& rows) {
    for (int row = 0; row < kScreenHeight; ++row) rows[row] = page + static_cast<size_t>(row) * kScreenWidth;
    if (!pointerVisible) return;
    // The machine keeps the tip on the screen; the arrow is cut off below.
    y = std::clamp(y, 0, kScreenHeight - 1);
    // With the tip at y = 340, 10 rows are left. They lie one after another in the page, so one
    // copy takes them, and the arrow is then drawn at row 0 of the copy.
    int height = std::min(kPointerHeight, kScreenHeight - y);
    std::memcpy(scratch.data(), rows[y], static_cast<size_t>(height) * kScreenWidth);
    drawPointer(scratch.data(), kScreenWidth, height, x, 0);
    for (int k = 0; k < height; ++k) rows[y + k] = scratch.data() + static_cast<size_t>(k) * kScreenWidth;
}

void composePicture(const uint8_t* page, bool pointerVisible, int x, int y, uint8_t* out) {
    std::memcpy(out, page, kPagePixels);
    if (pointerVisible) drawPointer(out, kScreenWidth, kScreenHeight, x, y);
}

// A tip so far out that no part of the arrow shows gives x1 > x2 or y1 > y2, which windowAreaOf
// turns into an empty area.
ScreenArea pointerBox(int x, int y) {
    return {std::max(x, 0), std::max(y, 0), std::min(x + kPointerWidth - 1, kScreenWidth - 1),
            std::min(y + kPointerHeight - 1, kScreenHeight - 1)};
}

std::vector<ScreenArea> changedAreas(const uint8_t* before, const uint8_t* after) {
    constexpr int kColumns = kScreenWidth / kTileWidth;
    std::vector<ScreenArea> areas;
    // Indexes, not pointers, since areas may move its elements as it grows.
    std::vector<size_t> lastBand;  // the areas that end at the band above
    for (int top = 0; top < kScreenHeight; top += kTileHeight) {
        std::array<bool, kColumns> dirty{};
        bool any = false;
        for (int y = top; y < top + kTileHeight; ++y) {
            size_t row = static_cast<size_t>(y) * kScreenWidth;
            // Most rows are as they were: one look each.
            if (std::memcmp(before + row, after + row, kScreenWidth) == 0) continue;
            for (int t = 0; t < kColumns; ++t) {
                size_t at = row + static_cast<size_t>(t) * kTileWidth;
                if (!dirty[t] && std::memcmp(before + at, after + at, kTileWidth) != 0) dirty[t] = any = true;
            }
        }
        std::vector<size_t> band;
        for (int t = 0; any && t < kColumns;) {
            if (!dirty[t]) {
                ++t;
                continue;
            }
            int end = t;
            while (end + 1 < kColumns && dirty[end + 1]) ++end;
            // Tiles 2 to 4 changed in the top two bands give one area, x 32..79 and y 0..27.
            ScreenArea run{t * kTileWidth, top, (end + 1) * kTileWidth - 1, top + kTileHeight - 1};
            bool joined = false;
            for (size_t k : lastBand)
                if (areas[k].x1 == run.x1 && areas[k].x2 == run.x2) {
                    areas[k].y2 = run.y2;
                    band.push_back(k);
                    joined = true;
                }
            if (!joined) {
                band.push_back(areas.size());
                areas.push_back(run);
            }
            t = end + 1;
        }
        // A band without changes leaves this empty, so the same columns changed further down start
        // a new area.
        lastBand = std::move(band);
    }
    return areas;
}

}  // namespace flim
