// The 16 colours of the adapter's standard palette as red, green, blue: the
// one table every picture for people is made with (hosts' screens, PNG and
// PPM files). No libraries, so that the browser host has it too.
#pragma once
#include <array>
#include <cstdint>

namespace flim {

extern const std::array<std::array<uint8_t, 3>, 16> kPaletteRGB;

}  // namespace flim
