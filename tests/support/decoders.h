// Independent readings of what the project writes: PNGs through libpng's
// own reading calls, GIFs through giflib's decoder, kept apart from the
// converter's code so that a fault in it cannot hide in both; and RGBA PNGs
// written through libpng's simplified calls, as art from elsewhere.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace flim::test {

struct DecodedPng {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, bitDepth = 0, colourType = -1;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> alphas;  // one a palette entry: tRNS's, 255 where it names none
    std::vector<uint8_t> indices;  // one palette index a pixel
    bool hasTime = false;
};
DecodedPng decodePng(const std::string& path);

struct DecodedGif {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 3>> globalColours;
    bool anyLocalColours = false, anyTransparency = false;
    std::vector<int> delays;                   // in 10 ms units, one a frame
    int loopCount = -1;                        // the NETSCAPE2.0 count, -1 without the extension
    std::vector<int> transparent, disposals;   // one a frame: the transparent index (-1 none), the disposal
    // Each the whole canvas as shown after that frame, one index a pixel,
    // kClear where no frame shows a pixel (transparent indices, disposals to
    // the background).
    std::vector<std::vector<uint8_t>> frames;
    static constexpr uint8_t kClear = 255;
};
DecodedGif decodeGif(const std::string& path);

// An animated WebP through libwebp's demuxer and animation decoder.
struct DecodedWebp {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, loopCount = -1, frameCount = 0;
    std::vector<int> durations;                              // ms, one a frame
    std::vector<std::vector<std::array<uint8_t, 4>>> frames;  // each the whole canvas, RGBA
};
DecodedWebp decodeWebp(const std::string& path);

// An 8-bit RGBA PNG; false when it cannot be written.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<std::array<uint8_t, 4>>& pixels);

}  // namespace flim::test
