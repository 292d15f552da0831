// Copy Frame and the grid refresh: which strip cell a click copies, what the
// viewer, the grid and the two columns beside the viewer show afterwards,
// how the one-second wait and the click wait treat keys and held buttons,
// and that the grid is rebuilt out of sight behind the busy box.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editing/copyframe.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using test::Page;
using test::samePage;
using Editing = test::EditorAfterStartUp;

// The whole editor, past the title at once.
struct EditorRun : test::EditorRun {
    explicit EditorRun(const std::string& script) : test::EditorRun("key Shift\n" + script) {}
};

// Strip cell k gets a picture of its own over all its 50 columns, with the
// two columns 628 and 629 in colours of their own.
int cellPattern(int k, int x, int y) {
    if (x == 48) return 10 + k;
    if (x == 49) return 11 + k;
    return (k * 5 + x + 2 * y) % 16;
}

void paintStripCells(Editing& ed) {
    for (int k = 0; k < 5; ++k)
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 50; ++x) ed.set(580 + x, 23 + 53 * k + y, cellPattern(k, x, y));
}

// The screen after copying cell k: viewer and the two columns beside it
// from the cell, every grid cell in its viewer pixel's colour.
Page afterCopy(const Page& before, int k) {
    Page p = before;
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 50; ++x) p[(182 + y) * kScreenWidth + 480 + x] = static_cast<uint8_t>(cellPattern(k, x, y));
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 47; ++r)
            for (int y = 26 + 6 * r; y <= 30 + 6 * r; ++y)
                for (int x = 69 + 8 * c; x <= 75 + 8 * c; ++x)
                    p[y * kScreenWidth + x] = static_cast<uint8_t>(cellPattern(k, c, r));
    return p;
}

// The busy box as it stands on page 1 after the rebuild; the rest of the
// page is not looked at.
::testing::AssertionResult busyBoxOn(const Page& page) {
    std::string wrong = test::firstDifference(page, test::withMessageBox(page, 241, 407, 248, "Refreshing Grid..."));
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong;
}

struct Click {
    const char* name;
    int x, y;
    int cell;  // -1: nothing is copied
};

// Only the height counts, in bands of 55 pixels from y 23.
const Click kClicks[] = {
    {"strip cell 1", 600, 100, 1},
    {"on the edit grid, same height", 200, 100, 1},
    {"on the palette", 30, 150, 2},
    {"top picture row of cell 1 is band 0", 600, 76, 0},
    {"band 0 ends at 77", 600, 77, 0},
    {"band 1 starts at 78", 600, 78, 1},
    {"first row of band 0", 600, 23, 0},
    {"band 3", 600, 200, 3},
    {"last row of band 4", 600, 297, 4},
    {"above the bands", 600, 22, -1},
    {"top of the screen", 100, 0, -1},
    {"band 5 from y 298", 600, 298, -1},
    {"command panel", 200, 320, -1},
};

TEST(CopyFrame, ClickCopiesTheCellOfItsBandAndRebuildsTheGrid) {
    for (const Click& c : kClicks) {
        SCOPED_TRACE(c.name);
        Editing ed("wait 1100\nclick left " + std::to_string(c.x) + " " + std::to_string(c.y) + "\nwait 100\n");
        paintStripCells(ed);
        Page before = ed.page(0);
        std::vector<uint8_t> copyBefore = ed.e().store.copyBuffer.bytes;
        copyFrame(ed.e());
        EXPECT_TRUE(samePage(ed.page(0), c.cell >= 0 ? afterCopy(before, c.cell) : before));
        EXPECT_EQ(ed.rig.pc.visiblePage(), 0);
        EXPECT_EQ(ed.rig.pc.activePage(), 0);
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        const std::vector<uint8_t>& copy = ed.e().store.copyBuffer.bytes;
        if (c.cell >= 0) {
            EXPECT_EQ(copy[0], 50) << "the whole 50x47 cell";
            EXPECT_EQ(copy[2], 47);
            EXPECT_TRUE(busyBoxOn(ed.page(1)));
        } else {
            EXPECT_EQ(copy, copyBefore);
        }
    }
}

TEST(CopyFrame, StoreIsNotChanged) {
    Editing ed("wait 1100\nclick left 600 100\nwait 100\n");
    paintStripCells(ed);
    std::vector<uint8_t> slot = ed.e().store.slots[0].bytes;
    copyFrame(ed.e());
    EXPECT_EQ(ed.e().store.slots[0].bytes, slot);
}

// An untouched cell is colour 8 all over: viewer, grid and the band beside
// the viewer all turn dark grey.
TEST(CopyFrame, UntouchedCellMakesViewerGridAndBandDarkGrey) {
    Editing ed("wait 1100\nclick left 600 30\nwait 100\n");
    copyFrame(ed.e());
    for (int y = 182; y <= 228; ++y)
        for (int x = 480; x <= 529; ++x) ASSERT_EQ(+ed.rig.pixel(0, x, y), 8) << x << "," << y;
    for (int y = 26; y <= 306; ++y)
        for (int x = 69; x <= 451; ++x) ASSERT_EQ(+ed.rig.pixel(0, x, y), 8) << x << "," << y;
    EXPECT_EQ(+ed.rig.pixel(0, 530, 200), 15) << "the viewer panel beyond the band";
    EXPECT_EQ(+ed.rig.pixel(0, 528, 181), 0) << "the outline above the band";
}

TEST(CopyFrame, ClickDuringTheOneSecondWaitIsNotSeen) {
    Editing ed("wait 500\nclick left 600 30\nwait 1000\nclick left 600 100\nwait 100\n");
    paintStripCells(ed);
    Page before = ed.page(0);
    copyFrame(ed.e());
    EXPECT_TRUE(samePage(ed.page(0), afterCopy(before, 1)));
    EXPECT_GE(ed.rig.pc.nowMs(), 1500);
}

TEST(CopyFrame, KeyEndsTheOneSecondWaitAndStaysForTheLoop) {
    Editing ed("wait 200\nkey X\nwait 100\nclick left 600 30\nwait 100\n");
    paintStripCells(ed);
    Page before = ed.page(0);
    copyFrame(ed.e());
    EXPECT_TRUE(samePage(ed.page(0), afterCopy(before, 0)));
    EXPECT_LT(ed.rig.pc.nowMs(), 400);
    ASSERT_TRUE(ed.rig.pc.keyWaiting());
    EXPECT_EQ(ed.rig.pc.takeKey().code, 'X');
}

TEST(CopyFrame, KeysWhileWaitingForTheClickAreLeftAlone) {
    Editing ed("wait 1100\nkey Y\nkey Esc\nwait 100\nclick left 600 30\nwait 100\n");
    paintStripCells(ed);
    Page before = ed.page(0);
    copyFrame(ed.e());
    EXPECT_TRUE(samePage(ed.page(0), afterCopy(before, 0)));
    ASSERT_TRUE(ed.rig.pc.keyWaiting());
    EXPECT_EQ(ed.rig.pc.takeKey().code, 'Y');
    EXPECT_EQ(ed.rig.pc.takeKey().code, 27);
}

// The button that chose Copy Frame is still down when the wait ends: the
// first poll finds it on the command panel (band 5 or more).
TEST(CopyFrame, ButtonStillHeldFromTheCommandPanelEndsItWithoutChange) {
    Editing ed("move 312 320\ndown left\nwait 1500\nup left\nwait 100\n");
    paintStripCells(ed);
    Page before = ed.page(0);
    copyFrame(ed.e());
    EXPECT_TRUE(samePage(ed.page(0), before));
    EXPECT_LT(ed.rig.pc.nowMs(), 1100);
}

TEST(RefreshGrid, EveryCellTakesItsViewerPixelOutOfSight) {
    Editing ed;
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 48; ++x) ed.set(480 + x, 182 + y, (x * 7 + y * 3 + x * y) % 16);
    Page before = ed.page(0);
    uint64_t shown = ed.rig.pc.pictureVersion();
    refreshGrid(ed.e());
    // Drawn on page 0 behind the box, the 2256 cells change the picture on
    // view only when the box goes.
    EXPECT_LT(ed.rig.pc.pictureVersion() - shown, 20u);
    Page want = before;
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 47; ++r)
            for (int y = 26 + 6 * r; y <= 30 + 6 * r; ++y)
                for (int x = 69 + 8 * c; x <= 75 + 8 * c; ++x)
                    want[y * kScreenWidth + x] = before[(182 + r) * kScreenWidth + 480 + c];
    EXPECT_TRUE(samePage(ed.page(0), want));
    EXPECT_TRUE(busyBoxOn(ed.page(1)));
    EXPECT_EQ(ed.rig.pc.pagePixels(1)[100 * kScreenWidth + 101], before[100 * kScreenWidth + 101])
        << "page 1 shows the old grid under the box";
    EXPECT_EQ(ed.rig.pc.visiblePage(), 0);
    EXPECT_EQ(ed.rig.pc.activePage(), 0);
    EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
}

// --- through the command loop ----------------------------------------------------------------

TEST(CommandLoop, CopyFrameButtonHeldPastTheWaitRunsAgainAndCopiesOnTheNextClick) {
    EditorRun run(
        "wait 100\nmove 312 320\ndown left\nwait 1100\n"
        "expect pixel 480 182 7\nexpect pixel 69 26 7\n"  // the first Copy Frame ended without change
        "up left\nwait 1500\nclick left 600 30\nwait 100\n"
        "expect pixel 480 182 8\nexpect pixel 69 26 8\nexpect var pointerLevel 0\nexpect var visiblePage 0\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_TRUE(run.rig.scriptHeld());
}

TEST(CommandLoop, KeyDuringCopyFramesWaitRunsItsCommandAfterwards) {
    EditorRun run(
        "wait 100\nkey C\nwait 300\nkey D\nwait 300\nclick left 600 30\nwait 100\n"
        "expect pixel 480 182 8\n"        // copied although the click came before a second was up
        "expect var pointerLevel -1\n");  // and the Frame Delay field is open
    ASSERT_FALSE(run.exitStatus);
    EXPECT_TRUE(run.rig.scriptHeld());
    ASSERT_EQ(run.rig.pc.toneLog().size(), 1u);
    EXPECT_TRUE(run.rig.pc.toneLog()[0].bell);
}

}  // namespace
}  // namespace flim
