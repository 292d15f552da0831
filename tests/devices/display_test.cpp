// The display service: the two pages and the editor's page helpers, the
// drawing primitives with their clipping, the text grid, the keyboard, tones
// and the timed wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/mouse.h"
#include "platform/errors.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim::display_test {
namespace {

using test::failureOf;
using test::fatalFailure;
using test::Rig;

// Used for the pair the adapter reports and for the pair in the shared variables, so one expected
// value can be held against both. The defaulted comparison is what EXPECT_EQ needs.
struct PagePair {
    int active, visible;
    bool operator==(const PagePair&) const = default;
};

PagePair machinePages(const Rig& rig) { return {rig.pc.activePage(), rig.pc.visiblePage()}; }
// The shared variables hold reals, so whole turns them into ints before they are compared with the
// adapter's page numbers.
PagePair sharedPages(const Rig& rig) { return {whole(rig.e.vars.activePage), whole(rig.e.vars.visiblePage)}; }

// The test framework has no printer for PagePair and would show its raw bytes, so the assertions
// add this text to their messages.
std::string show(PagePair p) { return "(" + std::to_string(p.active) + "," + std::to_string(p.visible) + ")"; }

// A rig in graphics mode with the pointer shown, as between commands.
struct Screen : Rig {
    // The default script is one long wait with no input in it, so a test that names no script gets
    // no key or mouse event while it draws. The mouse is reset and graphics mode entered before
    // the pointer is shown.
    explicit Screen(const std::string& script = "wait 1000000", MachineConfig config = {}) : Rig(script, config) {
        mouseReset(e);
        enterGraphicsMode(e);
        showPointer(e);
    }
};

// True when the 8x8 cell at (row, column) of the page shows the character
// in white on black.
::testing::AssertionResult cellShows(const Rig& rig, int page, int row, int column, uint8_t ch) {
    // Rows and columns count from 1 and a cell is 8 pixels square, so row 39, column 59 has its
    // top left pixel at x 8*58 = 464, y 8*38 = 304. The cell is appended to the result, so a
    // failure inside a loop says where it happened.
    return test::showsText(rig.pc.pagePixels(page), 8 * (column - 1), 8 * (row - 1),
                           std::string(1, static_cast<char>(ch)), 0)
           << " in cell " << row << "," << column;
}

// --- graphics mode and pages --------------------------------------------------

TEST(GraphicsMode, EnteringClearsBothPagesAndHomesThePages) {
    // A plain Rig, since entering graphics mode is itself under test. Between the two entries page
    // 1 is filled with 9, page 0 with 4, the pages are left at (0,1) and the cursor at (20,30), so
    // the second entry has something to undo in everything checked below.
    Rig rig;
    enterGraphicsMode(rig.e);
    setPages(rig.e, 1, 0);
    fillBox(rig.e, 0, 0, 639, 349, 9);
    setPages(rig.e, 0, 1);
    fillBox(rig.e, 0, 0, 639, 349, 4);
    setTextCursor(rig.e, 20, 30);

    enterGraphicsMode(rig.e);
    for (int page : {0, 1}) {
        auto p = rig.page(page);
        EXPECT_EQ(std::count(p.begin(), p.end(), 0), kPagePixels) << "page " << page;
    }
    EXPECT_EQ(machinePages(rig), (PagePair{0, 0}));
    EXPECT_EQ(rig.e.vars.activePage, 0);
    EXPECT_EQ(rig.e.vars.visiblePage, 0);
    EXPECT_EQ(rig.pc.cursorRow(), 1);
    EXPECT_EQ(rig.pc.cursorColumn(), 1);
}

// Names the call to make, so that the rows of the table stay plain data. A new enumerator also
// needs its case in the switch of the test that walks the table.
enum class Helper { SetPages10, SetPages01, SetPages00, SetPages11, Swap, BeginOffscreen, EndOffscreen };

// One transition: the test brings the pages to from, calls the helper once and expects to on the
// adapter and in the shared variables alike.
struct PageCase {
    const char* name;
    PagePair from;
    Helper helper;
    PagePair to;
    int levelChange;  // of the pointer's visibility level
};

const PageCase kPageCases[] = {
    {"setPages(1,0) from home", {0, 0}, Helper::SetPages10, {1, 0}, 0},
    {"setPages(0,1) from home", {0, 0}, Helper::SetPages01, {0, 1}, 0},
    {"setPages(1,1) from (0,1)", {0, 1}, Helper::SetPages11, {1, 1}, 0},
    {"setPages(0,0) from (1,0)", {1, 0}, Helper::SetPages00, {0, 0}, 0},
    {"swapPages from (1,0)", {1, 0}, Helper::Swap, {0, 1}, 0},
    {"swapPages from (0,1)", {0, 1}, Helper::Swap, {1, 0}, 0},
    {"swapPages from home", {0, 0}, Helper::Swap, {0, 0}, 0},
    {"swapPages from (1,1)", {1, 1}, Helper::Swap, {1, 1}, 0},
    {"beginOffscreen from home", {0, 0}, Helper::BeginOffscreen, {1, 0}, -1},
    {"endOffscreen from (1,0)", {1, 0}, Helper::EndOffscreen, {0, 0}, +1},
    {"endOffscreen from (0,1)", {0, 1}, Helper::EndOffscreen, {0, 0}, +1},
};

// Swapping is its own inverse and leaves equal pairs as they are, while endOffscreen goes home to
// (0,0) from either starting pair in the table. The rows are independent, as each gets a fresh
// Screen.
TEST(PageHelpers, GiveTheirPagePairOnTheAdapterAndInTheSharedVariables) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.name);
        Screen rig;
        hidePointer(rig.e);  // so that endOffscreen's show is seen as a step
        setPages(rig.e, static_cast<float>(c.from.active), static_cast<float>(c.from.visible));
        // Read after the pointer is hidden and the starting pages are set, so the difference taken
        // at the end belongs to the helper alone: -1 for beginOffscreen, +1 for endOffscreen and 0
        // for the rest.
        int level = rig.pc.pointerLevel();
        switch (c.helper) {
        case Helper::SetPages10: setPages(rig.e, 1, 0); break;
        case Helper::SetPages01: setPages(rig.e, 0, 1); break;
        case Helper::SetPages00: setPages(rig.e, 0, 0); break;
        case Helper::SetPages11: setPages(rig.e, 1, 1); break;
        case Helper::Swap: swapPages(rig.e); break;
        case Helper::BeginOffscreen: beginOffscreen(rig.e); break;
        case Helper::EndOffscreen: endOffscreen(rig.e); break;
        }
        EXPECT_EQ(machinePages(rig), c.to) << "adapter " << show(machinePages(rig));
        EXPECT_EQ(sharedPages(rig), c.to) << "shared " << show(sharedPages(rig));
        EXPECT_EQ(rig.pc.pointerLevel() - level, c.levelChange);
    }
}

TEST(PageHelpers, SetPagesStoresTheRealsAndSelectsTheRoundedPages) {
    Screen rig;
    // 0.75 rounds to page 1 where cutting off the fraction would give 0, and 0.25 rounds to 0.
    // Both values are exact in binary, so the stored reals can be compared with plain equality.
    setPages(rig.e, 0.75f, 0.25f);
    EXPECT_EQ(rig.e.vars.activePage, 0.75f);
    EXPECT_EQ(rig.e.vars.visiblePage, 0.25f);
    EXPECT_EQ(machinePages(rig), (PagePair{1, 0}));
}

TEST(PageHelpers, BeginOffscreenDrawsOnACopyWhileTheScreenStaysShown) {
    Screen rig;
    fillBox(rig.e, 10, 10, 20, 20, 5);
    setPages(rig.e, 1, 1);
    // Without this box page 1 would be blank there, and a helper that merely added page 0's
    // picture to page 1 could pass. The comparison after beginOffscreen demands that the box is
    // gone.
    fillBox(rig.e, 300, 300, 310, 310, 12);  // stale picture on page 1
    setPages(rig.e, 0, 0);
    auto screen = rig.page(0);

    beginOffscreen(rig.e);
    EXPECT_EQ(rig.page(1), screen);
    // beginOffscreen left the pages at (1,0), so this pixel belongs on page 1. The snapshot of
    // page 0 taken earlier must still match.
    setPixel(rig.e, 100, 100, 14);
    EXPECT_EQ(rig.page(0), screen) << "drawing reached the shown page";
    EXPECT_EQ(rig.pixel(1, 100, 100), 14);
}

TEST(PageHelpers, EndOffscreenMakesTheHiddenWorkPartOfPageZero) {
    Screen rig;
    fillBox(rig.e, 10, 10, 20, 20, 5);
    beginOffscreen(rig.e);
    fillBox(rig.e, 200, 50, 260, 70, 11);
    // Taken before endOffscreen, as this is the picture page 0 has to end up with: the box of
    // colour 5 copied over when the hidden work began and the box of colour 11 drawn since.
    auto built = rig.page(1);
    endOffscreen(rig.e);
    EXPECT_EQ(rig.page(0), built);
    EXPECT_EQ(rig.pixel(0, 15, 15), 5);
    EXPECT_EQ(rig.pixel(0, 230, 60), 11);
    EXPECT_TRUE(rig.pc.pointerVisible());
}

TEST(Pages, CopyPageOntoItselfChangesNothing) {
    Screen rig;
    // Every pixel of both pages differs from its neighbours and from the
    // other page, so that any change shows.
    for (int page : {0, 1}) {
        // The colour grows by 1 per column, 3 per row and 7 per page, modulo 16: (0,0) is 0, (1,0)
        // is 1 and (0,1) is 3 on page 0, while (0,0) on page 1 is 7. The last round leaves the
        // pages at (1,0), which is the pair expected after the copies.
        setPages(rig.e, static_cast<float>(page), 0);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) setPixel(rig.e, x, y, (x + 3 * y + 7 * page) % 16);
    }
    auto zero = rig.page(0), one = rig.page(1);
    copyPage(rig.e, 0, 0);
    copyPage(rig.e, 1, 1);
    EXPECT_EQ(rig.page(0), zero);
    EXPECT_EQ(rig.page(1), one);
    EXPECT_EQ(machinePages(rig), (PagePair{1, 0}));
}

TEST(Pages, CopyPageCopiesTheWholeSourceIntoTheDestinationOnly) {
    Screen rig;
    // The two marks sit on the first and the last pixel of the page, so a copy that stops short or
    // starts late loses one of them. Later the copy back must replace both with 7.
    setPixel(rig.e, 0, 0, 1);
    setPixel(rig.e, 639, 349, 2);
    auto zero = rig.page(0);
    copyPage(rig.e, 0, 1);
    EXPECT_EQ(rig.page(1), zero);
    setPages(rig.e, 1, 1);
    fillBox(rig.e, 0, 0, 639, 349, 7);
    copyPage(rig.e, 1, 0);
    EXPECT_EQ(rig.pixel(0, 639, 349), 7);
    EXPECT_EQ(rig.pixel(0, 0, 0), 7);
}

// A call that must be refused, with the adapter it is tried on. The call takes its context as an
// argument because the rig is built afresh for each row, after the table.
struct PageFailure {
    const char* name;
    MachineConfig config;
    std::function<void(DeviceContext&)> call;
};

TEST(Pages, PageOneOn128KBAdapterAndPagesOtherThan0Or1AreIllegal) {
    // On the small adapter it is page 1 that is refused. The full one has page 1, so its rows use
    // numbers outside 0 and 1, either passed directly or reached by rounding, as 1.6 becomes 2.
    const MachineConfig small{128, 1, true}, full{256, 3, true};
    const PageFailure cases[] = {
        {"setPages(1,0), 128 KB", small, [](DeviceContext& d) { setPages(d, 1, 0); }},
        {"setPages(0,1), 128 KB", small, [](DeviceContext& d) { setPages(d, 0, 1); }},
        {"copyPage(0,1), 128 KB", small, [](DeviceContext& d) { copyPage(d, 0, 1); }},
        {"copyPage(1,0), 128 KB", small, [](DeviceContext& d) { copyPage(d, 1, 0); }},
        {"beginOffscreen, 128 KB", small, [](DeviceContext& d) { beginOffscreen(d); }},
        {"selectPages(2,0)", full, [](DeviceContext& d) { selectPages(d, 2, 0); }},
        {"selectPages(0,-1)", full, [](DeviceContext& d) { selectPages(d, 0, -1); }},
        {"copyPage(0,2)", full, [](DeviceContext& d) { copyPage(d, 0, 2); }},
        {"copyPage(-1,0)", full, [](DeviceContext& d) { copyPage(d, -1, 0); }},
        {"setPages(1.6,0) rounds to 2", full, [](DeviceContext& d) { setPages(d, 1.6f, 0); }},
    };
    for (const PageFailure& c : cases) {
        SCOPED_TRACE(c.name);
        Screen rig("wait 1000000", c.config);
        // Gives page 0 some content, so that a refused call which cleared or copied over it would
        // be noticed. After the failure the adapter must still be at (0,0) with this picture
        // untouched.
        fillBox(rig.e, 0, 0, 9, 9, 4);
        auto before = rig.page(0);
        EXPECT_EQ(failureOf([&] { c.call(rig.e); }), fatalFailure(DosFailure::IllegalFunctionCall));
        EXPECT_EQ(machinePages(rig), (PagePair{0, 0}));
        EXPECT_EQ(rig.page(0), before);
    }
}

TEST(Pages, PageZeroAloneWorksOn128KBAdapter) {
    Screen rig("wait 1000000", MachineConfig{128, 1, true});
    // Swapping the pair (0,0) gives (0,0) again and copying page 0 to itself stays on it, so none
    // of these calls needs page 1. An empty result from failureOf means that nothing was raised.
    EXPECT_EQ(failureOf([&] {
                  setPages(rig.e, 0, 0);
                  swapPages(rig.e);
                  copyPage(rig.e, 0, 0);
                  fillBox(rig.e, 0, 0, 10, 10, 3);
              }),
              std::nullopt);
    EXPECT_EQ(rig.pixel(0, 5, 5), 3);
}

// --- drawing primitives ---------------------------------------------------------

TEST(FillBox, ClipsAtTheBottomEdgeAndDropsRow350) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "corners (177,350)-(61,332)" : "corners (61,332)-(177,350)");
        Screen rig;
        // The background is coloured so that a row 350 wrapped round to another place would show
        // up as 9 on 2. Of the 19 rows asked for, 332 to 350, the 18 up to 349 are drawn.
        fillBox(rig.e, 0, 0, 639, 349, 2);
        if (reversed)
            fillBox(rig.e, 177, 350, 61, 332, 9);
        else
            fillBox(rig.e, 61, 332, 177, 350, 9);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                bool inside = x >= 61 && x <= 177 && y >= 332;
                // ASSERT rather than EXPECT: the loops cover 640 x 350 = 224000 pixels, and one
                // wrong box could otherwise report thousands of them.
                ASSERT_EQ(rig.pixel(0, x, y), inside ? 9 : 2) << "(" << x << "," << y << ")";
            }
    }
}

TEST(FillBox, PartsOffTheScreenAreSimplyNotDrawn) {
    Screen rig;
    fillBox(rig.e, -20, -20, -1, -1, 5);
    fillBox(rig.e, 640, 0, 700, 10, 5);
    auto p = rig.page(0);
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), kPagePixels);
    // This box crosses the left and the bottom edge. Of columns -5 to 3 and rows 345 to 400,
    // columns 0 to 3 and rows 345 to 349 remain. The two boxes before it lie wholly outside, hence
    // the blank page counted first.
    fillBox(rig.e, -5, 345, 3, 400, 6);
    for (int y = 340; y < 350; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(rig.pixel(0, x, y), (x <= 3 && y >= 345) ? 6 : 0);
}

TEST(ReadPixel, OffTheScreenIsMinusOne) {
    Screen rig;
    // With the whole page at 13, a position that wrapped round to a real pixel would read 13
    // instead of -1. -1 cannot be mistaken for a colour, as those run from 0 to 15.
    fillBox(rig.e, 0, 0, 639, 349, 13);
    for (auto [x, y] : {std::pair{640, 0}, {0, -1}, {-1, 0}, {0, 350}, {639, 350}, {10000, 10000}}) {
        EXPECT_EQ(readPixel(rig.e, x, y), -1) << "(" << x << "," << y << ")";
    }
    EXPECT_EQ(readPixel(rig.e, 639, 349), 13);
    EXPECT_EQ(readPixel(rig.e, 0, 0), 13);
}

TEST(ReadPixel, ReadsTheActivePageNotTheShownOne) {
    Screen rig;
    EXPECT_EQ(readPixel(rig.e, 7, 8), 0);
    setPages(rig.e, 1, 0);
    setPixel(rig.e, 7, 8, 10);
    EXPECT_EQ(readPixel(rig.e, 7, 8), 10);
    EXPECT_EQ(rig.pixel(0, 7, 8), 0);
    // The pages trade places: the pixel of colour 10 is now on the shown page 1, and the read must
    // give the 0 of the active page 0.
    setPages(rig.e, 0, 1);
    EXPECT_EQ(readPixel(rig.e, 7, 8), 0);
}

TEST(SetPixel, PointsOffTheScreenAreIgnored) {
    Screen rig;
    // The points just past each of the four edges, and one far off to the left. On a blank page a
    // point that wrapped round would spoil the count of zeros below.
    for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, 350}, {0, -1}, {-1000, 5}}) setPixel(rig.e, x, y, 15);
    auto p = rig.page(0);
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), kPagePixels);
}

TEST(DrawBox, CornersInEitherOrderGiveTheSameOutlineAndLeaveTheCentre) {
    // The same 3x3 square given from each of its four corners. Its outline is 9 - 1 = 8 pixels,
    // and the centre must keep the background's 6, which tells an outline from a filled box.
    for (auto [x1, y1, x2, y2] : {std::array{0, 0, 2, 2}, {2, 2, 0, 0}, {2, 0, 0, 2}, {0, 2, 2, 0}}) {
        SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                     std::to_string(y2));
        Screen rig;
        fillBox(rig.e, 0, 0, 10, 10, 6);
        drawBox(rig.e, x1, y1, x2, y2, 1);
        int ones = 0;
        for (int y = 0; y <= 10; ++y)
            for (int x = 0; x <= 10; ++x) ones += rig.pixel(0, x, y) == 1;
        EXPECT_EQ(ones, 8);
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
            EXPECT_EQ(rig.pixel(0, x, y), 1) << "(" << x << "," << y << ")";
        EXPECT_EQ(rig.pixel(0, 1, 1), 6);
    }
}

TEST(DrawLine, IncludesBothEndsAndClipsAtTheEdge) {
    Screen rig;
    // Drawn from right to left, so the result may not depend on which end comes first: columns 1
    // to 5 are set, and 0 and 6 stay black. The next two lines run off the right and the top edge
    // and must keep the part that is on the screen.
    drawLine(rig.e, 5, 20, 1, 20, 3);
    for (int x = 0; x <= 6; ++x) EXPECT_EQ(rig.pixel(0, x, 20), (x >= 1 && x <= 5) ? 3 : 0) << x;
    drawLine(rig.e, 630, 100, 700, 100, 4);
    for (int x = 625; x < 640; ++x) EXPECT_EQ(rig.pixel(0, x, 100), x >= 630 ? 4 : 0) << x;
    drawLine(rig.e, 50, -10, 50, 3, 5);
    for (int y = 0; y <= 5; ++y) EXPECT_EQ(rig.pixel(0, 50, y), y <= 3 ? 5 : 0) << y;
}

TEST(DrawLine, DiagonalVisitsOnePixelPerColumnFromEndToEnd) {
    Screen rig;
    // The line spans 9 columns but only 4 rows, so x is the axis that advances at every step.
    // Which row the pixels between the ends take is left open; there must be one in each column,
    // and the ends must be exact.
    drawLine(rig.e, 10, 10, 19, 14, 8);
    for (int x = 10; x <= 19; ++x) {
        int inColumn = 0;
        for (int y = 0; y < 30; ++y) inColumn += rig.pixel(0, x, y) == 8;
        EXPECT_EQ(inColumn, 1) << "column " << x;
    }
    EXPECT_EQ(rig.pixel(0, 10, 10), 8);
    EXPECT_EQ(rig.pixel(0, 19, 14), 8);
}

TEST(Drawing, ColoursAbove15ActAs15) {
    // The coordinates name a pixel that the operation is sure to set. For the circle that is
    // (33,30), three to the right of its centre, and for the flood any pixel will do, since the
    // black page has nothing of border colour 9.
    struct Op {
        const char* name;
        std::function<void(DeviceContext&, int)> draw;
        int x, y;  // a pixel the operation sets
    };
    const Op ops[] = {
        {"setPixel", [](DeviceContext& d, int c) { setPixel(d, 30, 30, c); }, 30, 30},
        {"drawLine", [](DeviceContext& d, int c) { drawLine(d, 20, 30, 40, 30, c); }, 25, 30},
        {"drawBox", [](DeviceContext& d, int c) { drawBox(d, 20, 20, 40, 40, c); }, 20, 33},
        {"fillBox", [](DeviceContext& d, int c) { fillBox(d, 20, 20, 40, 40, c); }, 33, 33},
        {"drawCircle", [](DeviceContext& d, int c) { drawCircle(d, 30, 30, 3, c); }, 33, 30},
        {"floodFill", [](DeviceContext& d, int c) { floodFill(d, 30, 30, c, 9); }, 100, 100},
    };
    for (const Op& op : ops)
        for (int colour : {16, 17, 31, 255, 1000}) {
            SCOPED_TRACE(std::string(op.name) + " colour " + std::to_string(colour));
            Screen rig;
            op.draw(rig.e, colour);
            EXPECT_EQ(rig.pixel(0, op.x, op.y), 15);
        }
}

TEST(Drawing, GoesToTheActivePageOnly) {
    Screen rig;
    setPages(rig.e, 1, 0);
    setPixel(rig.e, 1, 1, 3);
    drawLine(rig.e, 0, 5, 9, 5, 3);
    drawBox(rig.e, 20, 20, 30, 30, 3);
    fillBox(rig.e, 40, 40, 50, 50, 3);
    drawCircle(rig.e, 100, 100, 3, 3);
    floodFill(rig.e, 200, 200, 4, 3);
    setTextCursor(rig.e, 10, 10);
    printText(rig.e, "Q");
    auto zero = rig.page(0);
    EXPECT_EQ(std::count(zero.begin(), zero.end(), 0), kPagePixels);
    // Shows that the drawing did land on page 1, so a blank page 0 does not come from calls that
    // drew nothing. The box has colour 3, the border of the flood above, which therefore leaves it
    // alone.
    EXPECT_EQ(rig.pixel(1, 45, 45), 3);
}

TEST(CircleAndFill, RadiusThreeGivesAClosedRingThatHoldsTheFill) {
    Screen rig;
    // As the editor's rivets: a grey ring on a light grey panel, filled black.
    fillBox(rig.e, 50, 50, 150, 150, 7);
    drawCircle(rig.e, 100, 100, 3, 8);
    // Comes after the circle, because the ring's colour 8 is the border that stops the flood. On
    // the panel alone, which has no 8 in it, the black would run over the whole page.
    floodFill(rig.e, 100, 100, 0, 8);

    // Start values beyond the area searched, so the first ring pixel found replaces them. If no
    // ring was drawn they stay as they are and the expected limits fail.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 50; y <= 150; ++y)
        for (int x = 50; x <= 150; ++x) {
            int c = rig.pixel(0, x, y);
            if (c == 8) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    // Horizontal radius 3, vertical 3 x 187/256 (about 2.2).
    EXPECT_EQ(minX, 97);
    EXPECT_EQ(maxX, 103);
    EXPECT_EQ(minY, 98);
    EXPECT_EQ(maxY, 102);
    EXPECT_EQ(rig.pixel(0, 100, 100), 0);
    EXPECT_EQ(rig.pixel(0, 99, 100), 0);
    EXPECT_EQ(rig.pixel(0, 101, 100), 0);
    // The fill did not leak: outside the ring's box the panel is whole, and
    // the rest of the screen is as it was.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // The box around the ring is left out here, as it holds ring, black and possibly panel
            // pixels in its corners; the loop after this one deals with it.
            if (x >= 97 && x <= 103 && y >= 98 && y <= 102) continue;
            bool panel = x >= 50 && x <= 150 && y >= 50 && y <= 150;
            ASSERT_EQ(rig.pixel(0, x, y), panel ? 7 : 0) << "(" << x << "," << y << ")";
        }
    // Every black pixel inside is enclosed: none touches the panel directly.
    for (int y = 98; y <= 102; ++y)
        for (int x = 97; x <= 103; ++x)
            if (rig.pixel(0, x, y) == 0) {
                // Just the four side neighbours are looked at, so a ring whose pixels meet corner
                // to corner counts as closed.
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    EXPECT_NE(rig.pixel(0, x + dx, y + dy), 7) << "(" << x << "," << y << ")";
            }
}

TEST(CircleAndFill, RingsAtTheScreenEdgeAreClippedWithoutFailing) {
    Screen rig;
    // Three quarters of each ring fall outside the page. The points checked, (3,0) and (636,349),
    // lie on the quarter that remains, three pixels from each centre.
    drawCircle(rig.e, 0, 0, 3, 8);
    drawCircle(rig.e, 639, 349, 3, 8);
    EXPECT_EQ(rig.pixel(0, 3, 0), 8);
    EXPECT_EQ(rig.pixel(0, 636, 349), 8);
}

TEST(FloodFill, StopsAtTheBorderColourAndIgnoresAStartOffTheScreen) {
    Screen rig;
    fillBox(rig.e, 0, 0, 639, 349, 2);
    drawBox(rig.e, 10, 10, 20, 20, 5);
    setPixel(rig.e, 15, 15, 9);  // inside, not the border: filled over
    // The flood takes 14 as its colour and 5 as the border, and replaces whatever else it meets,
    // here both the 2 and the 9. The outline and the pixels outside it must keep their colours.
    floodFill(rig.e, 12, 12, 14, 5);
    for (int y = 11; y <= 19; ++y)
        for (int x = 11; x <= 19; ++x) EXPECT_EQ(rig.pixel(0, x, y), 14);
    EXPECT_EQ(rig.pixel(0, 10, 10), 5);
    EXPECT_EQ(rig.pixel(0, 9, 9), 2);
    EXPECT_EQ(rig.pixel(0, 21, 15), 2);

    auto before = rig.page(0);
    // The pixels nearest to both starts have colour 2 and no border between them, so moving the
    // start onto the screen instead of ignoring it would flood the area outside the square.
    floodFill(rig.e, -1, 5, 0, 5);
    floodFill(rig.e, 5, 350, 0, 5);
    EXPECT_EQ(rig.page(0), before);
}

TEST(FloodFill, StartingOnTheBorderColourFillsNothing) {
    Screen rig;
    drawBox(rig.e, 10, 10, 20, 20, 5);
    auto before = rig.page(0);
    floodFill(rig.e, 10, 10, 3, 5);
    EXPECT_EQ(rig.page(0), before);
}

// --- text grid ---------------------------------------------------------------------

TEST(Text, PrintingRewritesWholeCellsWhiteOnBlackAndAdvancesTheCursor) {
    Screen rig;
    // On a red page the black of a cell's background is visible as a change. Cells that got just
    // their white strokes would keep 4 between them and fail the check for 0 or 15.
    fillBox(rig.e, 0, 0, 639, 349, 4);
    setTextCursor(rig.e, 1, 1);
    printText(rig.e, "AB");
    EXPECT_TRUE(cellShows(rig, 0, 1, 1, 'A'));
    EXPECT_TRUE(cellShows(rig, 0, 1, 2, 'B'));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            int c = rig.pixel(0, x, y);
            EXPECT_TRUE(c == 0 || c == 15) << "(" << x << "," << y << ") is " << c;
        }
    for (int y = 0; y <= 8; ++y) EXPECT_EQ(rig.pixel(0, 16, y), 4) << "column 3 touched at y " << y;
    for (int x = 0; x < 17; ++x) EXPECT_EQ(rig.pixel(0, x, 8), 4) << "row 2 touched at x " << x;
    EXPECT_EQ(rig.pc.cursorRow(), 1);
    EXPECT_EQ(rig.pc.cursorColumn(), 3);
}

TEST(Text, CellOfRowAndColumnStartsAt8TimesOneLess) {
    Screen rig;
    fillBox(rig.e, 0, 0, 639, 349, 4);
    setTextCursor(rig.e, 39, 59);
    printText(rig.e, "X");
    // Row 39 is pixel rows 304-311, column 59 starts at x 464.
    EXPECT_TRUE(cellShows(rig, 0, 39, 59, 'X'));
    EXPECT_EQ(rig.pixel(0, 463, 304), 4);
    EXPECT_EQ(rig.pixel(0, 472, 304), 4);
    EXPECT_EQ(rig.pixel(0, 464, 303), 4);
    EXPECT_EQ(rig.pixel(0, 464, 312), 4);
    // Row 43 is the last that fits whole: it covers pixel rows 336 to 343 of 350. Column 79 covers
    // x 624 to 631, so x 632 must keep the background.
    setTextCursor(rig.e, 43, 79);
    printText(rig.e, "Z");
    EXPECT_TRUE(cellShows(rig, 0, 43, 79, 'Z'));
    EXPECT_EQ(rig.pixel(0, 632, 336), 4);
}

TEST(Text, PrintLineEndsAtColumnOneOfTheNextRow) {
    Screen rig;
    setTextCursor(rig.e, 5, 10);
    printLine(rig.e, "Hi");
    EXPECT_EQ(rig.pc.cursorRow(), 6);
    EXPECT_EQ(rig.pc.cursorColumn(), 1);
    EXPECT_TRUE(cellShows(rig, 0, 5, 10, 'H'));
    EXPECT_TRUE(cellShows(rig, 0, 5, 11, 'i'));
}

TEST(Text, ArrowCharacters24And25PrintTheirGlyphs) {
    Screen rig;
    setTextCursor(rig.e, 3, 3);
    // Codes 24 and 25 lie in the control range, yet they must come out as glyphs and take one cell
    // each.
    printText(rig.e, "\x18\x19");
    EXPECT_TRUE(cellShows(rig, 0, 3, 3, 24));
    EXPECT_TRUE(cellShows(rig, 0, 3, 4, 25));
}

TEST(Text, ClearScreenBlanksTheActivePageAndHomesTheCursor) {
    Screen rig;
    setPages(rig.e, 1, 0);
    fillBox(rig.e, 0, 0, 639, 349, 6);
    // Leaves page 0 active and page 1 shown, both full of colour 6. Clearing must blank page 0 and
    // leave the shown page at its full count of 6.
    setPages(rig.e, 0, 1);
    fillBox(rig.e, 0, 0, 639, 349, 6);
    setTextCursor(rig.e, 7, 7);
    clearScreen(rig.e);
    auto zero = rig.page(0), one = rig.page(1);
    EXPECT_EQ(std::count(zero.begin(), zero.end(), 0), kPagePixels);
    EXPECT_EQ(std::count(one.begin(), one.end(), 6), kPagePixels);
    EXPECT_EQ(rig.pc.cursorRow(), 1);
    EXPECT_EQ(rig.pc.cursorColumn(), 1);
}

struct NumberCase {
    float value;
    const char* printed;
};

TEST(PrintNumber, ShortestFormWithSignPlaceAndTrailingBlank) {
    const NumberCase cases[] = {
        {5, " 5 "},     {-3, "-3 "},   {0, " 0 "},      {100, " 100 "}, {1, " 1 "},
        {40, " 40 "},   {-250, "-250 "}, {1.5f, " 1.5 "}, {65535, " 65535 "},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.printed);
        Screen rig;
        setTextCursor(rig.e, 2, 1);
        // A number that is not negative has a blank where the sign would go, and a blank follows
        // in either case: 100 takes five cells and leaves the cursor in column 6. numberText gives
        // the same text without the trailing blank, which is why the test adds one.
        printNumber(rig.e, c.value);
        std::string text = c.printed;
        for (size_t i = 0; i < text.size(); ++i)
            EXPECT_TRUE(cellShows(rig, 0, 2, 1 + static_cast<int>(i), static_cast<uint8_t>(text[i])));
        EXPECT_EQ(rig.pc.cursorColumn(), 1 + static_cast<int>(text.size()));
        EXPECT_EQ(numberText(c.value) + " ", text);
    }
}

TEST(PrintNumber, TrailingBlankWipesTheLastDigitOfALongerNumber) {
    Screen rig;
    setTextCursor(rig.e, 10, 20);
    printNumber(rig.e, 10);  // " 10 "
    ASSERT_TRUE(cellShows(rig, 0, 10, 22, '0'));
    setTextCursor(rig.e, 10, 20);
    printNumber(rig.e, 5);  // " 5 " over it
    EXPECT_TRUE(cellShows(rig, 0, 10, 21, '5'));
    EXPECT_TRUE(cellShows(rig, 0, 10, 22, ' '));
    // Cell (10,22), where the 0 of 10 stood, in pixels: x from 8*21 = 168 and y from 8*9 = 72.
    for (int y = 72; y < 80; ++y)
        for (int x = 168; x < 176; ++x) EXPECT_EQ(rig.pixel(0, x, y), 0);
}

// --- keyboard ---------------------------------------------------------------------

TEST(ReadKey, EmptyWhenNothingWaitsThenOneCharacterOrZeroAndScanCode) {
    Rig rig;
    EXPECT_EQ(readKey(rig.e), "");
    rig.pc.keyPressed({'a', 0});
    rig.pc.keyPressed({0, 59});  // F1
    rig.pc.keyPressed({0, 72});  // Up
    rig.pc.keyPressed({13, 0});
    EXPECT_EQ(readKey(rig.e), "a");
    // The length is given because the string starts with a zero byte, which would otherwise end it
    // at once. 0x3b is the 59 pressed above and 0x48 the 72.
    EXPECT_EQ(readKey(rig.e), std::string("\0\x3b", 2));
    EXPECT_EQ(readKey(rig.e), std::string("\0\x48", 2));
    EXPECT_EQ(readKey(rig.e), "\r");
    EXPECT_EQ(readKey(rig.e), "");
}

TEST(ReadKey, ScriptedKeysArriveAsTheBiosGivesThem) {
    Rig rig("wait 10\nkey F1\ntype a1\nkey Ctrl-Q\nwait 1000");
    // With 0 seconds this returns at the first key, at 10 ms, and leaves that key waiting.
    // Sleeping on to 20 ms lets the remaining script lines happen before the queue is read.
    waitSeconds(rig.e, 0);
    rig.pc.sleepUntil(20);
    EXPECT_EQ(readKey(rig.e), std::string("\0\x3b", 2));
    EXPECT_EQ(readKey(rig.e), "a");
    EXPECT_EQ(readKey(rig.e), "1");
    EXPECT_EQ(readKey(rig.e), "\x11");
    EXPECT_EQ(readKey(rig.e), "");
}

TEST(WaitForKey, WaitsForTheKeyAndGivesAnExtendedKeyInTwoCalls) {
    Rig rig("wait 700\nkey F10\nwait 300\nkey q\nwait 1000");
    EXPECT_EQ(waitForKey(rig.e), 0);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 700);
    // The first call gave 0 for F10 and kept back its scan code. A caller that gets 0 must call
    // again, or the 68 would be taken for a character by the next reader.
    EXPECT_EQ(waitForKey(rig.e), 68);  // the scan code of F10, without waiting
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 700);
    EXPECT_EQ(waitForKey(rig.e), 'q');
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 1000);
    EXPECT_FALSE(rig.pc.keyWaiting());
}

TEST(WaitForKey, AShiftKeyAloneDoesNotEndIt) {
    Rig rig("wait 100\nkey Shift\nwait 400\nkey z\nwait 1000");
    // The Shift at 100 ms leaves no character, so the wait goes on to z at 100 + 400 = 500 ms.
    // waitSeconds differs: a Shift does end that one.
    EXPECT_EQ(waitForKey(rig.e), 'z');
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 500);
}

// --- timed wait -------------------------------------------------------------------

TEST(WaitSeconds, TenSecondsAre182Ticks) {
    Rig rig;
    waitSeconds(rig.e, 10);
    EXPECT_EQ(rig.pc.ticks(), 182);
    EXPECT_NEAR(rig.pc.nowMs(), 10000, 1);
}

TEST(WaitSeconds, CountsEighteenTicksASecondPlusAFifthRounded) {
    // Ticks are 18 times the seconds plus the rounded fifth: 2 s give 36 + 0.4, so 36; 3 s give 54
    // + 0.6, so 55; 7 s give 126 + 1.4, so 127.
    const std::pair<int, int> cases[] = {{1, 18}, {2, 36}, {3, 55}, {5, 91}, {7, 127}, {10, 182}};
    for (auto [seconds, ticks] : cases) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        Rig rig;
        waitSeconds(rig.e, seconds);
        EXPECT_EQ(rig.pc.ticks(), ticks);
    }
}

TEST(WaitSeconds, FirstKeyEndsItAndStaysForTheNextRead) {
    Rig rig("wait 3000\nkey L\nwait 100000");
    // Returns at 3 s of the 10 without taking the key, so the caller can still find out which one
    // it was.
    waitSeconds(rig.e, 10);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 3000);
    EXPECT_EQ(readKey(rig.e), "L");
    EXPECT_EQ(readKey(rig.e), "");
}

TEST(WaitSeconds, AShiftKeyEndsItAndLeavesNothingToRead) {
    Rig rig("wait 4200\nkey Shift\nwait 100000");
    waitSeconds(rig.e, 10);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 4200);
    EXPECT_EQ(readKey(rig.e), "");
}

TEST(WaitSeconds, AMouseClickDoesNotEndIt) {
    Rig rig("wait 1000\nclick left 100 100\nmove 5 5\nwait 100000");
    waitSeconds(rig.e, 10);
    // The full 182 ticks pass although a click and a move come after one second; just the keyboard
    // can cut the wait short.
    EXPECT_EQ(rig.pc.ticks(), 182);
}

TEST(WaitSeconds, ZeroWaitsForAKeyAlone) {
    Rig rig("wait 60000\nkey x\nwait 1000");
    // Zero means no time limit rather than no wait, so a full minute passes until the key comes.
    waitSeconds(rig.e, 0);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 60000);
    EXPECT_EQ(readKey(rig.e), "x");
}

// --- sound ------------------------------------------------------------------------

TEST(PlayTone, IsLoggedAndLastsItsTicks) {
    Rig rig;
    // The call returns when the tone is over, so the second tone starts after the first and the
    // clock ends at 20 / 18.2 s, about 1099 ms.
    playTone(rig.e, 440, 18);
    playTone(rig.e, 880, 2);
    ASSERT_EQ(rig.pc.toneLog().size(), 2u);
    EXPECT_EQ(rig.pc.toneLog()[0].hz, 440);
    EXPECT_EQ(rig.pc.toneLog()[0].ticks, 18);
    EXPECT_FALSE(rig.pc.toneLog()[0].bell);
    EXPECT_EQ(rig.pc.toneLog()[1].hz, 880);
    EXPECT_EQ(rig.pc.toneLog()[1].ticks, 2);
    // One after another, each for its full length: 20 ticks of 1/18.2 s.
    EXPECT_NEAR(rig.pc.nowMs(), 20 * 1000 / 18.2, 0.01);
}

TEST(RingBell, IsLoggedAsABell) {
    Rig rig;
    ringBell(rig.e);
    ASSERT_EQ(rig.pc.toneLog().size(), 1u);
    EXPECT_TRUE(rig.pc.toneLog()[0].bell);
}

// Drawing what is there already is no change the host has to show: a held
// button repainting its cell lets the host rest.
TEST(Drawing, WhatIsThereAlreadyLeavesThePictureUnchanged) {
    Rig rig;
    enterGraphicsMode(rig.e);
    fillBox(rig.e, 10, 10, 20, 20, 5);
    setPixel(rig.e, 30, 30, 7);
    // The rows share one picture and run in this order. The three that change nothing need the box
    // and pixel drawn above, so they come before those that alter them.
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool changes;
    } cases[] = {
        {"the same box", [&] { fillBox(rig.e, 20, 20, 10, 10, 5); }, false},
        {"a box inside it", [&] { fillBox(rig.e, 12, 12, 14, 14, 5); }, false},
        {"the same pixel", [&] { setPixel(rig.e, 30, 30, 7); }, false},
        {"a box over its edge", [&] { fillBox(rig.e, 15, 15, 21, 21, 5); }, true},
        {"another colour", [&] { fillBox(rig.e, 10, 10, 20, 20, 6); }, true},
        {"a pixel of another colour", [&] { setPixel(rig.e, 30, 30, 8); }, true},
    };
    for (const Case& c : cases) {
        uint64_t before = rig.pc.pixelsVersion();
        c.draw();
        EXPECT_EQ(rig.pc.pixelsVersion() != before, c.changes) << c.what;
    }
    // (21,21) is outside the first box and was set by the box over its edge. The later box of
    // colour 6 ends at 20, so the 5 must still be here.
    EXPECT_EQ(rig.pc.pagePixels(0)[21 * kScreenWidth + 21], 5) << "the box over the edge was not drawn";
}

}  // namespace
}  // namespace flim::display_test
