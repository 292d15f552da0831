// Where things are on the editor screen, named once: the edit grid, its
// lines and the cell under a point, the viewer, the palette area, the
// swatches, the coordinate readout, the frame strip with its cells, labels,
// bands and arrows, and the cells of the command panel. The layout draws
// these places; the readout, painting, Copy Frame, playback, the strip, the
// command loop and clip files find them here. Rectangles include both
// corners; each hit test says which edges count.
#pragma once
#include <cmath>

namespace flim {

struct Box {
    int x1, y1, x2, y2;
};

// --- the edit grid and the viewer ---------------------------------------------------------------

// The grid has a 7x5 cell for each pixel of the viewer, between grid lines
// 8 and 6 pixels apart, the first ones at x 68 and y 25.
constexpr int kGridColumns = 48, kGridRows = 47;
constexpr Box kViewer{480, 182, 480 + kGridColumns - 1, 182 + kGridRows - 1};
constexpr int kGridLineX = 68, kGridLineY = 25, kGridPitchX = 8, kGridPitchY = 6;
// The right outer line, and the bottom row of the vertical lines (the
// bottom outer line lies one below it).
constexpr int kGridRightLine = kGridLineX + kGridPitchX * kGridColumns;
constexpr int kGridBottom = kGridLineY + kGridPitchY * kGridRows - 1;
// As many lines are drawn across as down, so the last two of those lie
// under the grid, on the panel (y 307 and 313).
constexpr int kGridLines = kGridColumns + 1;

// Strictly inside the outer lines, and above y 306, the last cells' bottom
// row, which already counts as outside.
constexpr bool inGrid(float x, float y) {
    return x > kGridLineX && x < kGridRightLine && y > kGridLineY && y < kGridBottom;
}
// The cell under a point over the grid. A vertical grid line belongs to the
// cell on its left, a horizontal one to the cell below it.
inline int gridColumnAt(float x) { return static_cast<int>(std::floor((x - (kGridLineX + 1)) / kGridPitchX)); }
inline int gridRowAt(float y) { return static_cast<int>(std::floor((y - kGridLineY) / kGridPitchY)); }
// Cell (c, r) stands for viewer pixel (kViewer.x1 + c, kViewer.y1 + r).
constexpr Box gridCell(int c, int r) {
    return {kGridLineX + 1 + kGridPitchX * c, kGridLineY + 1 + kGridPitchY * r, kGridLineX + kGridPitchX * (c + 1) - 1,
            kGridLineY + kGridPitchY * (r + 1) - 1};
}

// Text row and columns of "X:" and "Y:" under the grid.
constexpr int kReadoutRow = 39, kReadoutXColumn = 59, kReadoutYColumn = 66;

// --- colours -----------------------------------------------------------------------------------

// The column of the 16 colour boxes; a click takes whatever pixel it is on.
constexpr bool inPalette(float x, float y) { return x > 8 && x < 52 && y > 26 && y < 342; }
// Inside the frames under "Left" and "Right".
constexpr Box kLeftSwatch{461, 51, 499, 79}, kRightSwatch{506, 51, 545, 79};

// --- the frame strip ----------------------------------------------------------------------------

// Five cells 53 pixels apart, each showing one frame from its top-left
// corner. A cell is 50 pixels wide, two more than the viewer: the empty cell
// is every fresh frame, and Copy Frame takes the whole cell.
constexpr int kStripCells = 5;
constexpr Box stripCell(int k) { return {580, 23 + 53 * k, 629, 69 + 53 * k}; }
// The frame numbers left of the cells, and the column cleared under them.
constexpr int kStripLabelX = 545;
constexpr int stripLabelY(int k) { return 42 + 53 * k; }
constexpr Box kStripLabelColumn{547, 42, 568, 312};
// The cell a click at height y stores into or copies from, if 0-4. The
// bands are 55 pixels tall while the cells lie 53 apart: a click near the
// top of a lower cell selects the cell above.
inline int stripBandAt(float y) { return static_cast<int>(std::floor((y - 23) / 55)); }
// Where a right click stores the viewer into the frame of its band.
constexpr bool inStoreArea(float x, float y) { return x > 579 && x < 627 && y < 278; }

// The two arrow buttons under the strip, bevelled 4 deep, each with its
// arrow character. A press scrolls anywhere on the up button, and on the
// down button but for its left column (x 604), which belongs to neither.
constexpr Box kUpArrow{569, 289, 603, 313}, kDownArrow{604, 289, 639, 313};
constexpr int kArrowBevel = 4;
constexpr int kUpArrowLabelX = 583, kDownArrowLabelX = 617, kArrowLabelY = 298;
constexpr bool onUpArrow(float x, float y) {
    return x >= kUpArrow.x1 && x <= kUpArrow.x2 && y >= kUpArrow.y1 && y <= kUpArrow.y2;
}
constexpr bool onDownArrow(float x, float y) {
    return x > kDownArrow.x1 && x <= kDownArrow.x2 && y >= kDownArrow.y1 && y <= kDownArrow.y2;
}

// --- the command panel --------------------------------------------------------------------------

// Eight buttons in four columns and two rows, 116 and 18 pixels apart from
// (61, 314). Each button's panel, bevelled 3 deep, reaches onto the first
// column and row of its neighbours; a point belongs to the cell it starts.
constexpr int kCommandColumns = 4, kCommandRows = 2;
constexpr int kCommandX = 61, kCommandY = 314, kCommandPitchX = 116, kCommandPitchY = 18;
constexpr int kCommandBevel = 3;
constexpr Box commandPanel(int column, int row) {
    return {kCommandX + kCommandPitchX * column, kCommandY + kCommandPitchY * row, kCommandX + kCommandPitchX * (column + 1),
            kCommandY + kCommandPitchY * (row + 1)};
}
// The cell under a point, counted from the panel's corner: -1 left of and
// above it, and beyond the last column and row outside the panel.
inline int commandColumnAt(float x) { return static_cast<int>(std::floor((x - kCommandX) / kCommandPitchX)); }
inline int commandRowAt(float y) { return static_cast<int>(std::floor((y - kCommandY) / kCommandPitchY)); }

}  // namespace flim
