// A picture as colour numbers (0-15), one byte a pixel, row after row: a
// frame of a clip, a sheet of frames, a page to save. Made by the clip
// layout (formats/clip) and the converter (tools/), written out by png.h.
#pragma once
#include <cstdint>
#include <vector>

namespace flim {

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace flim
