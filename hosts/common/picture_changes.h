// What a host shows, and what changed in it since the last time: the rows
// of the visible page with the pointer drawn over it (only the rows under
// the pointer are copies), the box the pointer covers, and the tiles in
// which two pages differ, merged into rectangles. Used by the window's
// presenter and its scaler, and by the page; no SDL.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/pointer.h"
#include "platform/machine.h"

namespace flim {

constexpr int kTileWidth = 16, kTileHeight = 14;

// Page pixels x1..x2, y1..y2, inclusive.
struct ScreenArea {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The picture as rows of colour numbers, and room for the rows under the
// pointer with the arrow drawn over them.
using PictureRows = std::array<const uint8_t*, kScreenHeight>;
using PointerRows = std::array<uint8_t, kScreenWidth * kPointerHeight>;

// The rows of the page (640x350 colour numbers) as shown: with the arrow
// over them, its tip at (x, y), when the pointer is visible.
void pictureRows(const uint8_t* page, bool pointerVisible, int x, int y, PointerRows& scratch, PictureRows& rows);

// The page (640x350 colour numbers) into `out`, with the arrow over it when
// the pointer is visible, its tip at (x, y): the whole picture as shown, for
// a host that keeps a copy of it.
void composePicture(const uint8_t* page, bool pointerVisible, int x, int y, uint8_t* out);

// The page pixels the arrow with its tip at (x, y) covers, cut at the edges.
ScreenArea pointerBox(int x, int y);

// The tiles where `before` and `after` (640x350 each) differ, as few
// rectangles: each row of tiles in runs, runs of the same columns in
// consecutive rows joined.
std::vector<ScreenArea> changedAreas(const uint8_t* before, const uint8_t* after);

}  // namespace flim
