// Memory-image files as bytes: the 7-byte header (signature, segment,
// offset, length) before a run of bytes out of a word buffer, and whether a
// file of some size can be read into some room. Used by the editor's
// memory-image files (devices/memimage), the clip layout and flimmerk-clip.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace flim {

constexpr size_t kMemoryImageHeader = 7;
constexpr uint8_t kMemoryImageSignature = 0xFD;

struct MemoryImageHeader {
    uint8_t signature = kMemoryImageSignature;
    uint16_t segment = 0, offset = 0, length = 0;
};

MemoryImageHeader parseMemoryImageHeader(const std::array<uint8_t, kMemoryImageHeader>& bytes);
std::array<uint8_t, kMemoryImageHeader> memoryImageHeaderBytes(const MemoryImageHeader& header);

// Why a file cannot be read: every reason is "Bad file mode" to the editor.
enum class ImageRefusal { None, ShortHeader, LongerThanRoom, ShortData };

// A file of fileBytes bytes whose header gives length, read into room bytes.
// A file shorter than its header is refused whatever length says.
ImageRefusal memoryImageRefusal(size_t fileBytes, size_t length, size_t room);

}  // namespace flim
