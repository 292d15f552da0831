// Where things are on the editor screen, named once: the edit grid and the
// cell under a point, the viewer, the palette area, the swatches, the
// coordinate readout and the frame strip with its cells, labels and bands.
// The layout draws these places; the readout, painting, Copy Frame,
// playback, the strip and clip files find them here. Rectangles include
// both corners; hit tests are strict on every side.
#pragma once
#include <cmath>

namespace flim {

struct Box {
    int x1, y1, x2, y2;
};

// --- the edit grid and the viewer ---------------------------------------------------------------

// The grid has a 7x5 cell for each pixel of the viewer, between grid lines
// 8 and 6 pixels apart.
constexpr int kGridColumns = 48, kGridRows = 47;
constexpr Box kViewer{480, 182, 480 + kGridColumns - 1, 182 + kGridRows - 1};

constexpr bool inGrid(float x, float y) { return x > 68 && x < 452 && y > 25 && y < 306; }
// The cell under a point over the grid. A vertical grid line belongs to the
// cell on its left, a horizontal one to the cell below it.
inline int gridColumnAt(float x) { return static_cast<int>(std::floor((x - 69) / 8)); }
inline int gridRowAt(float y) { return static_cast<int>(std::floor((y - 25) / 6)); }
// Cell (c, r) stands for viewer pixel (kViewer.x1 + c, kViewer.y1 + r).
constexpr Box gridCell(int c, int r) { return {69 + 8 * c, 26 + 6 * r, 75 + 8 * c, 30 + 6 * r}; }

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

}  // namespace flim
