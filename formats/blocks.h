// Image blocks as bytes: the 4-byte header (width, height) and the rows of
// four plane rows each, converted to and from one colour number a pixel,
// eight pixels at a time. The editor's capture and put (devices/blocks) and
// the clip converter (tools/) share this one description of the layout.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flim {

constexpr size_t kBlockHeader = 4;

// ceil(w / 8): the bytes of one plane row.
constexpr size_t blockRowBytes(int width) { return static_cast<size_t>((width + 7) / 8); }
// 4 + 4 * ceil(w / 8) * h.
constexpr size_t blockBytes(int width, int height) {
    return kBlockHeader + 4 * blockRowBytes(width) * static_cast<size_t>(height);
}

// The header of the block at startWord (0, 0 when the buffer cannot hold one).
struct BlockSize {
    int width = 0, height = 0;
};
BlockSize blockSizeAt(std::span<const uint8_t> buffer, size_t startWord);
void writeBlockHeader(uint8_t* block, int width, int height);

// Eight pixels travel as one 64-bit word whose byte k is pixel k (the
// leftmost is byte 0); that needs the bytes in little-endian order.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kLowBits = 0x0101010101010101;

// Bit `plane` of eight pixels gathered into one plane byte, pixel 0 in the
// top bit: the multiplier moves bit 8k to bit 63-k without carries.
inline uint8_t planeByte(uint64_t eight, int plane) {
    return static_cast<uint8_t>((((eight >> plane) & kLowBits) * 0x8040201008040201) >> 56);
}

// The other way: a plane byte spread over eight pixel bytes, 0 or 1 each.
inline constexpr std::array<uint64_t, 256> kSpread = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k) t[static_cast<size_t>(b)] |= static_cast<uint64_t>(b >> (7 - k) & 1) << (8 * k);
    return t;
}();

// The eight pixels of byte b of a row whose four plane rows start at planes.
inline uint64_t eightPixels(const uint8_t* planes, size_t rowBytes, size_t b) {
    return kSpread[planes[b]] | kSpread[planes[rowBytes + b]] << 1 | kSpread[planes[2 * rowBytes + b]] << 2 |
           kSpread[planes[3 * rowBytes + b]] << 3;
}

// One row of width colour numbers (0-15) into its four plane rows; the
// spare bits of the last byte are 0.
void packRow(const uint8_t* pixels, int width, uint8_t* planes);
// The four plane rows back into width colour numbers.
void unpackRow(const uint8_t* planes, int width, uint8_t* pixels);

// A whole block from width x height colour numbers, row after row.
std::vector<uint8_t> packBlock(std::span<const uint8_t> pixels, int width, int height);
// The colour numbers of the block at the start of the bytes, row after row;
// the caller has checked that the bytes hold the whole block.
std::vector<uint8_t> unpackBlock(std::span<const uint8_t> block);

}  // namespace flim
