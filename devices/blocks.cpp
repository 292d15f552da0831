#include "devices/blocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/errors.h"

namespace flim {
namespace {

[[noreturn]] void illegal() { throw FatalError{"Illegal function call"}; }

size_t roomFrom(std::span<const uint8_t> buffer, size_t startWord) {
    size_t start = 2 * startWord;
    return start <= buffer.size() ? buffer.size() - start : 0;
}

// Blocks convert eight pixels at a time, as one 64-bit word whose byte k is
// pixel k; that needs the bytes in little-endian order.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kLowBits = 0x0101010101010101;

// Bit `plane` of eight pixel bytes gathered into one plane byte, pixel 0 in
// the top bit: the multiplier moves bit 8k to bit 63-k without carries.
uint8_t planeByte(uint64_t eight, int plane) {
    return static_cast<uint8_t>((((eight >> plane) & kLowBits) * 0x8040201008040201) >> 56);
}

// The other way: a plane byte spread over eight pixel bytes, 0 or 1 each.
constexpr std::array<uint64_t, 256> kSpread = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k) t[b] |= static_cast<uint64_t>(b >> (7 - k) & 1) << (8 * k);
    return t;
}();

uint64_t applyAction(uint64_t s, uint64_t b, PutAction action) {
    switch (action) {
    case PutAction::Or: return s | b;
    case PutAction::And: return s & b;
    case PutAction::Invert: return b ^ (15 * kLowBits);  // 15 - b in every byte
    case PutAction::Replace: return b;
    case PutAction::Xor: return s ^ b;
    }
    return b;
}

}  // namespace

size_t blockBytes(int width, int height) {
    return 4 + 4 * static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height);
}

BlockSize blockSizeAt(std::span<const uint8_t> buffer, size_t startWord) {
    if (roomFrom(buffer, startWord) < 4) return {};
    const uint8_t* b = buffer.data() + 2 * startWord;
    return {b[0] | b[1] << 8, b[2] | b[3] << 8};
}

void captureBlock(Devices& d, int x1, int y1, int x2, int y2, std::span<uint8_t> buffer, size_t startWord) {
    int left = std::min(x1, x2), top = std::min(y1, y2);
    int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    if (w > 0xFFFF || h > 0xFFFF || blockBytes(w, h) > roomFrom(buffer, startWord)) illegal();

    uint8_t* out = buffer.data() + 2 * startWord;
    out[0] = static_cast<uint8_t>(w);
    out[1] = static_cast<uint8_t>(w >> 8);
    out[2] = static_cast<uint8_t>(h);
    out[3] = static_cast<uint8_t>(h >> 8);
    out += 4;
    const int rowBytes = (w + 7) / 8;
    const uint8_t* page = d.pc.pagePixels(d.pc.activePage());
    // Padded with 0 to whole bytes of the planes.
    std::vector<uint8_t> row(8 * static_cast<size_t>(rowBytes));
    const int from = std::max(left, 0), to = std::min(left + w, kScreenWidth);
    for (int y = top; y < top + h; ++y) {
        // Pixels off the screen read as 0, so nothing outside the page is read.
        std::fill(row.begin(), row.end(), uint8_t{0});
        if (y >= 0 && y < kScreenHeight && from < to)
            std::memcpy(row.data() + (from - left), page + y * kScreenWidth + from, static_cast<size_t>(to - from));
        for (int b = 0; b < rowBytes; ++b) {
            uint64_t eight;
            std::memcpy(&eight, row.data() + 8 * b, 8);
            for (int plane = 0; plane < 4; ++plane) out[plane * rowBytes + b] = planeByte(eight, plane);
        }
        out += 4 * rowBytes;
    }
}

void putBlock(Devices& d, int x, int y, std::span<const uint8_t> buffer, size_t startWord, PutAction action) {
    if (roomFrom(buffer, startWord) < 4) illegal();
    BlockSize size = blockSizeAt(buffer, startWord);
    int w = size.width, h = size.height;
    if (x < 0 || y < 0 || x + w - 1 >= kScreenWidth || y + h - 1 >= kScreenHeight) illegal();
    if (blockBytes(w, h) > roomFrom(buffer, startWord)) illegal();

    const uint8_t* in = buffer.data() + 2 * startWord + 4;
    const int rowBytes = (w + 7) / 8;
    uint8_t* page = d.pc.drawPixels();
    const int fullBytes = w / 8, rest = w % 8;
    for (int r = 0; r < h; ++r) {
        uint8_t* dst = page + (y + r) * kScreenWidth + x;
        auto pixels = [&](int b) {
            return kSpread[in[b]] | kSpread[in[rowBytes + b]] << 1 | kSpread[in[2 * rowBytes + b]] << 2 |
                   kSpread[in[3 * rowBytes + b]] << 3;
        };
        for (int b = 0; b < fullBytes; ++b) {
            uint64_t s;
            std::memcpy(&s, dst + 8 * b, 8);
            s = applyAction(s, pixels(b), action);
            std::memcpy(dst + 8 * b, &s, 8);
        }
        if (rest > 0) {
            // The last byte of a row covers only part of eight pixels; the
            // page beyond the block is neither read nor written.
            uint64_t s = 0;
            std::memcpy(&s, dst + 8 * fullBytes, static_cast<size_t>(rest));
            s = applyAction(s, pixels(fullBytes), action);
            std::memcpy(dst + 8 * fullBytes, &s, static_cast<size_t>(rest));
        }
        in += 4 * rowBytes;
    }
}

}  // namespace flim
