// PNG and PPM files of colour numbers, through libpng. Used by the window's
// screenshots, the script host's shot and flimmerk-clip, so every PNG the
// project writes is made the same way.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/indexed_image.h"
#include "pictures/palette.h"

namespace flim {

// An indexed PNG of width x height colour numbers: bit depth 4, the 16
// palette colours in order, no time stamp, so the bytes depend on the
// pixels alone. Colour `clear` (0 to 15; -1 none) is fully transparent
// through a tRNS chunk, every other colour opaque.
std::vector<uint8_t> indexedPng(const uint8_t* pixels, int width, int height, int clear = -1);
inline std::vector<uint8_t> indexedPng(const IndexedImage& image, int clear = -1) {
    return indexedPng(image.pixels.data(), image.width, image.height, clear);
}

// An RGB PNG of width x height pixels of three bytes (red, green, blue),
// 8 bits a channel, no time stamp: a picture in more than the 16 colours
// (a scaled one).
std::vector<uint8_t> rgbPng(const uint8_t* rgb, int width, int height);
bool writeRgbPicture(const std::string& path, const uint8_t* rgb, int width, int height);

// Writes a page (one colour number a pixel) as an indexed PNG, or as a
// binary PPM when the name ends in ".ppm". Returns false when the file
// cannot be written.
bool writePicture(const std::string& path, const uint8_t* pixels, int width, int height);

}  // namespace flim
