// Painting the edit grid and the viewer, taking colours from the palette and
// storing the viewer into a frame of the strip: the handlers called on the
// editor right after start-up, and the command loop for the button order.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clips/strip.h"
#include "editing/paint.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim::paint_test {
namespace {

using test::fillRect;
using test::Page;
using test::samePage;

// The editor as start-up leaves it, with the pointer and buttons the
// handlers read set by hand.
struct Editing : test::EditorAfterStartUp {
    void pointer(int x, int y, bool left, bool right) {
        e().vars.pointerX = static_cast<float>(x);
        e().vars.pointerY = static_cast<float>(y);
        e().vars.leftDown = left ? 1.0f : 0.0f;
        e().vars.rightDown = right ? 1.0f : 0.0f;
    }
};

// The whole editor from the start until the script ends, past the title at once.
struct EditorRun : test::EditorRun {
    explicit EditorRun(const std::string& script) : test::EditorRun("key Shift\n" + script) {}
};

int viewerPattern(int x, int y) { return (3 * x + 5 * y) % 16; }

std::vector<uint8_t> frameBytes(Editor& e, int frame, size_t n) {
    FrameArea f = frameAreaOf(e, 0, frame);
    auto begin = f.buffer.begin() + static_cast<long>(2 * f.startWord);
    return std::vector<uint8_t>(begin, begin + static_cast<long>(n));
}

// --- the grid ------------------------------------------------------------------------

struct GridHit {
    const char* name;
    int x, y;
    int column, row;  // -1: no cell
};

// Vertical grid lines belong to the cell on their left, horizontal ones to
// the cell below; the outer lines x 68, x 452, y 25 and the row y 306 under
// the last cells answer to nothing.
const GridHit kGridHits[] = {
    {"first cell, top left pixel", 69, 26, 0, 0},
    {"first cell, bottom right pixel", 75, 30, 0, 0},
    {"vertical line right of column 0", 76, 28, 0, 0},
    {"first pixel of column 1", 77, 28, 1, 0},
    {"horizontal line under row 0", 70, 31, 0, 1},
    {"crossing of lines", 100, 103, 3, 13},
    {"last cell", 451, 305, 47, 46},
    {"line right of column 46", 444, 200, 46, 29},
    {"row 45 ends at 300", 200, 300, 16, 45},
    {"row 46 starts at 301", 200, 301, 16, 46},
    {"left outer line", 68, 26, -1, -1},
    {"top outer line", 69, 25, -1, -1},
    {"right outer line", 452, 100, -1, -1},
    {"row under the last cells", 100, 306, -1, -1},
    {"panel left of the grid", 66, 100, -1, -1},
};

// The two buttons, each with its handler, its colour and its swatch; the
// other button's colour must stay as start-up left it.
struct Hand {
    const char* name;
    bool left;
    void (*handler)(ClipContext&);
    float SharedVars::*colour;
    float SharedVars::*other;
    Box swatch;
};
void PrintTo(const Hand& h, std::ostream* out) { *out << h.name; }

const Hand kHands[] = {
    {"Left", true, leftButtonHandler, &SharedVars::leftColor, &SharedVars::rightColor, {461, 51, 499, 79}},
    {"Right", false, rightButtonHandler, &SharedVars::rightColor, &SharedVars::leftColor, {506, 51, 545, 79}},
};

class EachButton : public ::testing::TestWithParam<Hand> {};
INSTANTIATE_TEST_SUITE_P(Buttons, EachButton, ::testing::ValuesIn(kHands),
                         [](const ::testing::TestParamInfo<Hand>& row) { return std::string(row.param.name); });

TEST_P(EachButton, PaintsTheCellUnderThePointerAndItsViewerPixelInItsColour) {
    const Hand& h = GetParam();
    for (const GridHit& hit : kGridHits) {
        SCOPED_TRACE(hit.name);
        Editing ed;
        ed.e().vars.*h.colour = 12;
        const float other = ed.e().vars.*h.other;
        Page want = ed.page(0);
        if (hit.column >= 0) {
            fillRect(want, 69 + 8 * hit.column, 26 + 6 * hit.row, 75 + 8 * hit.column, 30 + 6 * hit.row, 12);
            want[(182 + hit.row) * kScreenWidth + 480 + hit.column] = 12;
        }
        ed.pointer(hit.x, hit.y, h.left, !h.left);
        h.handler(ed.e());
        EXPECT_TRUE(samePage(ed.page(0), want));
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        EXPECT_EQ(ed.e().vars.*h.colour, 12);
        EXPECT_EQ(ed.e().vars.*h.other, other);
    }
}

struct Buttons {
    const char* name;
    bool left, right;
    int colour;
};

// Start-up leaves leftColor 1 and rightColor 0 behind two black swatches;
// with both buttons held the right handler runs second and wins.
TEST(CommandLoop, BothButtonsOnACellLeaveTheRightColour) {
    const Buttons rows[] = {
        {"left alone paints 1", true, false, 1},
        {"right alone paints 0", false, true, 0},
        {"both paint 0", true, true, 0},
    };
    for (const Buttons& b : rows) {
        SCOPED_TRACE(b.name);
        std::string script = "wait 100\nmove 150 100\n";
        if (b.left) script += "down left\n";
        if (b.right) script += "down right\n";
        script += "wait 50\nup left\nup right\nwait 50\n";
        EditorRun run(script);
        ASSERT_FALSE(run.exitStatus);
        // Cell (10, 12) and viewer pixel (490, 194).
        for (int y = 98; y <= 102; ++y)
            for (int x = 149; x <= 155; ++x) ASSERT_EQ(+run.rig.visiblePixel(x, y), b.colour) << x << "," << y;
        EXPECT_EQ(+run.rig.visiblePixel(490, 194), b.colour);
        EXPECT_EQ(+run.rig.visiblePixel(148, 100), 8) << "grid line";
        EXPECT_EQ(+run.rig.visiblePixel(491, 194), 7) << "next viewer pixel";
    }
}

TEST(StartUp, SwatchesAreBlackWhileTheColoursAreOneAndZero) {
    Editing ed;
    EXPECT_EQ(ed.e().vars.leftColor, 1);
    EXPECT_EQ(ed.e().vars.rightColor, 0);
    for (int y = 51; y <= 79; ++y) {
        for (int x = 461; x <= 499; ++x) ASSERT_EQ(+ed.rig.pixel(0, x, y), 0) << x << "," << y;
        for (int x = 506; x <= 545; ++x) ASSERT_EQ(+ed.rig.pixel(0, x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(+ed.rig.pixel(0, 460, 50), 15) << "left swatch outline";
    EXPECT_EQ(+ed.rig.pixel(0, 546, 80), 15) << "right swatch outline";
}

// --- the palette ----------------------------------------------------------------------

struct PaletteHit {
    const char* name;
    int x, y;
    int colour;  // -1: nothing is taken
};

// Boxes t at y 26+20t .. 42+20t with black outlines, light grey panel face
// in the gaps; the pick area is 8 < x < 52, 26 < y < 342.
const PaletteHit kPaletteHits[] = {
    {"inside box 0", 30, 34, 0},
    {"inside box 1", 30, 54, 1},
    {"left column of box 3", 9, 100, 3},
    {"right column of box 3", 51, 100, 3},
    {"last row of box 15", 30, 341, 15},
    {"top outline of box 1", 30, 46, 0},
    {"gap between boxes 0 and 1", 30, 44, 7},
    {"box outline column x 8", 8, 100, -1},
    {"box outline column x 52", 52, 100, -1},
    {"top edge y 26", 30, 26, -1},
    {"bottom edge y 342", 30, 342, -1},
};

TEST_P(EachButton, TakesThePalettePixelUnderThePointerIntoItsSwatch) {
    const Hand& h = GetParam();
    for (const PaletteHit& hit : kPaletteHits) {
        SCOPED_TRACE(hit.name);
        Editing ed;
        // Neither 0 nor 7, so that no pick passes for no change.
        ed.e().vars.*h.colour = 4;
        const float other = ed.e().vars.*h.other;
        Page want = ed.page(0);
        if (hit.colour >= 0) fillRect(want, h.swatch.x1, h.swatch.y1, h.swatch.x2, h.swatch.y2, hit.colour);
        ed.pointer(hit.x, hit.y, h.left, !h.left);
        h.handler(ed.e());
        EXPECT_EQ(ed.e().vars.*h.colour, hit.colour >= 0 ? hit.colour : 4);
        EXPECT_EQ(ed.e().vars.*h.other, other);
        EXPECT_TRUE(samePage(ed.page(0), want));
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
    }
}

TEST(Palette, ColourComesFromTheScreenNotFromTheBoxLayout) {
    Editing ed;
    ed.rig.pc.drawPixels()[54 * kScreenWidth + 30] = 13;  // a dot inside box 1
    ed.pointer(30, 54, true, false);
    leftButtonHandler(ed.e());
    EXPECT_EQ(ed.e().vars.leftColor, 13);
    EXPECT_EQ(+ed.rig.pixel(0, 506, 51), 0) << "the right swatch stays black";
    EXPECT_EQ(+ed.rig.pixel(0, 461, 51), 13);
}

// --- storing into a frame -----------------------------------------------------------------

struct StoreHit {
    const char* name;
    int x, y;
    int offset;  // stripOffset
    int cell;    // -1: nothing is stored
};

// Bands of 55 pixels from y 23 (the cells lie 53 apart), the strip test
// 579 < x < 627 and y < 278.
const StoreHit kStoreHits[] = {
    {"top of cell 0", 600, 23, 0, 0},
    {"top picture row of cell 1 is band 0", 600, 76, 0, 0},
    {"band 0 ends at 77", 600, 77, 0, 0},
    {"band 1 starts at 78", 600, 78, 0, 1},
    {"band 1 ends at 132", 600, 132, 0, 1},
    {"band 2", 600, 133, 0, 2},
    {"band 2 ends at 187", 600, 187, 0, 2},
    {"band 3", 600, 188, 0, 3},
    {"band 3 ends at 242", 600, 242, 0, 3},
    {"band 4", 600, 243, 0, 4},
    {"band 4 ends at 277", 600, 277, 0, 4},
    {"left edge x 580", 580, 100, 0, 1},
    {"right edge x 626", 626, 100, 0, 1},
    {"above the bands", 600, 22, 0, -1},
    {"strip panel top", 600, 10, 0, -1},
    {"below the strip test", 600, 278, 0, -1},
    {"far below", 600, 280, 0, -1},
    {"x 579", 579, 100, 0, -1},
    {"x 627", 627, 100, 0, -1},
    {"offset 2, band 1 is frame 3", 600, 100, 2, 1},
    {"offset 3, band 4 is frame 7", 600, 250, 3, 4},
    {"offset 1, band 0 is frame 1", 600, 30, 1, 0},
};

TEST(RightButtonOnTheStrip, StoresTheViewerIntoTheFrameOfItsBand) {
    std::vector<uint8_t> stored = test::encodeBlock(48, 47, viewerPattern);
    for (const StoreHit& hit : kStoreHits) {
        SCOPED_TRACE(hit.name);
        Editing ed;
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 48; ++x)
                ed.rig.pc.drawPixels()[(182 + y) * kScreenWidth + 480 + x] = static_cast<uint8_t>(viewerPattern(x, y));
        ed.e().vars.stripOffset = static_cast<float>(hit.offset);
        Page want = ed.page(0);
        std::vector<uint8_t> slotBefore = ed.e().store.slots[0].bytes;
        if (hit.cell >= 0)
            for (int y = 0; y < 47; ++y)
                for (int x = 0; x < 48; ++x)
                    want[(23 + 53 * hit.cell + y) * kScreenWidth + 580 + x] = static_cast<uint8_t>(viewerPattern(x, y));

        ed.pointer(hit.x, hit.y, false, true);
        rightButtonHandler(ed.e());

        EXPECT_TRUE(samePage(ed.page(0), want)) << "only the cell's 48 columns change; 628 and 629 keep colour 8";
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        for (int j = 0; j < 8; ++j) {
            if (hit.cell >= 0 && j == hit.cell + hit.offset)
                EXPECT_EQ(frameBytes(ed.e(), j, stored.size()), stored) << "frame " << j;
            else
                EXPECT_EQ(frameBytes(ed.e(), j, kFrameBytes),
                          std::vector<uint8_t>(slotBefore.begin() + static_cast<long>(j * kFrameBytes),
                                               slotBefore.begin() + static_cast<long>((j + 1) * kFrameBytes)))
                    << "frame " << j << " must not change";
        }
    }
}

TEST(LeftButtonOnTheStrip, DoesNothing) {
    for (int y : {23, 30, 100, 250, 277}) {
        SCOPED_TRACE(y);
        Editing ed;
        Page before = ed.page(0);
        std::vector<uint8_t> slotBefore = ed.e().store.slots[0].bytes;
        ed.pointer(600, y, true, false);
        leftButtonHandler(ed.e());
        EXPECT_TRUE(samePage(ed.page(0), before));
        EXPECT_EQ(ed.e().store.slots[0].bytes, slotBefore);
    }
}

// Through the command loop: paint a dot, right click on cell 1's top picture
// row, and the stored frame 0 shows in cell 0 at once.
TEST(CommandLoop, RightClickOnTheStripStoresThePaintedViewer) {
    EditorRun run(
        "wait 100\n"
        "click left 69 26\n"     // cell (0, 0) in colour 1
        "click left 451 305\n"   // cell (47, 46)
        "click right 600 76\n"
        "wait 100\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_EQ(+run.rig.visiblePixel(580, 23), 1);
    EXPECT_EQ(+run.rig.visiblePixel(627, 69), 1);
    EXPECT_EQ(+run.rig.visiblePixel(581, 23), 7);
    EXPECT_EQ(+run.rig.visiblePixel(628, 23), 8);
    EXPECT_EQ(+run.rig.visiblePixel(629, 69), 8);
    EXPECT_EQ(+run.rig.visiblePixel(580, 76), 8) << "cell 1 untouched";
    FrameArea f = frameAreaOf(run.rig.e, 0, 0);
    EXPECT_EQ(f.buffer[0], 48);
    EXPECT_EQ(f.buffer[2], 47);
}

}  // namespace
}  // namespace flim::paint_test
