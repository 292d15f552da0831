#include "formats/clip_pictures.h"

#include <algorithm>
#include <cstdint>

#include "formats/clip.h"

namespace flim {

using Bytes = std::vector<uint8_t>;

std::vector<IndexedImage> picturesOf(const std::vector<std::vector<IndexedImage>>& clips, int scale) {
    // The viewer holds a frame's first 48 columns and 47 rows, and import
    // takes frames of that size back, so every picture is of it.
    const int width = kViewerWidth, height = kViewerHeight;
    std::vector<IndexedImage> pictures;
    for (const auto& clip : clips)
        for (const IndexedImage& f : clip) {
            IndexedImage p{width * scale, height * scale, Bytes(static_cast<size_t>(width * height * scale * scale), 0)};
            for (int y = 0; y < std::min(f.height, height); ++y) {
                auto row = p.pixels.begin() + static_cast<long>(y * scale * p.width);
                const auto from = f.pixels.begin() + static_cast<long>(y) * f.width;
                if (scale == 1)
                    std::copy_n(from, std::min(f.width, width), row);
                else
                    for (int x = 0; x < std::min(f.width, width); ++x) std::fill_n(row + x * scale, scale, from[x]);
                for (int copy = 1; copy < scale; ++copy) std::copy_n(row, p.width, row + copy * p.width);
            }
            pictures.push_back(std::move(p));
        }
    return pictures;
}

IndexedImage sheetOf(const std::vector<IndexedImage>& frames, const SheetLayout& layout) {
    if (frames.empty() || layout.columns <= 0) return {};
    IndexedImage sheet{layout.width(), layout.height(),
                       Bytes(static_cast<size_t>(layout.width()) * static_cast<size_t>(layout.height()), 0)};
    const int w = layout.cellWidth, h = layout.cellHeight;
    for (size_t k = 0; k < frames.size(); ++k) {
        const int left = layout.left(static_cast<int>(k)), top = layout.top(static_cast<int>(k));
        for (int y = 0; y < h; ++y)
            std::copy_n(frames[k].pixels.begin() + y * w, w,
                        sheet.pixels.begin() + static_cast<long>((top + y) * sheet.width + left));
    }
    return sheet;
}

IndexedImage sheetOf(const std::vector<IndexedImage>& frames, int columns) {
    if (frames.empty()) return {};
    return sheetOf(frames, SheetLayout{columns, static_cast<int>(frames.size()), frames[0].width, frames[0].height});
}

}  // namespace flim
