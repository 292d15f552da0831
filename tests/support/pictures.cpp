/*
 * Builds, reads and compares pictures held as one colour number a pixel, row after row. Expected
 * pages are made by laying text or boxes over a copy, then compared with what the machine shows.
 * Reading text goes the other way: each 8x8 cell is tried against the font until a glyph fits, and
 * both directions rest on glyphPixel. The block functions pack and unpack four bit planes a row.
 * Coordinates are not clipped, so callers keep them inside the page or block.
 */
#include "tests/support/pictures.h"

#include <fstream>
#include <iterator>

#include "pictures/png.h"
#include "platform/font.h"

namespace flim::test {

namespace {

// Turns an index into a page back into a position: on a page 640 wide, 1290 becomes (10,2).
std::string at(int i) { return "(" + std::to_string(i % kScreenWidth) + "," + std::to_string(i / kScreenWidth) + ")"; }

// Whether the 8x8 cell at (x, y) shows the glyph in white, with black
// around its strokes when onBlack (else anything but white).
bool cellShows(const uint8_t* page, int x, int y, uint8_t code, bool onBlack) {
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            bool set = glyphPixel(code, c, r);
            uint8_t p = page[(y + r) * kScreenWidth + x + c];
            // White must appear exactly where the glyph has strokes, so one stray white pixel
            // rules the glyph out. Without onBlack the other pixels may have any colour but 15.
            if (set != (p == 15) || (onBlack && !set && p != 0)) return false;
        }
    return true;
}

std::string glyphsAt(const uint8_t* page, int x, int y, int n, bool onBlack) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        char found = '?';
        // Tries the printable codes from the space up and stops at the first fit. A cell that
        // really shows a question mark reads the same as one that fits nothing.
        for (int code = 32; code < 127 && found == '?'; ++code)
            if (cellShows(page, x + 8 * i, y, static_cast<uint8_t>(code), onBlack)) found = static_cast<char>(code);
        s += found;
    }
    return s;
}

}  // namespace

Page pageOf(const Machine& pc, int page) {
    const uint8_t* p = pc.pagePixels(page);
    return Page(p, p + kPagePixels);
}

void fillRect(Page& page, int x1, int y1, int x2, int y2, int colour) {
    // Both ends are included, so equal corners set one pixel, and a second corner left of or above
    // the first sets none.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) page[y * kScreenWidth + x] = static_cast<uint8_t>(colour);
}

std::string firstDifference(const Page& seen, const Page& wanted) {
    for (int i = 0; i < kPagePixels; ++i)
        if (seen[i] != wanted[i])
            return at(i) + " is " + std::to_string(seen[i]) + ", wanted " + std::to_string(wanted[i]);
    return "";
}

::testing::AssertionResult samePage(const Page& seen, const Page& want) {
    int differ = 0;
    std::string first;
    // The count goes up just on a mismatch, because && skips it for equal pixels. Every difference
    // is counted, but the message names no more than five.
    for (int i = 0; i < kPagePixels; ++i)
        if (seen[i] != want[i] && ++differ <= 5)
            first += " " + at(i) + " is " + std::to_string(seen[i]) + " not " + std::to_string(want[i]) + ";";
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ:" << first;
}

// The leftmost column is the high bit: a row byte of 0x18 sets columns 3 and 4.
bool glyphPixel(uint8_t code, int x, int y) { return kFont8x8[code][static_cast<size_t>(y)] & (0x80 >> x); }

Page withLabel(Page page, int x, int y, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (glyphPixel(static_cast<uint8_t>(text[i]), c, r))
                    page[static_cast<size_t>((y + r) * kScreenWidth + x + 8 * static_cast<int>(i) + c)] = 15;
    return page;
}

Page withMessageBox(Page page, int left, int right, int textX, std::string_view text) {
    for (int y = 164; y <= 186; ++y)
        for (int x = left; x <= right; ++x) {
            bool rim = x == left || x == right || y == 164 || y == 186;
            page[static_cast<size_t>(y * kScreenWidth + x)] = rim ? 15 : 9;
        }
    // The text goes on after the fill, which would otherwise cover it. Its rows, 171 to 178, lie
    // inside the rim.
    return withLabel(std::move(page), textX, 171, text);
}

::testing::AssertionResult showsText(const uint8_t* page, int x, int y, std::string_view text, int background) {
    // Stops at the first wrong pixel and names it; an empty text succeeds without looking at the
    // page.
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                int px = x + 8 * static_cast<int>(i) + c, py = y + r;
                int wanted = glyphPixel(static_cast<uint8_t>(text[i]), c, r) ? 15 : background;
                int seen = page[py * kScreenWidth + px];
                if (seen != wanted)
                    return ::testing::AssertionFailure() << "\"" << text << "\": '" << text[i] << "' (code "
                                                         << int(static_cast<uint8_t>(text[i])) << ") pixel (" << px
                                                         << "," << py << ") is " << seen << ", wanted " << wanted;
            }
    return ::testing::AssertionSuccess();
}

std::string textAt(const uint8_t* page, int x, int y, int n) { return glyphsAt(page, x, y, n, true); }

std::string gridTextAt(const uint8_t* page, int row, int column, int n) {
    // Row 2, column 3 starts at pixel (16, 8).
    return textAt(page, 8 * (column - 1), 8 * (row - 1), n);
}

std::string gridTextAt(const Page& page, int row, int column, int n) { return gridTextAt(page.data(), row, column, n); }

std::string labelAt(const uint8_t* page, int x, int y, int n) { return glyphsAt(page, x, y, n, false); }

Page readShot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Skips the single whitespace character after the maximum value. Left in, it would shift every
    // colour byte by one.
    in.get();
    Page page;
    if (magic != "P6" || w != kScreenWidth || h != kScreenHeight) return page;
    std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(in)), {});
    // The bound drops an incomplete triple at the end of the data.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        int colour = -1;
        for (int c = 0; c < 16; ++c)
            if (kPaletteRGB[c][0] == rgb[i] && kPaletteRGB[c][1] == rgb[i + 1] && kPaletteRGB[c][2] == rgb[i + 2])
                colour = c;
        // A colour outside the palette is still -1 here and is stored as 255, so it differs from
        // all 16 real colours.
        page.push_back(static_cast<uint8_t>(colour));
    }
    return page;
}

std::vector<uint8_t> encodeBlock(int width, int height, const std::function<int(int, int)>& colour) {
    int row = (width + 7) / 8;
    // Each plane of a row is rounded up to whole bytes: 9 by 2 pixels need 2 bytes a plane, so 4 +
    // 4 * 2 * 2 = 20 bytes. They start at zero because the loop below just sets bits.
    std::vector<uint8_t> b(4 + 4 * static_cast<size_t>(row * height), 0);
    b[0] = static_cast<uint8_t>(width), b[1] = static_cast<uint8_t>(width >> 8);
    b[2] = static_cast<uint8_t>(height), b[3] = static_cast<uint8_t>(height >> 8);
    // In that 9 by 2 block, plane 2 of pixel (8, 1) lands in byte 4 + (1 * 4 + 2) * 2 + 1 = 17, at
    // bit 0x80.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int plane = 0; plane < 4; ++plane)
                if (colour(x, y) >> plane & 1)
                    b[4 + static_cast<size_t>((y * 4 + plane) * row + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return b;
}

int blockWidth(const uint8_t* block) { return block[0] | block[1] << 8; }
int blockHeight(const uint8_t* block) { return block[2] | block[3] << 8; }

int blockPixel(const uint8_t* block, int x, int y) {
    int rowBytes = (blockWidth(block) + 7) / 8;
    // Skips the 4 header bytes and y whole rows of four planes. Plane 0 then supplies bit 0 of the
    // colour and plane 3 bit 3.
    const uint8_t* row = block + 4 + 4 * rowBytes * y;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) colour |= (row[plane * rowBytes + x / 8] >> (7 - x % 8) & 1) << plane;
    return colour;
}

// startWord counts 16-bit words and the buffer counts bytes, so word 3 is byte 6.
const uint8_t* blockIn(const FrameArea& f) { return f.buffer.data() + 2 * f.startWord; }

}  // namespace flim::test
