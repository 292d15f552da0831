#include "devices/memimage.h"

#include <algorithm>
#include <vector>

#include "platform/dosfile.h"
#include "platform/errors.h"

namespace flim {

void writeMemoryImage(const std::string& name, std::span<const uint8_t> buffer, size_t firstByte, size_t length) {
    if (length > 0xFFFF || firstByte > buffer.size() || length > buffer.size() - firstByte)
        throw FatalError{DosFailure::IllegalFunctionCall};
    std::vector<uint8_t> file(kMemoryImageHeader + length);
    // Segment 0 serves: no reader looks at where the data once lay.
    file[0] = 0xFD;
    file[5] = static_cast<uint8_t>(length);
    file[6] = static_cast<uint8_t>(length >> 8);
    std::copy_n(buffer.begin() + static_cast<long>(firstByte), length, file.begin() + kMemoryImageHeader);
    dos::replaceWhole(name, file.data(), file.size());
}

size_t readMemoryImage(const std::string& name, std::span<uint8_t> buffer, size_t firstByte) {
    dos::File f = dos::openRead(name);
    uint8_t header[kMemoryImageHeader];
    if (dos::read(f, header, sizeof header) < sizeof header) throw FileError(DosFailure::BadFileMode, f.path());
    size_t length = header[5] | header[6] << 8;
    size_t room = firstByte <= buffer.size() ? buffer.size() - firstByte : 0;
    if (length > room) throw FileError(DosFailure::BadFileMode, f.path());
    std::vector<uint8_t> data(length);
    if (dos::read(f, data.data(), length) < length) throw FileError(DosFailure::BadFileMode, f.path());
    f.close();
    std::copy(data.begin(), data.end(), buffer.begin() + static_cast<long>(firstByte));
    return length;
}

}  // namespace flim
