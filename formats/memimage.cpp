/*
 * Packs and unpacks the header in front of a memory image, its 16-bit fields low byte first
 * whatever the machine's own order, and judges from sizes alone whether a file can be read.
 */
#include "formats/memimage.h"

namespace flim {
namespace {

// Bytes 0x34, 0x12 give 0x1234.
uint16_t wordAt(const std::array<uint8_t, kMemoryImageHeader>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void putWord(std::array<uint8_t, kMemoryImageHeader>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

MemoryImageHeader parseMemoryImageHeader(const std::array<uint8_t, kMemoryImageHeader>& bytes) {
    return {bytes[0], wordAt(bytes, 1), wordAt(bytes, 3), wordAt(bytes, 5)};
}

std::array<uint8_t, kMemoryImageHeader> memoryImageHeaderBytes(const MemoryImageHeader& header) {
    std::array<uint8_t, kMemoryImageHeader> b{header.signature};
    putWord(b, 1, header.segment);
    putWord(b, 3, header.offset);
    putWord(b, 5, header.length);
    return b;
}

ImageRefusal memoryImageRefusal(size_t fileBytes, size_t length, size_t room) {
    if (fileBytes < kMemoryImageHeader) return ImageRefusal::ShortHeader;
    if (length > room) return ImageRefusal::LongerThanRoom;
    // The first check keeps this subtraction from wrapping below zero. Bytes beyond length are
    // accepted: 20 bytes with length 10 pass.
    if (fileBytes - kMemoryImageHeader < length) return ImageRefusal::ShortData;
    return ImageRefusal::None;
}

}  // namespace flim
