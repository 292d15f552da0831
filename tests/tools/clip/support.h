// What the converter's tests share: a run of flimmerk-clip in this process
// with its outputs caught, and clip files made bit by bit.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "pictures/palette.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tools/clip/tool.h"

namespace flim::test {

struct ClipRun {
    int status;
    std::string out, err;
};

inline ClipRun clip(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = clipMain(args, out, err);
    return {status, out.str(), err.str()};
}

// A clip file made bit by bit: frame j is colour(j, x, y) in a block of the
// given size (the untouched 50x47 of a fresh clip for some).
inline std::string clipFile(const std::function<int(int, int, int)>& colour, const std::function<int(int)>& width) {
    std::vector<uint8_t> slot(kSlotBytes, 0);
    for (int j = 0; j < kFramesPerClip; ++j) {
        std::vector<uint8_t> b = encodeBlock(width(j), 47, [&](int x, int y) { return colour(j, x, y); });
        std::copy(b.begin(), b.end(), slot.begin() + static_cast<long>(frameOffset(j)));
    }
    return memoryImageHeader(0xFD, 0x1234, 0, 22000) + std::string(slot.begin(), slot.begin() + 22000);
}

// The RGBA of an EGA colour, fully opaque.
inline std::array<uint8_t, 4> opaqueRgba(int colour) {
    const auto& rgb = kPaletteRGB[static_cast<size_t>(colour)];
    return {rgb[0], rgb[1], rgb[2], 255};
}

inline int noisy(int j, int x, int y) { return static_cast<int>((x * 7 + y * 13 + j * 5 + (x * y) % 11) % 16); }

}  // namespace flim::test
