// Pictures for tests: pages as colour numbers and where two of them differ,
// the font's glyphs laid over a page or read off it, shots read back from
// PPM files, and image blocks encoded and decoded here on their own, so that
// the program's bytes are checked against the format and not against its code.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "clips/store.h"
#include "platform/machine.h"

namespace flim::test {

using Page = std::vector<uint8_t>;

// A copy of one of the machine's pages.
Page pageOf(const Machine& pc, int page);

// The first pixel where two pages differ, "(x,y) is C, wanted W"; empty when they are equal.
std::string firstDifference(const Page& seen, const Page& wanted);

// Sets the rectangle from (x1, y1) to (x2, y2), both included, to the colour.
void fillRect(Page& page, int x1, int y1, int x2, int y2, int colour);

// Equal pages, or how many pixels differ and the first few of them.
::testing::AssertionResult samePage(const Page& seen, const Page& want);

// Whether pixel (x, y) of the glyph's 8x8 cell is set.
bool glyphPixel(uint8_t code, int x, int y);

// The page with the text's glyph pixels drawn white from (x, y), everything else as it was.
Page withLabel(Page page, int x, int y, std::string_view text);

// The page with a message box over it: white rim at y 164 and 186 and at x
// left and right, blue inside, the text in white at (textX, 171).
Page withMessageBox(Page page, int left, int right, int textX, std::string_view text);

// Every glyph cell of the text from (x, y): set pixels white, the others the background.
::testing::AssertionResult showsText(const uint8_t* page, int x, int y, std::string_view text, int background);

// The characters of n white-on-black glyph cells from pixel (x, y); '?' for a cell that shows none.
std::string textAt(const uint8_t* page, int x, int y, int n);
// The same for cells of the text grid, counted from row 1 and column 1.
std::string gridTextAt(const uint8_t* page, int row, int column, int n);
std::string gridTextAt(const Page& page, int row, int column, int n);
// The characters of n white labels from (x, y) over any darker picture; '?' for a cell that shows none.
std::string labelAt(const uint8_t* page, int x, int y, int n);

// A page as colour numbers, read back from a PPM shot; empty when the file is no 640x350 PPM.
Page readShot(const std::string& path);

// An image block in the adapter's planar layout: the width and height
// words, then each row as four bit planes.
std::vector<uint8_t> encodeBlock(int width, int height, const std::function<int(int, int)>& colour);
// The width, height and pixel colours of the image block that starts at block.
int blockWidth(const uint8_t* block);
int blockHeight(const uint8_t* block);
int blockPixel(const uint8_t* block, int x, int y);
// The image block at the start of a frame area.
const uint8_t* blockIn(const FrameArea& f);

}  // namespace flim::test
