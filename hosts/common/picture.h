// Pictures of a page for people and tests: the palette's RGB values and
// PNG / PPM files of a 640x350 page. Used by both hosts and the tools.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace flim {

// The standard 16-colour palette, as red, green, blue.
extern const std::array<std::array<uint8_t, 3>, 16> kPaletteRGB;

// Writes a page (one colour number a pixel) as an RGB PNG, or as a binary
// PPM when the name ends in ".ppm". Returns false when the file cannot be
// written.
bool writePicture(const std::string& path, const uint8_t* pixels, int width, int height);

}  // namespace flim
