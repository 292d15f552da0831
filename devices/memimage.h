// Memory-image files: a 7-byte header (0xFD, segment, offset, length) and a
// run of bytes copied straight out of a word buffer. Clip files and the logo
// are kept this way. The header's layout is formats/memimage.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/memimage.h"

namespace flim {

// Writes the header and length bytes of the buffer from firstByte on. A file
// of that name is replaced only once the new one is complete.
void writeMemoryImage(const std::string& name, std::span<const uint8_t> buffer, size_t firstByte, size_t length);
// Reads the data into the buffer from firstByte on; the rest of the buffer
// keeps its bytes. A file shorter than its header or its length, or longer
// than the room in the buffer, is "Bad file mode" and nothing is written.
// Returns the number of bytes read.
size_t readMemoryImage(const std::string& name, std::span<uint8_t> buffer, size_t firstByte);

}  // namespace flim
