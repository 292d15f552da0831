// The command loop, driven through the whole editor: the coordinate
// readout, the strip arrows, and which command a click or a key starts.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/loop.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim {

void PrintTo(Command c, std::ostream* os) {
    constexpr const char* kNames[] = {"Load Clip",   "Play Clip", "Copy Frame", "Pick Up",
                                      "Save Clip",   "Frame Delay", "Link Clip", "Exit to DOS"};
    *os << kNames[static_cast<int>(c)];
}
void PrintTo(StripArrow a, std::ostream* os) {
    constexpr const char* kNames[] = {"no arrow", "up arrow", "down arrow"};
    *os << kNames[static_cast<int>(a)];
}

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

TEST(StripArrows, PressStepsOnceAndAHeldButtonRepeatsAfterADelay) {
    // The loop runs far faster than a click lasts: the press steps once, the
    // repeat comes after 400 ms and then every 125 ms, up to the strip's end.
    struct Case {
        const char* name;
        std::string hold;
        float offset;
    };
    const std::string onDown = at(620, 300), atEnd = at(620, 300) + "down left\nwait 700\nup left\n";
    auto press = [](const char* button, int ms) {
        return std::string("down ") + button + "\nwait " + std::to_string(ms) + "\nup " + button + "\nwait 5\n";
    };
    const Case cases[] = {
        {"down arrow, 1 ms", onDown + press("left", 1), 1},
        {"down arrow, 30 ms", onDown + press("left", 30), 1},
        {"down arrow, 399 ms", onDown + press("left", 399), 1},
        {"down arrow, 401 ms", onDown + press("left", 401), 2},
        {"down arrow, 524 ms", onDown + press("left", 524), 2},
        {"down arrow, 526 ms", onDown + press("left", 526), 3},
        {"right button too", onDown + press("right", 30), 1},
        {"three clicks", onDown + press("left", 30) + press("left", 30) + press("left", 30), 3},
        {"held long stops at 3", onDown + press("left", 2000), 3},
        {"then the up arrow, 30 ms", atEnd + at(580, 300) + press("left", 30), 2},
        {"then the up arrow held long stops at 0", atEnd + at(580, 300) + press("left", 2000), 0},
        // Moved from one arrow to the other while held: a new press there.
        {"slid onto the up arrow", atEnd + at(620, 300) + "down left\nwait 30\nmove 580 300\nwait 30\nup left\nwait 5\n", 2},
        // Moving on the arrow keeps the beat.
        {"moving on the arrow", onDown + "down left\nwait 200\nmove 625 301\nwait 150\nmove 630 302\nwait 30\nup left\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(kStart + c.hold);
        ASSERT_FALSE(run.ended());
        EXPECT_EQ(run.rig.e.vars.stripOffset, c.offset);
    }
}

TEST(StripArrows, HeldArrowStepsAtThePressThenOnItsBeat) {
    struct Step {
        int arrow;
        double ms;
        bool steps;
    };
    struct Case {
        const char* name;
        std::vector<Step> passes;
    };
    const Case cases[] = {
        {"press, then the repeat's beat",
         {{1, 0, true}, {1, 1, false}, {1, 399, false}, {1, 400, true}, {1, 401, false}, {1, 525, true}, {1, 650, true}}},
        {"a late pass steps once, not a burst",
         {{1, 0, true}, {1, 400, true}, {1, 1000, true}, {1, 1001, false}, {1, 1125, true}}},
        {"released and pressed again", {{-1, 0, true}, {0, 10, false}, {-1, 20, true}, {-1, 30, false}}},
        {"the other arrow is a new press", {{1, 0, true}, {-1, 10, true}, {-1, 409, false}, {-1, 410, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor::HeldArrow held;
        for (const Step& p : c.passes) {
            SCOPED_TRACE(std::to_string(p.arrow) + " at " + std::to_string(p.ms) + " ms");
            EXPECT_EQ(heldArrowSteps(held, p.arrow, p.ms), p.steps);
        }
    }
}

TEST(StripArrows, HeldButtonLetsTheLoopRestBetweenSteps) {
    // Holding an arrow for a second takes a few passes, not one a millisecond.
    test::EditorAfterStartUp editor(at(620, 300) + "down left\nwait 1000\nup left\n");
    int passes = 0;
    while (editor.e().pc.nowMs() < 1005 + 10) {
        runPass(editor.e());
        ++passes;
    }
    EXPECT_EQ(editor.e().vars.stripOffset, 3);
    EXPECT_LT(passes, 40);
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
        EXPECT_EQ(run.rig.e.vars.stripOffset, c.offset);
    }
}

// --- dispatch ----------------------------------------------------------------------------------

// A key as the keyboard gives it: code 0 and a scan code.
std::string extended(char scan) { return std::string(1, '\0') + scan; }

TEST(Dispatch, PointerAndKeySelectTheCommandAndTheArrow) {
    using enum Command;
    using enum StripArrow;
    constexpr std::nullopt_t none = std::nullopt;
    struct Row {
        int x, y;
        std::string key;
        std::optional<Command> command;
        StripArrow arrow;
    };
    const std::string up = extended(72), left = extended(75), f1 = extended(59), altW = extended(17), esc = "\x1b";
    const Row rows[] = {
        // Each cell, with a button down and no key.
        {120, 323, "", LoadClip, None}, {235, 323, "", PlayClip, None},   {350, 323, "", CopyFrame, None},
        {467, 323, "", PickUp, None},   {120, 341, "", SaveClip, None},   {235, 341, "", FrameDelay, None},
        {350, 341, "", LinkClip, None}, {467, 341, "", Exit, None},
        // Cells are half-open: their right column and bottom row belong to the next ones.
        {61, 320, "", LoadClip, None},   {60, 320, "", none, None},       {176, 341, "", SaveClip, None},
        {177, 341, "", FrameDelay, None}, {292, 320, "", PlayClip, None}, {293, 320, "", CopyFrame, None},
        {408, 349, "", LinkClip, None},  {409, 349, "", Exit, None},      {524, 320, "", PickUp, None},
        {525, 320, "", none, None},      {120, 313, "", none, None},      {120, 314, "", LoadClip, None},
        {120, 331, "", LoadClip, None},  {120, 332, "", SaveClip, None},  {120, 349, "", SaveClip, None},
        // Left of and above the panel the cell is -1, not 0.
        {0, 320, "", none, None}, {120, 300, "", none, None}, {30, 100, "", none, None},
        {320, 175, "", none, None}, {600, 100, "", none, None},
        // Command keys, either case, wherever the pointer is.
        {320, 175, "L", LoadClip, None}, {320, 175, "l", LoadClip, None},   {320, 175, "A", PlayClip, None},
        {320, 175, "a", PlayClip, None}, {320, 175, "C", CopyFrame, None},  {320, 175, "c", CopyFrame, None},
        {320, 175, "P", PickUp, None},   {320, 175, "p", PickUp, None},     {320, 175, "S", SaveClip, None},
        {320, 175, "s", SaveClip, None}, {320, 175, "D", FrameDelay, None}, {320, 175, "d", FrameDelay, None},
        {320, 175, "K", LinkClip, None}, {320, 175, "k", LinkClip, None},   {320, 175, "\x11", Exit, None},
        {235, 323, "s", SaveClip, None}, {467, 341, "l", LoadClip, None},   {30, 100, "d", FrameDelay, None},
        {600, 100, "k", LinkClip, None},
        // Other keys, extended ones too, leave the cell under the pointer.
        {320, 175, "x", none, None},     {320, 175, "q", none, None},      {320, 175, "Q", none, None},
        {320, 175, "e", none, None},     {320, 175, "\x01", none, None},   {320, 175, up, none, None},
        {320, 175, left, none, None},    {320, 175, altW, none, None},     {235, 341, "x", FrameDelay, None},
        {120, 323, up, LoadClip, None},  {467, 341, f1, Exit, None},       {350, 323, esc, CopyFrame, None},
        {177, 341, "x", FrameDelay, None},
        // The arrows; x 604 belongs to neither.
        {569, 300, "", none, Up},   {568, 300, "", none, None}, {603, 300, "", none, Up},   {604, 300, "", none, None},
        {605, 300, "", none, Down}, {639, 300, "", none, Down}, {620, 289, "", none, Down}, {620, 288, "", none, None},
        {620, 313, "", none, Down}, {620, 314, "", none, None}, {580, 313, "", none, Up},   {580, 288, "", none, None},
        // A key on an arrow: its command, if it is a command key, and the arrow.
        {620, 300, "d", FrameDelay, Down}, {580, 300, "\x11", Exit, Up}, {580, 300, "x", none, Up},
        {620, 300, up, none, Down},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " key " + ::testing::PrintToString(r.key));
        EXPECT_EQ(selectCommand(static_cast<float>(r.x), static_cast<float>(r.y), r.key), r.command);
        EXPECT_EQ(stripArrowAt(static_cast<float>(r.x), static_cast<float>(r.y)), r.arrow);
    }
}

// The first command the loop runs after start-up on the trigger, if any
// within three seconds of quiet passes. What follows the trigger ends each
// command: Esc the name and delay fields and playback, then a click above
// the strip Copy Frame and Pick Up.
std::optional<Command> firstCommand(const std::string& trigger) {
    test::EditorAfterStartUp editor(trigger + "wait 30\nkey Esc\nwait 1100\nclick left 600 10\n");
    for (int pass = 0; pass < 3000; ++pass)
        if (std::optional<Command> ran = runPass(editor.e())) return ran;
    return std::nullopt;
}

TEST(Dispatch, LoopRunsTheCommandOfTheClickOrKey) {
    using enum Command;
    struct Case {
        const char* name;
        std::string trigger;
        std::optional<Command> command;
    };
    const Case cases[] = {
        {"click on Save Clip", "click left 120 341\n", SaveClip},
        {"click at x 177 is column 1", "click left 177 341\n", FrameDelay},
        {"click on Pick Up", "click left 467 323\n", PickUp},
        {"click on the grid", "click left 95 100\n", std::nullopt},
        {"a on the grid", "key a\n", PlayClip},
        {"s over Play Clip", at(235, 323) + "key s\n", SaveClip},
        {"Esc on Copy Frame", at(350, 323) + "key Esc\n", CopyFrame},
        {"Up on Link Clip", at(350, 341) + "key Up\n", LinkClip},
        {"x on the grid", "key x\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstCommand(c.trigger), c.command);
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
    EXPECT_EQ(run.rig.e.vars.frameDelay, 7);
    EXPECT_EQ(run.rig.e.vars.stripOffset, 1);

    // The same on the up arrow: from offset 2 the command runs, then the
    // strip moves back by one.
    EditorRun up(kStart + at(620, 300) + "key x\nwait 5\nkey x\nwait 5\n" + at(580, 300) +
                 "key d\nwait 20\nexpect var stripOffset 2\ntype 9\nkey Enter\nwait 20\n");
    up.expectScriptHeld();
    EXPECT_EQ(up.rig.e.vars.frameDelay, 9);
    EXPECT_EQ(up.rig.e.vars.stripOffset, 1);
}

TEST(Dispatch, HeldButtonStartsTheCommandAgainWhenItReturns) {
    EditorRun run(kStart + at(235, 341) + "down left\nwait 20\ntype 40\nkey Enter\nwait 20\n");
    EXPECT_EQ(run.rig.e.vars.frameDelay, 40);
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
        EXPECT_EQ(run.rig.e.vars.stripOffset, 0);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(run.text(545, 42 + 53 * k, 2), " " + std::to_string(k + 1)) << "label " << k;
    }
}

}  // namespace
}  // namespace flim
