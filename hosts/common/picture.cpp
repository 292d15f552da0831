// PNG written with stored (uncompressed) deflate blocks: a page is small and
// the files only need to be exact, so no compression library is needed.
#include "hosts/common/picture.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace flim {

// The bits of a colour number pick the channels: 1 adds blue, 2 green and 4 red at 0xAA, and 8
// adds 0x55 to all three. Colour 6 is the exception: its green is 0x55, which makes it brown.
const std::array<std::array<uint8_t, 3>, 16> kPaletteRGB = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

// CRC-32 by table, low bit first. The inversions on entry and exit cancel between calls, so an
// earlier result passed as crc is continued over more bytes.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the body alone but the CRC covers type and body, so start is taken after the
// length is written.
void chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed after a short write too; it can also fail
    // itself, when it flushes buffered bytes.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writePicture(const std::string& path, const uint8_t* pixels, int width, int height) {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppm") == 0) {
        std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        std::vector<uint8_t> out(head.begin(), head.end());
        for (int i = 0; i < width * height; ++i) {
            const auto& rgb = kPaletteRGB[pixels[i] & 15];
            out.insert(out.end(), rgb.begin(), rgb.end());
        }
        return save(path, out);
    }

    std::vector<uint8_t> raw;  // filter byte 0, then RGB, for every row
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const auto& rgb = kPaletteRGB[pixels[y * width + x] & 15];
            raw.insert(raw.end(), rgb.begin(), rgb.end());
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes: a 640x350 page has 350 * 1921 = 672350 raw bytes,
    // so ten full blocks and a last one of 17000. With pos == 0 in the test, empty data still gets
    // the one final block that a deflate stream needs.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t len = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + len >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(len));
        z.push_back(static_cast<uint8_t>(len >> 8));
        // The length is repeated as its complement, low byte first: 17000 goes out as 68 42 97 BD.
        z.push_back(static_cast<uint8_t>(~len));
        z.push_back(static_cast<uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
        pos += len;
        if (last) break;
    }
    // Adler-32 of the raw bytes, filter bytes included but not the block headers. Both sums stay
    // below 65521, so they pack into 16 bits each; put32 writes them high byte first, unlike the
    // block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return save(path, out);
}

}  // namespace flim
