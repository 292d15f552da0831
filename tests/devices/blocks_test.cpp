// Image blocks byte for byte: the header, the row-by-row plane layout, the
// spare bits, the put actions, and the checks that keep a capture or a put
// inside its buffer and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "devices/blocks.h"
#include "devices/display.h"
#include "platform/errors.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using Bytes = std::vector<uint8_t>;
using test::failureOf;
using test::fatalFailure;

// Captures pixel rectangles from a simulated screen into byte blocks, compares them with bytes
// worked out by hand, and puts blocks back to read the resulting pixels. The fixture starts each
// rig in graphics mode; its helpers paint known or seeded pixels and return a capture as a plain
// byte vector. The layout tests fix the format first, and the buffer and put tests then rely on
// it, since most of them make their input with a capture. Refusals are checked from both sides:
// the call must fail, and the buffer or page must still hold what it held before.
struct Screen : test::Rig {
    Screen() { enterGraphicsMode(e); }

    // Sets pixels left to right from (x, y).
    void paint(int x, int y, std::initializer_list<int> colours) {
        for (int c : colours) setPixel(e, x++, y, c);
    }
    // A reproducible picture of every colour in the rectangle.
    void noise(int x1, int y1, int x2, int y2, unsigned seed) {
        // The standard fixes the output sequence of this generator, so a given seed paints the
        // same picture in each run and on each platform.
        std::mt19937 random(seed);
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) setPixel(e, x, y, static_cast<int>(random() % 16));
    }
    // Captures through a buffer one word larger than needed and returns just the block's own
    // bytes. The corners may come in either order, which is why the sizes use absolute
    // differences, and both corners belong to the rectangle, hence the + 1. For example x 480 to
    // 527 is 48 pixels wide.
    Bytes capture(int x1, int y1, int x2, int y2) {
        int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
        WordBuffer b(blockBytes(w, h) / 2 + 1);
        captureBlock(e, x1, y1, x2, y2, b, 0);
        return Bytes(b.bytes.begin(), b.bytes.begin() + static_cast<long>(blockBytes(w, h)));
    }
};

// --- layout ------------------------------------------------------------------------

TEST(BlockLayout, OnePixelOfColour13) {
    Screen s;
    s.paint(1, 1, {13});
    // Colour 13 is binary 1101, so planes 0, 2 and 3 carry the pixel and plane 1 does not. The
    // leftmost pixel is the top bit of a byte, which gives 80 00 80 80 after the four header
    // bytes.
    EXPECT_EQ(s.capture(1, 1, 1, 1), (Bytes{1, 0, 1, 0, 0x80, 0x00, 0x80, 0x80}));
}

TEST(BlockLayout, RowsFollowEachOtherEachHoldingItsFourPlaneRows) {
    Screen s;
    s.paint(100, 50, {4, 8});   // top row: red bit, intensity bit
    s.paint(100, 51, {15, 0});  // bottom row
    // Colour 4 sets only plane 2 and stands first, so it is 0x80 in the third byte. Colour 8 sets
    // only plane 3 and stands second, so it is 0x40 in the fourth. All four plane bytes of the top
    // row come before any byte of the bottom row.
    EXPECT_EQ(s.capture(100, 50, 101, 51), (Bytes{2, 0, 2, 0,                   //
                                                  0x00, 0x00, 0x80, 0x40,        // row 0, planes 0-3
                                                  0x80, 0x80, 0x80, 0x80}));     // row 1
}

TEST(BlockLayout, NinePixelsTakeTwoBytesAPlaneRowWithTheSpareBitsZero) {
    Screen s;
    fillBox(s.e, 0, 0, 639, 349, 15);  // the pixels right of the rectangle are all set
    s.paint(200, 10, {1, 0, 0, 0, 0, 0, 0, 0, 2});
    // The ninth pixel is the top bit of the second byte in its plane row. Its colour 2 lies in
    // plane 1, hence 00 80 there. A neighbour taken along from the white surroundings would show
    // up in the low seven bits of a second byte.
    EXPECT_EQ(s.capture(200, 10, 208, 10), (Bytes{9, 0, 1, 0,       //
                                                  0x80, 0x00,       // plane 0: the first pixel
                                                  0x00, 0x80,       // plane 1: the ninth
                                                  0x00, 0x00,       // plane 2
                                                  0x00, 0x00}));    // plane 3
}

TEST(BlockLayout, SpareBitsOfEachPlaneRowAreZeroForEveryWidth) {
    for (int w : {1, 3, 7, 9, 13, 15, 17, 47, 50}) {
        SCOPED_TRACE("width " + std::to_string(w));
        Screen s;
        fillBox(s.e, 0, 0, 639, 349, 15);
        const int h = 3, rowBytes = (w + 7) / 8;
        // The left edge at x 17 is one pixel past a byte boundary, so the screen bytes cannot be
        // copied as they are; they have to be shifted into place and then masked.
        Bytes b = s.capture(17, 20, 17 + w - 1, 20 + h - 1);
        ASSERT_EQ(b.size(), 4 + 4u * rowBytes * h);
        // The mask of used bits in the last byte of a plane row. Width 50 takes 7 bytes, or 56
        // bits, so 0xFF is shifted left by 6 and the cast cuts the result to 0xC0: two pixels
        // used, six spare bits zero.
        uint8_t last = static_cast<uint8_t>(0xFF << (8 * rowBytes - w));
        // The picture is white, so all four planes hold the same bits and the 4 * h plane rows can
        // be checked alike, whatever plane they belong to.
        for (int row = 0; row < 4 * h; ++row) {
            const uint8_t* planeRow = b.data() + 4 + row * rowBytes;
            for (int i = 0; i + 1 < rowBytes; ++i) EXPECT_EQ(planeRow[i], 0xFF);
            EXPECT_EQ(planeRow[rowBytes - 1], last) << "plane row " << row;
        }
    }
}

TEST(BlockLayout, HeaderHoldsWidthAndHeightAsLittleEndianWords) {
    Screen s;
    // Width 300 does not fit in one byte: it is 0x012C, stored as 2C 01. A height of 2 leaves its
    // high byte zero.
    Bytes b = s.capture(0, 0, 299, 1);
    EXPECT_EQ(b[0], 300 & 0xFF);
    EXPECT_EQ(b[1], 300 >> 8);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(blockSizeAt(b, 0).width, 300);
    EXPECT_EQ(blockSizeAt(b, 0).height, 2);
}

TEST(BlockLayout, SizesOfTheEditorsBlocks) {
    struct Size {
        int w, h;
        size_t bytes;
    };
    // A block takes 4 header bytes plus four plane rows of whole bytes per pixel row. 50x47 gives
    // 4 + 4 * 7 * 47 = 1320, and 81x9 gives 4 + 4 * 11 * 9 = 400, because 81 pixels already need
    // an eleventh byte.
    for (Size c : {Size{48, 47, 1132}, {50, 47, 1320}, {640, 9, 2884}, {8 * 10 + 1, 9, 40 + 36 * 10}, {1, 1, 8}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(blockBytes(c.w, c.h), c.bytes);
        Screen s;
        // The buffer has exactly the computed size, so a capture that asked for even one word more
        // would be refused here.
        WordBuffer exact(c.bytes / 2);
        EXPECT_EQ(failureOf([&] { captureBlock(s.e, 0, 0, c.w - 1, c.h - 1, exact, 0); }), std::nullopt);
    }
}

TEST(BlockLayout, CornersInAnyOrderGiveTheSameBlock) {
    Screen s;
    // The noise reaches beyond the captured rectangle on all sides, so a corner that is off by one
    // brings in different pixels instead of more of the same colour.
    s.noise(470, 170, 540, 240, 1);
    Bytes ref = s.capture(480, 182, 527, 228);
    ASSERT_EQ(ref.size(), 1132u);
    EXPECT_EQ(s.capture(527, 228, 480, 182), ref);
    EXPECT_EQ(s.capture(480, 228, 527, 182), ref);
    EXPECT_EQ(s.capture(527, 182, 480, 228), ref);
}

TEST(BlockLayout, BytesDoNotDependOnWhereThePictureLies) {
    Screen s;
    std::mt19937 random(7);
    int picture[5][13];
    for (auto& row : picture)
        for (int& c : row) c = static_cast<int>(random() % 16);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) {
            // The same picture is drawn at x 3 and at x 10, which are bits 3 and 2 of their screen
            // bytes. The two captures need different shifts and must still agree byte for byte.
            setPixel(s.e, 3 + x, 100 + y, picture[y][x]);
            setPixel(s.e, 10 + x, 200 + y, picture[y][x]);
        }
    Bytes at3 = s.capture(3, 100, 15, 104);
    EXPECT_EQ(s.capture(10, 200, 22, 204), at3);

    fillBox(s.e, 0, 0, 639, 349, 0);
    putBlock(s.e, 10, 40, at3, 0, PutAction::Replace);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(readPixel(s.e, 10 + x, 40 + y), picture[y][x]) << x << "," << y;
}

TEST(BlockLayout, CaptureReadsTheActivePage) {
    Screen s;
    s.paint(0, 0, {6});
    setPages(s.e, 1, 0);
    s.paint(0, 0, {9});
    // Colour 9 from page 1 sets planes 0 and 3. Had the shown page 0 been read, its colour 6 would
    // give 00 80 80 00 instead.
    EXPECT_EQ(s.capture(0, 0, 0, 0), (Bytes{1, 0, 1, 0, 0x80, 0x00, 0x00, 0x80}));
}

TEST(BlockLayout, CaptureBeyondTheScreenReadsZeros) {
    Screen s;
    fillBox(s.e, 0, 0, 639, 349, 15);
    // Four pixels on the screen, four to the right of it.
    EXPECT_EQ(s.capture(636, 0, 643, 0), (Bytes{8, 0, 1, 0, 0xF0, 0xF0, 0xF0, 0xF0}));
    // Four to the left of it, then four on it.
    EXPECT_EQ(s.capture(-4, 5, 3, 5), (Bytes{8, 0, 1, 0, 0x0F, 0x0F, 0x0F, 0x0F}));
    // Below the bottom edge.
    EXPECT_EQ(s.capture(10, 349, 10, 351),
              (Bytes{1, 0, 3, 0, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BlockLayout, RectangleEntirelyOffTheScreenIsAllZeros) {
    Screen s;
    fillBox(s.e, 0, 0, 639, 349, 15);
    // The rectangle is 21 by 11 pixels and lies wholly above and left of the screen. The count
    // starts after the four header bytes, because those still carry the size and are not zero.
    Bytes b = s.capture(-100, -50, -80, -40);
    EXPECT_EQ(std::count(b.begin() + 4, b.end(), 0), static_cast<long>(b.size() - 4));
    b = s.capture(700, 400, 720, 420);
    EXPECT_EQ(std::count(b.begin() + 4, b.end(), 0), static_cast<long>(b.size() - 4));
}

// --- buffers -------------------------------------------------------------------------

TEST(BlockBuffer, CaptureAtAStartWordLeavesTheWordsAroundAsTheyWere) {
    Screen s;
    s.noise(0, 0, 47, 46, 3);
    WordBuffer b(1000);
    std::fill(b.bytes.begin(), b.bytes.end(), 0xAA);
    // Start word 10 is byte 20, so the 1132 bytes of the block end at byte 1152 of 2000. The 0xAA
    // bytes on either side act as guards, and their count drops if the capture strays over them.
    captureBlock(s.e, 0, 0, 47, 46, b, 10);
    EXPECT_EQ(std::count(b.bytes.begin(), b.bytes.begin() + 20, 0xAA), 20);
    EXPECT_EQ(std::count(b.bytes.begin() + 20 + 1132, b.bytes.end(), 0xAA), 2000 - 20 - 1132);
    EXPECT_EQ(Bytes(b.bytes.begin() + 20, b.bytes.begin() + 20 + 1132), s.capture(0, 0, 47, 46));
}

TEST(BlockBuffer, CaptureIntoTooSmallRoomIsIllegalAndWritesNothing) {
    struct Room {
        size_t words, startWord;
    };
    // A 48x47 block needs 566 words.
    for (Room r : {Room{565, 0}, {1000, 435}, {566, 1}, {10, 20}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(r.words) + " words from word " + std::to_string(r.startWord));
        Screen s;
        s.noise(0, 0, 47, 46, 4);
        WordBuffer b(r.words);
        std::fill(b.bytes.begin(), b.bytes.end(), 0xAA);
        EXPECT_EQ(failureOf([&] { captureBlock(s.e, 0, 0, 47, 46, b, r.startWord); }), fatalFailure(DosFailure::IllegalFunctionCall));
        // The refusal has to come before the first byte is stored; a capture that failed halfway
        // would leave part of a block in the buffer.
        EXPECT_EQ(std::count(b.bytes.begin(), b.bytes.end(), 0xAA), static_cast<long>(b.bytes.size()));
    }
}

TEST(BlockBuffer, CaptureThatJustFitsFromItsStartWordWorks) {
    Screen s;
    WordBuffer b(1000);
    // 434 + 566 = 1000, so the last word of the block is the last word of the buffer. One word
    // further on, the previous test expects a refusal.
    EXPECT_EQ(failureOf([&] { captureBlock(s.e, 0, 0, 47, 46, b, 434); }), std::nullopt);
}

TEST(BlockBuffer, HeaderClaimingMoreThanTheBufferHoldsIsRefused) {
    Screen s;
    fillBox(s.e, 0, 0, 639, 349, 5);
    auto before = s.page(0);
    struct Case {
        const char* name;
        size_t words, startWord;
        int w, h;
    };
    const Case cases[] = {
        {"48x47 in 10 words", 10, 0, 48, 47},
        {"48x47 one word short", 565, 0, 48, 47},
        {"header in the last two words", 100, 98, 48, 47},
        {"8x1 header at the very end, no data", 4, 2, 8, 1},
        {"huge header", 20, 0, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes live in a vector of their own size, so that a read past
        // the end is seen by the address sanitizer.
        std::vector<uint8_t> bytes(2 * c.words, 0xFF);
        // The header is written by hand at the start word, low byte first, since a real capture
        // would not produce a size that its buffer cannot hold.
        uint8_t* h = bytes.data() + 2 * c.startWord;
        h[0] = static_cast<uint8_t>(c.w), h[1] = static_cast<uint8_t>(c.w >> 8);
        h[2] = static_cast<uint8_t>(c.h), h[3] = static_cast<uint8_t>(c.h >> 8);
        // Any failure will do here; which one is left open. The page comparison that follows shows
        // that nothing was drawn before the failure.
        EXPECT_TRUE(failureOf([&] { putBlock(s.e, 0, 0, bytes, c.startWord, PutAction::Replace); }).has_value());
        EXPECT_EQ(s.page(0), before);
    }
}

TEST(BlockBuffer, StartWordAtOrBeyondTheEndIsRefused) {
    Screen s;
    std::vector<uint8_t> bytes(20, 0);
    bytes[0] = 1, bytes[2] = 1;
    // The buffer is 10 words long. Word 9 exists, but a header needs two words, so it is refused
    // just like the starts at or past the end. For the same starts blockSizeAt answers with width
    // 0 instead of failing.
    for (size_t start : {9u, 10u, 11u, 1000u}) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(failureOf([&] { putBlock(s.e, 0, 0, bytes, start, PutAction::Replace); }).has_value());
        EXPECT_EQ(blockSizeAt(bytes, start).width, 0);
    }
}

// --- putting ---------------------------------------------------------------------------

struct ActionCase {
    int screen, block;
    // The expected colours stand in the order of the PutAction values 0 to 4, because the test
    // uses the action number as an index into them.
    int orC, andC, invertC, replaceC, xorC;
};

// Each result follows from the four colour bits. For screen 5 (0101) and block 3 (0011): OR gives
// 7, AND 1, the inverted block 15 - 3 = 12, replace 3 and XOR 6.
const ActionCase kActionCases[] = {
    // s     b     OR  AND  15-b  b   XOR
    {5, 3, 7, 1, 12, 3, 6},
    {12, 10, 14, 8, 5, 10, 6},
    {15, 0, 15, 0, 15, 0, 15},
    {0, 15, 15, 0, 0, 15, 15},
    {9, 6, 15, 0, 9, 6, 15},
    {7, 7, 7, 7, 8, 7, 0},
    {0, 0, 0, 0, 15, 0, 0},
    {6, 15, 15, 6, 0, 15, 9},
};

TEST(PutBlock, EachActionCombinesTheColoursBitByBitInsideTheRectangleOnly) {
    for (const ActionCase& c : kActionCases)
        for (int action = 0; action <= 4; ++action) {
            const int want[] = {c.orC, c.andC, c.invertC, c.replaceC, c.xorC};
            SCOPED_TRACE("screen " + std::to_string(c.screen) + ", block " + std::to_string(c.block) + ", action " +
                         std::to_string(action));
            Screen s;
            fillBox(s.e, 0, 0, 20, 10, c.block);
            Bytes block = s.capture(0, 0, 10, 2);  // 11 wide: a partly used second byte
            fillBox(s.e, 0, 0, 639, 349, c.screen);
            // At x 13 the rectangle starts and ends inside screen bytes.
            putBlock(s.e, 13, 100, block, 0, static_cast<PutAction>(action));
            // The loop looks three columns and two rows past the rectangle on each side, so pixels
            // changed by spare bits or by whole-byte writes are found as well.
            for (int y = 98; y <= 104; ++y)
                for (int x = 10; x <= 26; ++x) {
                    bool inside = x >= 13 && x <= 23 && y >= 100 && y <= 102;
                    ASSERT_EQ(readPixel(s.e, x, y), inside ? want[action] : c.screen) << "(" << x << "," << y << ")";
                }
        }
}

TEST(PutBlock, TextPixelsWithOrOnlyAddWhite) {
    Screen s;
    s.paint(0, 0, {15, 0, 15, 0});
    Bytes text = s.capture(0, 0, 3, 0);
    s.paint(100, 100, {1, 2, 12, 14});
    // The text's white is 15, so OR turns any colour under it white, while its black is 0 and
    // leaves the colour below alone: 1 and 12 become 15, 2 and 14 stay.
    putBlock(s.e, 100, 100, text, 0, PutAction::Or);
    EXPECT_EQ(readPixel(s.e, 100, 100), 15);
    EXPECT_EQ(readPixel(s.e, 101, 100), 2);
    EXPECT_EQ(readPixel(s.e, 102, 100), 15);
    EXPECT_EQ(readPixel(s.e, 103, 100), 14);
}

TEST(PutBlock, SpareBitsInTheBlockAreIgnored) {
    Screen s;
    s.paint(0, 0, {9, 9, 9});
    Bytes block = s.capture(0, 0, 2, 0);
    for (size_t i = 4; i < block.size(); ++i) block[i] |= 0x1F;  // set bits for pixels 3..7
    fillBox(s.e, 0, 0, 639, 349, 4);
    putBlock(s.e, 50, 60, block, 0, PutAction::Replace);
    putBlock(s.e, 50, 61, block, 0, PutAction::Or);
    for (int y : {60, 61}) {
        // Replace gives the block's 9, and OR over the red background gives 4 | 9 = 13. If the
        // spare bits were used, the pixels from x 53 to 57 would change too.
        for (int x = 50; x <= 52; ++x) EXPECT_EQ(readPixel(s.e, x, y), y == 60 ? 9 : 13);
        for (int x = 53; x <= 60; ++x) EXPECT_EQ(readPixel(s.e, x, y), 4) << "(" << x << "," << y << ")";
    }
}

TEST(PutBlock, BlockFromAStartWordIsPutFromThere) {
    Screen s;
    s.paint(0, 0, {3, 11});
    WordBuffer b(40);
    std::fill(b.bytes.begin(), b.bytes.end(), 0xFF);
    // A 2x1 block takes 4 words, here words 17 to 20. The words before it are all 0xFFFF, so
    // reading the header from the wrong place would give a size far too large.
    captureBlock(s.e, 0, 0, 1, 0, b, 17);
    putBlock(s.e, 300, 200, b.bytes, 17, PutAction::Replace);
    EXPECT_EQ(readPixel(s.e, 300, 200), 3);
    EXPECT_EQ(readPixel(s.e, 301, 200), 11);
    EXPECT_EQ(readPixel(s.e, 302, 200), 0);
}

TEST(PutBlock, MustEndOnTheScreen) {
    Screen s;
    s.noise(0, 0, 47, 46, 9);
    Bytes frame = s.capture(0, 0, 47, 46);
    fillBox(s.e, 0, 0, 639, 349, 0);

    // The last place where the block fits: 592 + 48 = 640 and 303 + 47 = 350. A capture clips at
    // the edges, but a put that reaches beyond them is refused as a whole.
    EXPECT_EQ(failureOf([&] { putBlock(s.e, 592, 303, frame, 0, PutAction::Replace); }), std::nullopt);
    EXPECT_EQ(s.capture(592, 303, 639, 349), frame);

    // One column too far, one row too far, then starts just past the right and the bottom edge.
    for (auto at : {std::pair{593, 303}, {592, 304}, {640, 0}, {0, 350}}) {
        int x = at.first, y = at.second;  // not a structured binding, which clang 14 cannot capture
        SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(y));
        fillBox(s.e, 0, 0, 639, 349, 2);
        auto before = s.page(0);
        EXPECT_EQ(failureOf([&] { putBlock(s.e, x, y, frame, 0, PutAction::Replace); }), fatalFailure(DosFailure::IllegalFunctionCall));
        EXPECT_EQ(s.page(0), before) << "something was drawn";
    }
}

TEST(PutBlock, GoesToTheActivePage) {
    Screen s;
    s.paint(0, 0, {12});
    Bytes dot = s.capture(0, 0, 0, 0);
    // The dot was painted and captured on page 0. Now page 1 is drawn on while page 0 stays shown,
    // so the put must follow the active page and leave the visible one alone.
    setPages(s.e, 1, 0);
    putBlock(s.e, 5, 5, dot, 0, PutAction::Replace);
    EXPECT_EQ(s.pixel(1, 5, 5), 12);
    EXPECT_EQ(s.pixel(0, 5, 5), 0);
}

}  // namespace
}  // namespace flim
