// The pictures a clip's frames make, as colour numbers: each frame at the
// viewer's size and scaled by a whole number, and frames of one size laid out
// in a grid. Pure code; flimmerk-clip writes them out as GIFs and PNGs, the
// web page (hosts/web/web_clips.cpp) hands them to its encoders.
#pragma once
#include <vector>

#include "pictures/indexed_image.h"

namespace flim {

// The frames in playing order, each at the clip's frame size of 48x47 (a
// larger block cut to its first 48 columns and 47 rows, a smaller one padded
// with colour 0) and scaled by a whole number.
std::vector<IndexedImage> picturesOf(const std::vector<std::vector<IndexedImage>>& clips, int scale);

// Cells of one size in a grid: border pixels around them, padding between.
struct SheetLayout {
    int columns = 1, cells = 0, cellWidth = 0, cellHeight = 0, padding = 0, border = 0;
    int rows() const { return (cells + columns - 1) / columns; }
    int width() const { return 2 * border + columns * cellWidth + (columns - 1) * padding; }
    int height() const { return 2 * border + rows() * cellHeight + (rows() - 1) * padding; }
    int left(int cell) const { return border + cell % columns * (cellWidth + padding); }
    int top(int cell) const { return border + cell / columns * (cellHeight + padding); }
};
// The pictures in their cells, everything else colour `background`.
IndexedImage sheetOf(const std::vector<IndexedImage>& frames, const SheetLayout& layout, uint8_t background = 0);
// The same drawn straight from the clips' frames, each as picturesOf makes
// it, with no picture of each frame beside the sheet; padding, border and
// spare cells are colour `background`.
IndexedImage sheetOf(const std::vector<std::vector<IndexedImage>>& clips, int scale, const SheetLayout& layout,
                     uint8_t background = 0);
// The same, no padding and no border.
IndexedImage sheetOf(const std::vector<IndexedImage>& frames, int columns, uint8_t background = 0);

}  // namespace flim
