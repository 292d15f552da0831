/*
 * Turns a slice of a byte buffer into a headed file and back. The slice's length travels in a
 * 16-bit header field, so the writer refuses a longer one before it touches the disk.
 */
#include "devices/memimage.h"

#include <algorithm>
#include <vector>

#include "platform/dosfile.h"
#include "platform/errors.h"

namespace flim {

void writeMemoryImage(const std::string& name, std::span<const uint8_t> buffer, size_t firstByte, size_t length) {
    // firstByte is compared first, so the unsigned subtraction cannot wrap.
    if (length > 0xFFFF || firstByte > buffer.size() || length > buffer.size() - firstByte)
        throw FatalError{DosFailure::IllegalFunctionCall};
    // Segment 0 serves: no reader looks at where the data once lay.
    MemoryImageHeader header;
    header.length = static_cast<uint16_t>(length);
    auto head = memoryImageHeaderBytes(header);
    std::vector<uint8_t> file(kMemoryImageHeader + length);
    std::copy(head.begin(), head.end(), file.begin());
    std::copy_n(buffer.begin() + static_cast<long>(firstByte), length, file.begin() + kMemoryImageHeader);
    dos::replaceWhole(name, file.data(), file.size());
}

size_t readMemoryImage(const std::string& name, std::span<uint8_t> buffer, size_t firstByte) {
    dos::File f = dos::openRead(name);
    std::array<uint8_t, kMemoryImageHeader> head{};
    size_t got = dos::read(f, head.data(), head.size());
    size_t length = parseMemoryImageHeader(head).length;
    // A start beyond the buffer's end counts as no room, where the bare subtraction would wrap to
    // a huge size.
    size_t room = firstByte <= buffer.size() ? buffer.size() - firstByte : 0;
    std::vector<uint8_t> data(got < head.size() ? 0 : length);
    got += dos::read(f, data.data(), data.size());
    f.close();
    // got is header and data together: a 100-byte image read whole gives 107.
    if (memoryImageRefusal(got, length, room) != ImageRefusal::None) throw FileError(DosFailure::BadFileMode, f.path());
    std::copy(data.begin(), data.end(), buffer.begin() + static_cast<long>(firstByte));
    return length;
}

}  // namespace flim
