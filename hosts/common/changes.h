// What a host shows, and what changed in it since the last time: the visible
// page with the pointer drawn over it (as colour numbers), and the tiles in
// which two such pictures differ, merged into rectangles. A moved pointer
// shows as the tiles of its old and its new box. Used by the window's
// presenter; no SDL.
#pragma once
#include <cstdint>
#include <vector>

namespace flim {

constexpr int kTileWidth = 16, kTileHeight = 14;

// Page pixels x1..x2, y1..y2, inclusive.
struct ScreenArea {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The page (640x350 colour numbers) into `out`, with the pointer's arrow
// over it when it is visible, its tip at (x, y).
void composePicture(const uint8_t* page, bool pointerVisible, int x, int y, uint8_t* out);

// The tiles where `before` and `after` (640x350 each) differ, as few
// rectangles: each row of tiles in runs, runs of the same columns in
// consecutive rows joined.
std::vector<ScreenArea> changedAreas(const uint8_t* before, const uint8_t* after);

}  // namespace flim
