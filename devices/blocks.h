// Image blocks: screen rectangles packed in the adapter's planar layout into
// buffers of 16-bit words (the same bytes go into clip and logo files), and
// put back with a put action. Used by labels, frames, thumbnails, playback.
// The layout itself is formats/blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "devices/context.h"
#include "formats/blocks.h"

namespace flim {

// A buffer of 16-bit words kept as its bytes in memory order (words are
// little-endian), which is the order files hold them in.
struct WordBuffer {
    explicit WordBuffer(size_t wordCount) : bytes(2 * wordCount, 0) {}
    std::vector<uint8_t> bytes;
    size_t words() const { return bytes.size() / 2; }
    operator std::span<uint8_t>() { return bytes; }
};

// How putBlock combines the block's colour b with the screen's s: the codes
// of the adapter's put actions.
enum class PutAction : uint8_t { Or = 0, And = 1, Invert = 2, Replace = 3, Xor = 4 };

// Fails with "Illegal function call" when the block does not fit the buffer
// from startWord on; nothing is written then.
void captureBlock(DeviceContext& d, int x1, int y1, int x2, int y2, std::span<uint8_t> buffer, size_t startWord);
// Fails with "Illegal function call" when the block does not lie on the
// screen at (x, y) or claims more data than the buffer holds.
void putBlock(DeviceContext& d, int x, int y, std::span<const uint8_t> buffer, size_t startWord, PutAction action);

}  // namespace flim
