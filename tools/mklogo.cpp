// mklogo: turns the logo's pixel art (one text line a pixel row, a hex digit
// a colour number, '.' or ' ' black) into the logo file, a memory-image file
// holding one image block. Run by the build.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/blocks.h"
#include "formats/logo.h"
#include "formats/memimage.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

namespace {

// Maps a hex digit of either case to 0-15, so 'b' gives 'b' - 'a' + 10 = 11. The -1 for other
// characters must be tested before the value is narrowed to a byte, where it would turn into 255.
int colourOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c == '.' || c == ' ') return 0;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mklogo ART.txt OUT.GFX\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        // getline removes only the '\n'; a '\r' left from a CRLF file would be refused as no
        // colour.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Dropped before anything is measured, so a '#' line adds neither height nor width. An
        // empty line is kept and becomes a black row.
        if (line.rfind("#", 0) == 0) continue;
        rows.push_back(line);
    }
    size_t width = 0;
    for (auto& r : rows) width = std::max(width, r.size());
    // A file that cannot be opened also ends here, as it yields no rows.
    if (rows.empty() || width == 0 || width > 390 || rows.size() > 350) {
        std::cerr << argv[1] << ": the art must be 1-390 pixels wide and 1-350 high\n";
        return 1;
    }

    // Short rows are black to the right edge.
    std::vector<uint8_t> pixels(width * rows.size(), 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            int c = colourOf(rows[y][x]);
            if (c < 0) {
                std::cerr << argv[1] << ":" << y + 1 << ": '" << rows[y][x] << "' is no colour\n";
                return 1;
            }
            pixels[y * width + x] = static_cast<uint8_t>(c);
        }
    int w = static_cast<int>(width), h = static_cast<int>(rows.size());
    size_t bytes = flim::blockBytes(w, h);
    // The limit is held in words of two bytes, hence the doubling.
    if (bytes > 2 * flim::kLogoWords) {
        std::cerr << argv[1] << ": a " << w << "x" << h << " block takes " << bytes << " bytes, more than the "
                  << 2 * flim::kLogoWords << " the logo may have\n";
        return 1;
    }
    // Reserves the header's space as zeros, which the header bytes then overwrite; the block is
    // appended behind it. The length field counts the block alone, without the header.
    std::vector<uint8_t> file(flim::kMemoryImageHeader);
    flim::MemoryImageHeader header;
    header.length = static_cast<uint16_t>(bytes);
    auto head = flim::memoryImageHeaderBytes(header);
    std::copy(head.begin(), head.end(), file.begin());
    std::vector<uint8_t> block = flim::packBlock(pixels, w, h);
    file.insert(file.end(), block.begin(), block.end());
    try {
        flim::dos::replaceWhole(argv[2], file.data(), file.size());
    } catch (const flim::FatalError& e) {
        std::cerr << argv[2] << ": " << e.message() << "\n";
        return 1;
    }
    return 0;
}
