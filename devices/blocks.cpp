/*
 * Copies rectangles between a page, which holds one byte per pixel, and packed blocks, whose rows
 * take 4 * rowBytes bytes after a header. Both directions read and write through the active page
 * and check the block against the buffer before changing anything, so a refused call leaves page
 * and buffer as they were. Packing goes row by row; unpacking handles eight pixels at once as one
 * 64-bit value.
 */
#include "devices/blocks.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace flim {
namespace {

[[noreturn]] void illegal() { throw FatalError{DosFailure::IllegalFunctionCall}; }

size_t roomFrom(std::span<const uint8_t> buffer, size_t startWord) {
    // startWord counts 16-bit words, hence the doubling. The comparison comes before the
    // subtraction because an unsigned difference would wrap to a huge room.
    size_t start = 2 * startWord;
    return start <= buffer.size() ? buffer.size() - start : 0;
}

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

void captureBlock(DeviceContext& d, int x1, int y1, int x2, int y2, std::span<uint8_t> buffer, size_t startWord) {
    // The corners may come in either order and both belong to the block: x from 10 to 17 is 8
    // pixels wide.
    int left = std::min(x1, x2), top = std::min(y1, y2);
    int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
    if (w > 0xFFFF || h > 0xFFFF || blockBytes(w, h) > roomFrom(buffer, startWord)) illegal();

    uint8_t* out = buffer.data() + 2 * startWord;
    writeBlockHeader(out, w, h);
    out += kBlockHeader;
    const size_t rowBytes = blockRowBytes(w);
    const uint8_t* page = d.pc.pagePixels(d.pc.activePage());
    std::vector<uint8_t> row(static_cast<size_t>(w));
    const int from = std::max(left, 0), to = std::min(left + w, kScreenWidth);
    for (int y = top; y < top + h; ++y) {
        // Pixels off the screen read as 0, so nothing outside the page is read.
        std::fill(row.begin(), row.end(), uint8_t{0});
        // With left at -3 and a width of 8, five pixels land at row offset 3 and the first three
        // stay 0. The from < to test keeps a block wholly beside the screen from giving a negative
        // length.
        if (y >= 0 && y < kScreenHeight && from < to)
            std::memcpy(row.data() + (from - left), page + y * kScreenWidth + from, static_cast<size_t>(to - from));
        packRow(row.data(), w, out);
        out += 4 * rowBytes;
    }
}

void putBlock(DeviceContext& d, int x, int y, std::span<const uint8_t> buffer, size_t startWord, PutAction action) {
    // The size can be read only once its 4 bytes are known to be there; the full data length is
    // checked after that.
    if (roomFrom(buffer, startWord) < 4) illegal();
    BlockSize size = blockSizeAt(buffer, startWord);
    int w = size.width, h = size.height;
    if (x < 0 || y < 0 || x + w - 1 >= kScreenWidth || y + h - 1 >= kScreenHeight) illegal();
    if (blockBytes(w, h) > roomFrom(buffer, startWord)) illegal();

    const uint8_t* in = buffer.data() + 2 * startWord + kBlockHeader;
    const size_t rowBytes = blockRowBytes(w);
    uint8_t* page = d.pc.drawPixels();
    // A width of 20 gives two full groups of eight and a rest of 4.
    const int fullBytes = w / 8, rest = w % 8;
    for (int r = 0; r < h; ++r) {
        uint8_t* dst = page + (y + r) * kScreenWidth + x;
        for (int b = 0; b < fullBytes; ++b) {
            uint64_t s;
            std::memcpy(&s, dst + 8 * b, 8);
            s = applyAction(s, eightPixels(in, rowBytes, static_cast<size_t>(b)), action);
            std::memcpy(dst + 8 * b, &s, 8);
        }
        if (rest > 0) {
            // The last byte of a row covers only part of eight pixels; the
            // page beyond the block is neither read nor written.
            uint64_t s = 0;
            std::memcpy(&s, dst + 8 * fullBytes, static_cast<size_t>(rest));
            s = applyAction(s, eightPixels(in, rowBytes, static_cast<size_t>(fullBytes)), action);
            std::memcpy(dst + 8 * fullBytes, &s, static_cast<size_t>(rest));
        }
        in += 4 * rowBytes;
    }
}

}  // namespace flim
