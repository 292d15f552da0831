// Start-up as the user meets it: the title screen, the shared variables the
// command loop starts from, and the left colour that is live before its
// swatch shows it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

using test::readShot;
using test::WorkDir;

struct RunResult {
    ReplayOutcome outcome;
    std::string out, err;
};

// Each script gets a WorkDir of its own with the logo added before the replay starts. The two
// strings start empty and are filled from the streams only after replay has returned, when all
// messages have been written.
RunResult run(const std::string& script) {
    WorkDir dir;
    dir.addLogo();
    std::ostringstream out, err;
    RunResult r{replay(script, ReplayOptions{}, out, err), "", ""};
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The title, 100 ms in, as a page of colour numbers.
std::vector<uint8_t> titleScreen() {
    // Has to live until readShot has read title.ppm back. The replay's outcome is dropped here, so
    // callers check the page's size before they index it.
    WorkDir dir;
    dir.addLogo();
    std::ostringstream out, err;
    replay("wait 100\nshot title.ppm\n", ReplayOptions{}, out, err);
    return readShot("title.ppm");
}

// Row and column count from 1, as in text mode: row 19, column 35 starts at pixel (272, 144). Any
// colour but 0 counts as ink. Nothing checks the bounds.
bool cellInked(const std::vector<uint8_t>& page, int row, int column) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (page[(8 * (row - 1) + y) * kScreenWidth + 8 * (column - 1) + x] != 0) return true;
    return false;
}

TEST(Startup, SharedVariablesHoldTheirStartingValuesWhenTheLoopTakesOver) {
    // The script presses no key, so the title has to give way by itself within the 10300 ms.
    RunResult r = run(
        "wait 10300\n"
        "expect running\n"
        "expect var leftColor 1\n"
        "expect var rightColor 0\n"
        "expect var frameDelay 100\n"
        "expect var linkCount 1\n"
        "expect var stopPlayback 0\n"
        "expect var stripOffset 0\n"
        "expect var activePage 0\n"
        "expect var visiblePage 0\n"
        "expect var scaleX 1\n"
        "expect var scaleY 1\n"
        "expect var leftDown 0\n"
        "expect var rightDown 0\n"
        "expect var entryCancelled 0\n"
        "expect var pointerLevel 0\n"
        // The first polls have taken the pointer's place.
        "expect var pointerX 320\n"
        "expect var pointerY 175\n");
    EXPECT_EQ(r.outcome.exitCode, 0) << r.err;
    EXPECT_FALSE(r.outcome.ended);
}

TEST(Startup, DuringTheTitleThePointerIsHiddenAndPageZeroIsShown) {
    // pointerLevel is -1 here but 0 once the command loop runs; the other values are already the
    // ones the loop starts with.
    RunResult r = run(
        "wait 100\n"
        "expect var pointerLevel -1\n"
        "expect var activePage 0\n"
        "expect var visiblePage 0\n"
        "expect var frameDelay 100\n"
        "expect var linkCount 1\n"
        "expect var leftColor 1\n");
    EXPECT_EQ(r.outcome.exitCode, 0) << r.err;
}

TEST(Startup, TitleStandsAtRow19Column35InWhiteOnBlack) {
    std::vector<uint8_t> page = titleScreen();
    ASSERT_EQ(page.size(), static_cast<size_t>(kPagePixels));
    ASSERT_TRUE(test::showsText(page.data(), 8 * (35 - 1), 8 * (19 - 1), "Flimmerkin", 0));
    // The ten letters fill columns 35 to 44, so blank cells at 34 and 45 prove that nothing
    // adjoins the title.
    EXPECT_FALSE(cellInked(page, 19, 34));
    EXPECT_FALSE(cellInked(page, 19, 45));
}

TEST(Startup, TitleScreenHoldsOnlyWhiteTextOnRows19To22) {
    std::vector<uint8_t> page = titleScreen();
    ASSERT_EQ(page.size(), static_cast<size_t>(kPagePixels));
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            int row = y / 8 + 1, c = page[y * kScreenWidth + x];
            bool textRow = row == 19 || row == 21 || row == 22;
            // Row 20 has to stay black too. ASSERT stops at the first wrong pixel instead of
            // reporting thousands.
            ASSERT_TRUE(c == 0 || (textRow && c == 15)) << "(" << x << "," << y << ") is " << c;
        }
}

TEST(Startup, CreditLinesAreCentredAboutColumn40OnRows21And22) {
    std::vector<uint8_t> page = titleScreen();
    ASSERT_EQ(page.size(), static_cast<size_t>(kPagePixels));
    for (int row : {21, 22}) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Columns count from 1, so 0 can mean that no inked cell was found.
        int first = 0, last = 0;
        for (int column = 1; column <= kTextColumns; ++column)
            if (cellInked(page, row, column)) {
                if (!first) first = column;
                last = column;
            }
        ASSERT_NE(first, 0) << "no credit line";
        EXPECT_GT(last - first, 5);
        // Dividing by 2.0 keeps half columns: 20 to 61 gives 40.5, which passes.
        EXPECT_NEAR((first + last) / 2.0, 40, 1.0) << "columns " << first << "-" << last;
    }
}

// Pixel (480, 65) is read before and after the click, so painting must leave it at 0, while grid
// and viewer both take colour 1, leftColor's starting value.
TEST(Startup, LeftButtonPaintsBlueAlthoughItsSwatchShowsBlack) {
    // A shift key ends the title; the cell (3, 12) of the grid lies under
    // (100, 100), and the viewer shows it at (483, 194).
    RunResult r = run(
        "wait 100\nkey Shift\nwait 100\n"
        "expect pixel 480 65 0\n"
        "click left 100 100\n"
        "wait 50\n"
        "expect pixel 483 194 1\n"
        "expect pixel 96 100 1\n"
        "expect pixel 480 65 0\n");
    EXPECT_EQ(r.outcome.exitCode, 0) << r.err;
}

}  // namespace
}  // namespace flim
