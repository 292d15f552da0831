/*
 * Converts image blocks between their stored form, a header and rows split into four bit planes,
 * and flat arrays of one colour number a pixel. The whole-block functions deal with the header and
 * step through the rows; the row functions do the bit work. Buffer lengths are the caller's duty,
 * apart from the test made before a header is read.
 */
#include "formats/blocks.h"

#include <cstring>

namespace flim {

BlockSize blockSizeAt(std::span<const uint8_t> buffer, size_t startWord) {
    // A word is two bytes, so word 1376 is byte 2752.
    size_t start = 2 * startWord;
    // Testing start against the size first keeps the unsigned subtraction from wrapping.
    if (start > buffer.size() || buffer.size() - start < kBlockHeader) return {};
    const uint8_t* b = buffer.data() + start;
    // Both fields have the low byte first: 48, 0, 47, 0 reads as 48x47.
    return {b[0] | b[1] << 8, b[2] | b[3] << 8};
}

void writeBlockHeader(uint8_t* block, int width, int height) {
    block[0] = static_cast<uint8_t>(width);
    block[1] = static_cast<uint8_t>(width >> 8);
    block[2] = static_cast<uint8_t>(height);
    block[3] = static_cast<uint8_t>(height >> 8);
}

void packRow(const uint8_t* pixels, int width, uint8_t* planes) {
    const size_t rowBytes = blockRowBytes(width);
    const size_t full = static_cast<size_t>(width) / 8, rest = static_cast<size_t>(width) % 8;
    // Byte b of each plane holds the same eight pixels, and the planes lie rowBytes apart, 7 bytes
    // for a width of 50.
    auto put = [&](size_t b, uint64_t eight) {
        for (int plane = 0; plane < 4; ++plane)
            planes[static_cast<size_t>(plane) * rowBytes + b] = planeByte(eight, plane);
    };
    for (size_t b = 0; b < full; ++b) {
        uint64_t eight;
        std::memcpy(&eight, pixels + 8 * b, 8);
        put(b, eight);
    }
    if (rest > 0) {
        // Starts at zero so that the pixels past the row's end give 0 bits.
        uint64_t eight = 0;
        std::memcpy(&eight, pixels + 8 * full, rest);
        put(full, eight);
    }
}

void unpackRow(const uint8_t* planes, int width, uint8_t* pixels) {
    const size_t rowBytes = blockRowBytes(width);
    const size_t full = static_cast<size_t>(width) / 8, rest = static_cast<size_t>(width) % 8;
    for (size_t b = 0; b < full; ++b) {
        uint64_t eight = eightPixels(planes, rowBytes, b);
        std::memcpy(pixels + 8 * b, &eight, 8);
    }
    if (rest > 0) {
        uint64_t eight = eightPixels(planes, rowBytes, full);
        // Copying rest bytes, not 8, keeps the write inside the row.
        std::memcpy(pixels + 8 * full, &eight, rest);
    }
}

std::vector<uint8_t> packBlock(std::span<const uint8_t> pixels, int width, int height) {
    std::vector<uint8_t> block(blockBytes(width, height));
    writeBlockHeader(block.data(), width, height);
    const size_t rowBytes = blockRowBytes(width);
    for (int y = 0; y < height; ++y)
        packRow(pixels.data() + static_cast<size_t>(y * width), width,
                block.data() + kBlockHeader + 4 * rowBytes * static_cast<size_t>(y));
    return block;
}

std::vector<uint8_t> unpackBlock(std::span<const uint8_t> block) {
    BlockSize size = blockSizeAt(block, 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    const size_t rowBytes = blockRowBytes(size.width);
    for (int y = 0; y < size.height; ++y)
        unpackRow(block.data() + kBlockHeader + 4 * rowBytes * static_cast<size_t>(y), size.width,
                  pixels.data() + static_cast<size_t>(y * size.width));
    return pixels;
}

}  // namespace flim
