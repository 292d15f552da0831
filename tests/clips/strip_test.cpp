// The frame strip: the first frames of a fresh clip and the redraw of the
// five cells and their numbers when the strip scrolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clips/strip.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "screen/layout.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using test::blockIn;
using test::firstDifference;
using test::Page;

// The colour of pixel (x, y) of the image block at the start of a frame area.
int blockPixel(const FrameArea& f, int x, int y) { return test::blockPixel(blockIn(f), x, y); }

// --- initFrames --------------------------------------------------------------------------------

TEST(InitFrames, FreshClipIsEightIdenticalDarkGreyBlocksOf50By47) {
    test::WorkDir dir;
    dir.addLogo();
    test::Rig rig;
    rig.enterEditorMode();
    drawEditorScreen(rig.e);
    initFrames(rig.e);
    FrameArea first = frameAreaOf(rig.e, 0, 0);
    ASSERT_EQ(test::blockWidth(blockIn(first)), 50);
    ASSERT_EQ(test::blockHeight(blockIn(first)), 47);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(blockPixel(first, x, y), 8) << x << "," << y;
    for (int j = 1; j < 8; ++j) {
        FrameArea f = frameAreaOf(rig.e, 0, j);
        EXPECT_EQ(f.startWord, static_cast<size_t>(j) * 1376);
        EXPECT_TRUE(std::equal(first.buffer.begin(), first.buffer.begin() + 1320,
                               f.buffer.begin() + static_cast<long>(2 * f.startWord)))
            << "frame " << j;
    }
}

TEST(InitFrames, CapturesExactlyTheFirstStripCellWithoutTouchingPagesOrPointer) {
    test::Rig rig;
    rig.enterEditorMode();
    fillBox(rig.e, 570, 15, 640, 80, 4);
    fillBox(rig.e, 580, 23, 629, 69, 8);
    setPixel(rig.e, 580, 23, 1);
    setPixel(rig.e, 629, 69, 2);
    setPixel(rig.e, 600, 40, 3);
    // A second cell differs: it is not looked at.
    fillBox(rig.e, 580, 76, 629, 122, 5);
    int level = rig.pc.pointerLevel();
    Page before = rig.page(0);
    initFrames(rig.e);
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE("frame " + std::to_string(j));
        FrameArea f = frameAreaOf(rig.e, 0, j);
        EXPECT_EQ(test::blockWidth(blockIn(f)), 50);
        EXPECT_EQ(test::blockHeight(blockIn(f)), 47);
        EXPECT_EQ(blockPixel(f, 0, 0), 1);
        EXPECT_EQ(blockPixel(f, 49, 46), 2);
        EXPECT_EQ(blockPixel(f, 20, 17), 3);
        EXPECT_EQ(blockPixel(f, 1, 0), 8);
        EXPECT_EQ(blockPixel(f, 48, 46), 8);
    }
    EXPECT_EQ(rig.pc.activePage(), 0);
    EXPECT_EQ(rig.pc.visiblePage(), 0);
    EXPECT_EQ(rig.pc.pointerLevel(), level);
    EXPECT_TRUE(rig.page(0) == before);
}

// --- scrollStrip -------------------------------------------------------------------------------

// Frame j is a solid block of colour j + 1: 50 wide for even j, 48 for odd j.
void fillFrames(test::Rig& rig) {
    for (int j = 0; j < 8; ++j) {
        int width = j % 2 == 0 ? 50 : 48;
        setPages(rig.e, 1, 0);
        fillBox(rig.e, 0, 100, width - 1, 146, j + 1);
        FrameArea f = frameAreaOf(rig.e, 0, j);
        captureBlock(rig.e, 0, 100, width - 1, 146, f.buffer, f.startWord);
        setPages(rig.e, 0, 0);
    }
}

// The strip region after a redraw at offset: the cells show frames offset to
// offset + 4, the label column (547,42)-(568,312) is cleared and carries
// " N" labels; everything else is as it was.
Page expectedStrip(Page page, int offset) {
    auto at = [&](int x, int y) -> uint8_t& { return page[static_cast<size_t>(y * kScreenWidth + x)]; };
    for (int y = 42; y <= 312; ++y)
        for (int x = 547; x <= 568; ++x) at(x, y) = 0;
    for (int k = 0; k < 5; ++k) {
        int j = offset + k, width = j % 2 == 0 ? 50 : 48;
        for (int y = 23 + 53 * k; y <= 69 + 53 * k; ++y)
            for (int x = 580; x < 580 + width; ++x) at(x, y) = static_cast<uint8_t>(j + 1);
        page = test::withLabel(std::move(page), 545, 42 + 53 * k, " " + std::to_string(j + 1));
    }
    return page;
}

TEST(ScrollStrip, ClampsTheOffsetAndRedrawsCellsAndNumbersEveryTime) {
    struct Case {
        float offset, direction, expected;
    };
    const Case cases[] = {
        {0, +1, 1}, {1, +1, 2}, {2, +1, 3}, {3, +1, 3},   // down, stopping at 3
        {3, -1, 2}, {2, -1, 1}, {1, -1, 0}, {0, -1, 0},   // up, stopping at 0
        {2, 0, 2},  {2, 0.5f, 2}, {1, 2, 1}, {1, -2, 1},  // anything else only redraws
        {3, 0, 3},  {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " direction " + std::to_string(c.direction));
        test::Rig rig;
        rig.enterEditorMode();
        fillFrames(rig);
        // Damage all around the strip so that every pixel the redraw owes shows.
        fillBox(rig.e, 540, 15, 639, 320, 4);
        showPointer(rig.e);
        int level = rig.pc.pointerLevel();
        rig.e.vars.stripOffset = c.offset;
        Page before = rig.page(0);

        scrollStrip(rig.e, c.direction);
        EXPECT_EQ(rig.e.vars.stripOffset, c.expected);
        EXPECT_EQ(firstDifference(rig.page(0), expectedStrip(before, static_cast<int>(c.expected))), "");
        // Page 1 kept showing the old picture while page 0 was rebuilt.
        EXPECT_EQ(firstDifference(rig.page(1), before), "");
        EXPECT_EQ(rig.pc.activePage(), 0);
        EXPECT_EQ(rig.pc.visiblePage(), 0);
        EXPECT_EQ(rig.e.vars.activePage, 0);
        EXPECT_EQ(rig.e.vars.visiblePage, 0);
        EXPECT_EQ(rig.pc.pointerLevel(), level);
    }
}

TEST(ScrollStrip, AtOffset3ShowsFrames4To8NumberedThatWay) {
    test::Rig rig;
    rig.enterEditorMode();
    fillFrames(rig);
    rig.e.vars.stripOffset = 3;
    scrollStrip(rig.e, 0);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("cell " + std::to_string(k));
        int frame = 3 + k;
        EXPECT_EQ(rig.pixel(0, 580, 23 + 53 * k), frame + 1);
        EXPECT_EQ(rig.pixel(0, 627, 69 + 53 * k), frame + 1);
        // Odd frames are 48 wide: the cell's two right columns are left alone.
        EXPECT_EQ(rig.pixel(0, 629, 69 + 53 * k), frame % 2 == 0 ? frame + 1 : 0);
        // " 4" to " 8": the digit's glyph in the second cell of the label.
        const std::string digit(1, static_cast<char>('1' + frame));
        ASSERT_TRUE(test::showsText(rig.pc.pagePixels(0), 553, 42 + 53 * k, digit, 0));
    }
}

}  // namespace
}  // namespace flim
