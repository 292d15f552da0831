/*
 * Lays frames of colour numbers out as pictures, one for each frame or one sheet for many. The
 * functions that take clips go through drawFrame, which crops and enlarges; those that take a
 * plain list of frames copy them unscaled, cell by cell. In a sheet, the layout turns a running
 * frame number into a position.
 */
#include "formats/clip_pictures.h"

#include <algorithm>
#include <cstdint>

#include "formats/clip.h"

namespace flim {

using Bytes = std::vector<uint8_t>;

namespace {

// A frame at the clip's 48x47, scaled, with its top left corner at (left,
// top) of the picture: the viewer holds a frame's first 48 columns and 47
// rows, and import takes frames of that size back. The picture stays as it
// was (colour 0) where a smaller block has no pixels.
void drawFrame(IndexedImage& into, int left, int top, const IndexedImage& f, int scale) {
    // A fresh 50x47 frame loses its last two columns here.
    const int width = std::min(f.width, kViewerWidth), height = std::min(f.height, kViewerHeight);
    for (int y = 0; y < height; ++y) {
        auto row = into.pixels.begin() + static_cast<long>(top + y * scale) * into.width + left;
        const auto from = f.pixels.begin() + static_cast<long>(y) * f.width;
        if (scale == 1)
            std::copy_n(from, width, row);
        else
            for (int x = 0; x < width; ++x) std::fill_n(row + x * scale, scale, from[x]);
        // A row is enlarged sideways once, then copied down. The copy spans all 48 columns even
        // for a narrower frame, so the target needs room for the full scaled frame.
        for (int copy = 1; copy < scale; ++copy)
            std::copy_n(row, kViewerWidth * scale, row + static_cast<long>(copy) * into.width);
    }
}

}  // namespace

std::vector<IndexedImage> picturesOf(const std::vector<std::vector<IndexedImage>>& clips, int scale) {
    const int width = kViewerWidth * scale, height = kViewerHeight * scale;
    std::vector<IndexedImage> pictures;
    for (const auto& clip : clips)
        for (const IndexedImage& f : clip) {
            IndexedImage p{width, height, Bytes(static_cast<size_t>(width) * static_cast<size_t>(height), 0)};
            drawFrame(p, 0, 0, f, scale);
            pictures.push_back(std::move(p));
        }
    return pictures;
}

IndexedImage sheetOf(const std::vector<std::vector<IndexedImage>>& clips, int scale, const SheetLayout& layout,
                     uint8_t background) {
    IndexedImage sheet{layout.width(), layout.height(),
                       Bytes(static_cast<size_t>(layout.width()) * static_cast<size_t>(layout.height()), background)};
    // Runs on from clip to clip, so the layout must have cells for the frames of all clips
    // together.
    int k = 0;
    for (const auto& clip : clips)
        for (const IndexedImage& f : clip) {
            drawFrame(sheet, layout.left(k), layout.top(k), f, scale);
            ++k;
        }
    return sheet;
}

IndexedImage sheetOf(const std::vector<IndexedImage>& frames, const SheetLayout& layout, uint8_t background) {
    // Without frames or columns there is no grid to work out, and the result is an empty image.
    if (frames.empty() || layout.columns <= 0) return {};
    IndexedImage sheet{layout.width(), layout.height(),
                       Bytes(static_cast<size_t>(layout.width()) * static_cast<size_t>(layout.height()), background)};
    const int w = layout.cellWidth, h = layout.cellHeight;
    for (size_t k = 0; k < frames.size(); ++k) {
        const int left = layout.left(static_cast<int>(k)), top = layout.top(static_cast<int>(k));
        // The cell width is also the step between a frame's rows, so each frame must be exactly
        // the cell's size.
        for (int y = 0; y < h; ++y)
            std::copy_n(frames[k].pixels.begin() + y * w, w,
                        sheet.pixels.begin() + static_cast<long>((top + y) * sheet.width + left));
    }
    return sheet;
}

IndexedImage sheetOf(const std::vector<IndexedImage>& frames, int columns, uint8_t background) {
    // Tested before frames[0] is read, whose size becomes the cell size for all.
    if (frames.empty()) return {};
    return sheetOf(frames, SheetLayout{columns, static_cast<int>(frames.size()), frames[0].width, frames[0].height},
                   background);
}

}  // namespace flim
