// The adapter's 8x8 character set in the code page 437 layout: one byte a
// pixel row, top row first, bit 7 the leftmost pixel. Used by the text grid.
#pragma once
#include <array>
#include <cstdint>

namespace flim {

using Glyph = std::array<uint8_t, 8>;
extern const std::array<Glyph, 256> kFont8x8;

}  // namespace flim
