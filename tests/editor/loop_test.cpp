// The command loop, driven through the whole editor: the coordinate
// readout, the strip arrows, and which command a click or a key starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

// The editor run on a script in a fresh folder with the logo, up to the end
// of the script (or of the program), and what its visible page shows.
struct EditorRun : test::EditorRun {
    using test::EditorRun::EditorRun;
    bool ended() const { return exitStatus.has_value(); }

    int pixel(int x, int y) const { return rig.visiblePixel(x, y); }
    // The characters of n white-on-black glyph cells from pixel (x, y) of the
    // visible page; '?' for a cell that is no such glyph.
    std::string text(int x, int y, int n) const {
        return test::textAt(rig.pc.pagePixels(rig.pc.visiblePage()), x, y, n);
    }
    std::string topLine(int n) const { return text(0, 0, n); }
    std::string readoutX() const { return text(464, 304, 6); }
    std::string readoutY() const { return text(520, 304, 6); }
    void expectScriptHeld() const { EXPECT_TRUE(rig.scriptHeld()); }
};

// Past the title with a shift key that leaves nothing in the buffer.
const std::string kStart = "key Shift\nwait 5\n";

std::string at(int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 5\n"; }

// --- the readout -------------------------------------------------------------------------------

TEST(Readout, ShowsTheGridCellUnderThePointerAndKeepsItOffTheGrid) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> moves;
        std::string x, y;
    };
    // The pointer starts at (320, 175), cell 31, 25: the first pass writes that.
    const Case cases[] = {
        {"start", {}, "X: 31 ", "Y: 25 "},
        {"first cell, top-left pixel", {{69, 26}}, "X: 0  ", "Y: 0  "},
        {"first cell, bottom-right pixel", {{76, 31}}, "X: 0  ", "Y: 1  "},
        {"second column starts at x 77", {{77, 30}}, "X: 1  ", "Y: 0  "},
        {"last cell", {{451, 305}}, "X: 47 ", "Y: 46 "},
        {"two digits, then one: the blank wipes the old digit", {{165, 103}, {109, 55}}, "X: 5  ", "Y: 5  "},
        {"x 68 is off the grid", {{165, 103}, {68, 200}}, "X: 12 ", "Y: 13 "},
        {"x 452 is off the grid", {{165, 103}, {452, 200}}, "X: 12 ", "Y: 13 "},
        {"y 25 is off the grid", {{165, 103}, {200, 25}}, "X: 12 ", "Y: 13 "},
        {"y 306 is off the grid", {{165, 103}, {200, 306}}, "X: 12 ", "Y: 13 "},
        {"far away on the strip", {{165, 103}, {600, 100}}, "X: 12 ", "Y: 13 "},
        {"back on the grid", {{165, 103}, {600, 100}, {451, 26}}, "X: 47 ", "Y: 0  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = kStart;
        for (auto [x, y] : c.moves) script += at(x, y);
        EditorRun run(script);
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(run.readoutX(), c.x);
        EXPECT_EQ(run.readoutY(), c.y);
    }
}

TEST(Readout, TrailingBlankLeavesTheOldSecondDigitCellBlack) {
    const std::string at12 = kStart + at(165, 100);
    EditorRun before(at12);
    ASSERT_EQ(before.readoutX(), "X: 12 ");
    EditorRun run(at12 + at(109, 100));
    EXPECT_EQ(run.readoutX(), "X: 5  ");
    // Column 63 held the "2" of 12.
    for (int y = 304; y < 312; ++y)
        for (int x = 496; x < 504; ++x) ASSERT_EQ(run.pixel(x, y), 0) << x << "," << y;
}

// --- the strip arrows --------------------------------------------------------------------------

TEST(StripArrows, HeldButtonScrollsOnEveryPassUntilTheEnd) {
    // One pass a millisecond: a button held for n ms is seen down by n passes.
    struct Case {
        const char* name;
        std::string hold;
        float offset;
    };
    const std::string onDown = at(620, 300), atEnd = at(620, 300) + "down left\nwait 50\nup left\n";
    const Case cases[] = {
        {"down arrow, 1 ms", onDown + "down left\nwait 1\nup left\nwait 5\n", 1},
        {"down arrow, 2 ms", onDown + "down left\nwait 2\nup left\nwait 5\n", 2},
        {"down arrow, 3 ms", onDown + "down left\nwait 3\nup left\nwait 5\n", 3},
        {"down arrow held long stops at 3", onDown + "down left\nwait 50\nup left\nwait 5\n", 3},
        {"right button too", onDown + "down right\nwait 50\nup right\nwait 5\n", 3},
        {"then the up arrow, 2 ms", atEnd + at(580, 300) + "down left\nwait 2\nup left\nwait 5\n", 1},
        {"then the up arrow held long stops at 0", atEnd + at(580, 300) + "down left\nwait 50\nup left\nwait 5\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(kStart + c.hold);
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(run.rig.e.v.stripOffset, c.offset);
    }
}

TEST(StripArrows, KeyAtAPositionScrollsOnlyInsideTheArrowAreas) {
    // From offset 1 (one key on the down arrow), one key press at the position.
    struct Case {
        int x, y;
        const char* key;
        float offset;
    };
    const Case cases[] = {
        {569, 300, "x", 0}, {568, 300, "x", 1},  {603, 300, "x", 0},  {604, 300, "x", 1},  // x 604: neither
        {605, 300, "x", 2}, {639, 300, "x", 2},  {620, 289, "x", 2},  {620, 288, "x", 1},
        {620, 313, "x", 2}, {620, 314, "x", 1},  {580, 313, "x", 0},  {580, 288, "x", 1},
        // Any key does it, an extended one included, whatever its name says.
        {620, 300, "Up", 2}, {580, 300, "Down", 0}, {620, 300, "Esc", 2}, {620, 300, "Space", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.key);
        EditorRun run(kStart + at(620, 300) + "key x\nwait 5\nexpect var stripOffset 1\n" + at(c.x, c.y) + "key " +
                      c.key + "\nwait 5\n");
        ASSERT_FALSE(run.ended());
        run.expectScriptHeld();
        EXPECT_EQ(run.rig.e.v.stripOffset, c.offset);
    }
}

// --- dispatch ----------------------------------------------------------------------------------

// What a click or key started, told by what the program does next: the
// entry prompts at the top-left, playback hiding the pointer with a frame in
// the viewer, Pick Up taking a grid cell's colour for the left button, Copy
// Frame putting a strip cell into the grid, or the end of the program.
std::string commandStarted(const std::string& trigger) {
    // A click on a grid cell a second later: Pick Up takes its colour, Copy
    // Frame copies the strip cell at that height, with no command it paints.
    EditorRun run(trigger + "wait 30\nwait 1100\nclick left 95 100\nwait 50\n");
    if (run.ended()) return run.exitStatus == 0 ? "Exit" : "fatal";
    if (run.topLine(5) == "LOAD:") return "Load Clip";
    if (run.topLine(5) == "SAVE:") return "Save Clip";
    if (run.topLine(5) == "LINK:") return "Link Clip";
    if (run.topLine(12) == "Enter Delay:") return "Frame Delay";
    if (run.rig.pc.pointerLevel() == -1 && run.pixel(528, 200) == 8) return "Play Clip";
    if (run.rig.e.v.leftColor == 7) return "Pick Up";
    if (run.pixel(70, 27) == 8) return "Copy Frame";
    if (run.pixel(95, 100) == 1 && run.rig.pc.pointerLevel() == 0) return "none";
    return "unknown";
}

TEST(Dispatch, ClickOnEachCommandCellRunsItsCommand) {
    struct Case {
        int x, y;
        const char* command;
    };
    const Case cases[] = {
        {120, 323, "Load Clip"},  {235, 323, "Play Clip"},   {350, 323, "Copy Frame"}, {467, 323, "Pick Up"},
        {120, 341, "Save Clip"},  {235, 341, "Frame Delay"}, {350, 341, "Link Clip"},  {467, 341, "Exit"},
        // Cells are half-open: x 177 and y 332 belong to the next ones.
        {177, 341, "Frame Delay"}, {176, 341, "Save Clip"}, {120, 332, "Save Clip"},  {120, 331, "Load Clip"},
        {61, 320, "Load Clip"},    {524, 320, "Pick Up"},    {293, 320, "Copy Frame"}, {292, 320, "Play Clip"},
        {120, 349, "Save Clip"},   {409, 349, "Exit"},       {408, 349, "Link Clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(commandStarted(kStart + "click left " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n"),
                  c.command);
    }
}

TEST(Dispatch, KeysRunCommandsWherePointed) {
    struct Case {
        const char* name;
        std::string trigger;
        const char* command;
    };
    const Case cases[] = {
        // Command keys, upper and lower case, with the pointer on the grid.
        {"L", kStart + "key L\n", "Load Clip"},
        {"l", kStart + "key l\n", "Load Clip"},
        {"A", kStart + "key A\n", "Play Clip"},
        {"a", kStart + "key a\n", "Play Clip"},
        {"C", kStart + "key C\n", "Copy Frame"},
        {"c", kStart + "key c\n", "Copy Frame"},
        {"P", kStart + "key P\n", "Pick Up"},
        {"p", kStart + "key p\n", "Pick Up"},
        {"S", kStart + "key S\n", "Save Clip"},
        {"s", kStart + "key s\n", "Save Clip"},
        {"D", kStart + "key D\n", "Frame Delay"},
        {"d", kStart + "key d\n", "Frame Delay"},
        {"K", kStart + "key K\n", "Link Clip"},
        {"k", kStart + "key k\n", "Link Clip"},
        {"Ctrl-Q", kStart + "key Ctrl-Q\n", "Exit"},
        // A command key wins over the cell under the pointer.
        {"S over Play Clip", kStart + at(235, 323) + "key s\n", "Save Clip"},
        {"l over Exit", kStart + at(467, 341) + "key l\n", "Load Clip"},
        {"d over the palette", kStart + at(30, 100) + "key d\n", "Frame Delay"},
        {"k over the strip", kStart + at(600, 100) + "key k\n", "Link Clip"},
        // Other keys act as a click where the pointer is.
        {"x on the grid", kStart + "key x\n", "none"},
        {"Up on the grid", kStart + "key Up\n", "none"},
        {"e on the grid", kStart + "key e\n", "none"},
        {"q on the grid", kStart + "key q\n", "none"},
        {"Ctrl-A on the grid", kStart + "key Ctrl-A\n", "none"},
        {"x on the palette edge", kStart + at(60, 320) + "key x\n", "none"},
        {"x right of the panel", kStart + at(525, 320) + "key x\n", "none"},
        {"x just above the panel", kStart + at(120, 313) + "key x\n", "none"},
        {"x on Frame Delay", kStart + at(235, 341) + "key x\n", "Frame Delay"},
        {"Up on Load Clip", kStart + at(120, 323) + "key Up\n", "Load Clip"},
        {"F1 on Exit", kStart + at(467, 341) + "key F1\n", "Exit"},
        {"Esc on Copy Frame", kStart + at(350, 323) + "key Esc\n", "Copy Frame"},
        {"x at x 177 is column 1", kStart + at(177, 341) + "key x\n", "Frame Delay"},
        // A key that ends the title is the loop's first key.
        {"s during the title", "key s\nwait 5\n", "Save Clip"},
        {"x during the title over Link Clip", at(350, 341) + "key x\nwait 5\n", "Link Clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandStarted(c.trigger), c.command);
    }
}

TEST(Dispatch, ExitEndsTheProgramWithStatus0AndThePointerHidden) {
    for (const char* trigger : {"key Ctrl-Q\n", "click left 467 341\n"}) {
        SCOPED_TRACE(trigger);
        EditorRun run(kStart + trigger + "wait 100\n");
        EXPECT_TRUE(run.ended());
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.rig.pc.pointerLevel(), -1);
        EXPECT_FALSE(run.rig.pc.inGraphicsMode());
    }
}

TEST(Dispatch, CommandKeyOnAnArrowRunsTheCommandAndThenScrolls) {
    EditorRun run(kStart + at(620, 300) + "key d\nwait 20\nexpect var stripOffset 0\ntype 7\nkey Enter\nwait 20\n");
    run.expectScriptHeld();
    EXPECT_EQ(run.rig.e.v.frameDelay, 7);
    EXPECT_EQ(run.rig.e.v.stripOffset, 1);

    // The same on the up arrow: from offset 2 the command runs, then the
    // strip moves back by one.
    EditorRun up(kStart + at(620, 300) + "key x\nwait 5\nkey x\nwait 5\n" + at(580, 300) +
                 "key d\nwait 20\nexpect var stripOffset 2\ntype 9\nkey Enter\nwait 20\n");
    up.expectScriptHeld();
    EXPECT_EQ(up.rig.e.v.frameDelay, 9);
    EXPECT_EQ(up.rig.e.v.stripOffset, 1);
}

TEST(Dispatch, HeldButtonStartsTheCommandAgainWhenItReturns) {
    EditorRun run(kStart + at(235, 341) + "down left\nwait 20\ntype 40\nkey Enter\nwait 20\n");
    EXPECT_EQ(run.rig.e.v.frameDelay, 40);
    EXPECT_EQ(run.topLine(12), "Enter Delay:");
    EXPECT_EQ(run.rig.pc.pointerLevel(), -1);
}

TEST(Dispatch, AKeyThatClosesAMessageBoxIsNotACommandAfterwards) {
    // Load Clip of a missing file shows the waiting box; S closes it.
    EditorRun run(kStart + "key l\nwait 20\ntype nosuch\nkey Enter\nwait 20\nexpect pixel 243 166 9\n"
                           "expect var visiblePage 1\nkey s\nwait 30\n");
    run.expectScriptHeld();
    EXPECT_EQ(run.topLine(5), "     ");
    EXPECT_EQ(run.rig.pc.pointerLevel(), 0);
    EXPECT_EQ(run.rig.pc.visiblePage(), 0);
    EXPECT_EQ(run.pixel(243, 166), 7);
}

TEST(Dispatch, LoadClipAlwaysLeavesTheStripAtFrame1) {
    struct Case {
        const char* name;
        std::string ending;
    };
    const Case cases[] = {
        {"cancelled with Esc", "key Esc\n"},
        {"empty name", "key Enter\n"},
        {"file not found", "type nosuch\nkey Enter\nwait 20\nkey x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scrolled to offset 2 first: labels " 3" to " 7".
        EditorRun run(kStart + at(620, 300) + "key x\nkey x\nwait 5\nexpect var stripOffset 2\n" + at(320, 175) +
                      "key l\nwait 20\n" + c.ending + "wait 20\n");
        run.expectScriptHeld();
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(run.rig.e.v.stripOffset, 0);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(run.text(545, 42 + 53 * k, 2), " " + std::to_string(k + 1)) << "label " << k;
    }
}

}  // namespace
}  // namespace flim
