// mklogo: turns the logo's pixel art (one text line a pixel row, a hex digit
// a colour number, '.' or ' ' black) into the logo file, a memory-image file
// holding one image block; with --icon, into the desktop icon of a size, an
// indexed PNG of the piece of film at the art's left. Run by the build.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "formats/blocks.h"
#include "formats/logo.h"
#include "formats/memimage.h"
#include "pictures/indexed_image.h"
#include "pictures/png.h"
#include "platform/regular_file.h"

namespace {

int colourOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c == '.' || c == ' ') return 0;
    return -1;
}

// The art as colour numbers, or nothing after saying why on stderr.
std::optional<flim::IndexedImage> readArt(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#", 0) == 0) continue;
        rows.push_back(line);
    }
    size_t width = 0;
    for (auto& r : rows) width = std::max(width, r.size());
    if (rows.empty() || width == 0 || width > 390 || rows.size() > 350) {
        std::cerr << path << ": the art must be 1-390 pixels wide and 1-350 high\n";
        return std::nullopt;
    }
    // Short rows are black to the right edge.
    flim::IndexedImage art{static_cast<int>(width), static_cast<int>(rows.size()),
                           std::vector<uint8_t>(width * rows.size(), 0)};
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            int c = colourOf(rows[y][x]);
            if (c < 0) {
                std::cerr << path << ":" << y + 1 << ": '" << rows[y][x] << "' is no colour\n";
                return std::nullopt;
            }
            art.pixels[y * width + x] = static_cast<uint8_t>(c);
        }
    return art;
}

int writeLogo(const flim::IndexedImage& art, const char* artPath, const char* out) {
    size_t bytes = flim::blockBytes(art.width, art.height);
    if (bytes > 2 * flim::kLogoWords) {
        std::cerr << artPath << ": a " << art.width << "x" << art.height << " block takes " << bytes
                  << " bytes, more than the " << 2 * flim::kLogoWords << " the logo may have\n";
        return 1;
    }
    std::vector<uint8_t> file(flim::kMemoryImageHeader);
    flim::MemoryImageHeader header;
    header.length = static_cast<uint16_t>(bytes);
    auto head = flim::memoryImageHeaderBytes(header);
    std::copy(head.begin(), head.end(), file.begin());
    std::vector<uint8_t> block = flim::packBlock(art.pixels, art.width, art.height);
    file.insert(file.end(), block.begin(), block.end());
    // A host path, written as a whole; the build makes it again from the art.
    const flim::Placed placed = flim::placeWholeFile(out, file.data(), file.size(), flim::newFileMode(),
                                                     flim::Placing::Replace, flim::Durability::Unsynced);
    if (placed.outcome != flim::PlaceOutcome::Placed) {
        std::cerr << out << ": " << std::strerror(placed.error ? placed.error : EEXIST) << "\n";
        return 1;
    }
    return 0;
}

// The icon: what is not black in the art's left square (the piece of film),
// enlarged by the largest whole factor that leaves a margin, centred on black.
int writeIcon(const flim::IndexedImage& art, int size, const char* out) {
    const int side = std::min(art.width, art.height);
    int x1 = side, y1 = side, x2 = -1, y2 = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (art.pixels[y * art.width + x] != 0) {
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
            }
    if (x2 < 0) {
        std::cerr << "the art's left square is all black: no icon\n";
        return 1;
    }
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    const int room = size - 2 * std::max(1, size / 16);
    const int scale = std::max(1, room / std::max(w, h));
    if (w * scale > size || h * scale > size) {
        std::cerr << "a " << size << "-pixel icon cannot hold the " << w << "x" << h << " piece of film\n";
        return 1;
    }
    const int left = (size - w * scale) / 2, top = (size - h * scale) / 2;
    std::vector<uint8_t> icon(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x)
            icon[(top + y) * size + left + x] = art.pixels[(y1 + y / scale) * art.width + x1 + x / scale];
    if (!flim::writePicture(out, icon.data(), size, size)) {
        std::cerr << out << ": cannot be written\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--icon") {
        const int size = std::atoi(argv[2]);
        if (size < 16 || size > 1024) {
            std::cerr << "mklogo: an icon is 16 to 1024 pixels\n";
            return 2;
        }
        std::optional<flim::IndexedImage> art = readArt(argv[3]);
        return art ? writeIcon(*art, size, argv[4]) : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: mklogo ART.txt OUT.GFX\n       mklogo --icon SIZE ART.txt OUT.png\n";
        return 2;
    }
    std::optional<flim::IndexedImage> art = readArt(argv[1]);
    return art ? writeLogo(*art, argv[1], argv[2]) : 1;
}
