// Pick Up: the colour it takes and where, the keys that end it and those it
// ignores, and how the command loop goes on after it, depending on whether
// it was started by its key (it stays in force) or by its button (one click).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editing/pickup.h"
#include "screen/geometry.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim::pickup_test {
namespace {

using test::fillRect;
using test::Page;
using test::samePage;
using Editing = test::EditorAfterStartUp;

// The whole editor, past the title at once.
struct EditorRun : test::EditorRun {
    explicit EditorRun(const std::string& script) : test::EditorRun("key Shift\n" + script) {}
    int pixel(int x, int y) const { return rig.pixel(0, x, y); }
};

std::string click(const char* button, int x, int y) {
    return std::string("click ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// --- the pick --------------------------------------------------------------------------------

struct Pick {
    const char* name;
    int x, y;
    bool picks;
};

// The pick area 66 < x < 454, 23 < y < 308 holds the grid, its outer lines
// and the panel's face around them.
const Pick kPicks[] = {
    {"inside the grid", 100, 100, true},
    {"panel face, top left corner of the area", 67, 24, true},
    {"panel face, bottom right corner", 453, 307, true},
    {"left grid line", 68, 100, true},
    {"x 66", 66, 100, false},
    {"x 454", 454, 100, false},
    {"y 23", 100, 23, false},
    {"y 308", 100, 308, false},
    {"palette side", 60, 100, false},
    {"right of the grid", 500, 100, false},
    {"command panel", 100, 320, false},
};

// The two buttons, each with its colour and its swatch; the other button's
// colour must stay as start-up left it.
struct Hand {
    const char* name;
    const char* button;
    float SharedVars::*colour;
    float SharedVars::*other;
    Box swatch;
};
void PrintTo(const Hand& h, std::ostream* out) { *out << h.name; }

const Hand kHands[] = {
    {"Left", "left", &SharedVars::leftColor, &SharedVars::rightColor, {461, 51, 499, 79}},
    {"Right", "right", &SharedVars::rightColor, &SharedVars::leftColor, {506, 51, 545, 79}},
};

class PickUpWithEachButton : public ::testing::TestWithParam<Hand> {};
INSTANTIATE_TEST_SUITE_P(Buttons, PickUpWithEachButton, ::testing::ValuesIn(kHands),
                         [](const ::testing::TestParamInfo<Hand>& row) { return std::string(row.param.name); });

TEST_P(PickUpWithEachButton, ClickTakesThePixelUnderThePointerIntoItsColour) {
    const Hand& h = GetParam();
    for (const Pick& p : kPicks) {
        SCOPED_TRACE(p.name);
        Editing ed("wait 50\n" + click(h.button, p.x, p.y) + "wait 50\n");
        ed.set(p.x, p.y, 13);
        const float before = ed.e().vars.*h.colour, other = ed.e().vars.*h.other;
        Page want = ed.page(0);
        if (p.picks) fillRect(want, h.swatch.x1, h.swatch.y1, h.swatch.x2, h.swatch.y2, 13);
        pickUp(ed.e());
        EXPECT_EQ(ed.e().vars.*h.colour, p.picks ? 13 : before);
        EXPECT_EQ(ed.e().vars.*h.other, other);
        EXPECT_TRUE(samePage(ed.page(0), want));
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        EXPECT_GE(ed.rig.pc.nowMs(), 50) << "it waited for the click";
    }
}

TEST(PickUp, TakesWhatTheScreenShows) {
    struct Seen {
        const char* name;
        int x, y;
        int colour;
    };
    for (Seen s : {Seen{"grid line", 68, 100, 8}, Seen{"grid crossing", 100, 103, 8}, Seen{"cell", 101, 100, 7},
                   Seen{"panel face", 67, 24, 7}}) {
        SCOPED_TRACE(s.name);
        Editing ed("wait 50\n" + click("right", s.x, s.y) + "wait 50\n");
        pickUp(ed.e());
        EXPECT_EQ(ed.e().vars.rightColor, s.colour);
        EXPECT_EQ(+ed.rig.pixel(0, 506, 51), s.colour);
    }
}

TEST(PickUp, BothButtonsPickForTheLeftOnly) {
    Editing ed;
    ed.set(100, 100, 12);
    // Both go down before the first poll; script lines would arrive one a poll.
    ed.rig.pc.mouseMoved(100, 100);
    ed.rig.pc.buttonDown(MouseButtonBit::Right);
    ed.rig.pc.buttonDown(MouseButtonBit::Left);
    pickUp(ed.e());
    EXPECT_EQ(ed.e().vars.leftColor, 12);
    EXPECT_EQ(ed.e().vars.rightColor, 0);
    EXPECT_EQ(+ed.rig.pixel(0, 506, 51), 0);
}

// --- keys --------------------------------------------------------------------------------------

struct KeyCase {
    const char* key;
    bool cancels;
};

// L S A D E C and Ctrl-Q after upper-casing; not K or P, nor an extended key
// whose scan code is one of those letters (Del is 0 and 'S', F9 0 and 'C').
const KeyCase kKeys[] = {
    {"L", true},     {"S", true},      {"A", true},     {"D", true},     {"E", true},   {"C", true},
    {"Ctrl-Q", true}, {"l", true},     {"s", true},     {"a", true},     {"d", true},   {"e", true},
    {"c", true},     {"K", false},     {"P", false},    {"k", false},    {"p", false},  {"X", false},
    {"Enter", false}, {"Esc", false},  {"Space", false}, {"Del", false}, {"F9", false}, {"F10", false},
    {"Left", false}, {"Ctrl-L", false},
};

TEST(PickUp, CancelKeysEndItAndOtherKeysAreIgnored) {
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.key);
        Editing ed(std::string("wait 50\nkey ") + k.key + "\nwait 50\n" + click("left", 100, 100) + "wait 50\n");
        ed.set(100, 100, 13);
        pickUp(ed.e());
        EXPECT_FALSE(ed.rig.pc.keyWaiting()) << "the key is used up";
        if (k.cancels) {
            EXPECT_LT(ed.rig.pc.nowMs(), 100) << "it ended at the key";
            EXPECT_EQ(ed.e().vars.leftColor, 1);
            EXPECT_EQ(+ed.rig.pixel(0, 461, 51), 0);
        } else {
            EXPECT_GE(ed.rig.pc.nowMs(), 100) << "it went on waiting";
            EXPECT_EQ(ed.e().vars.leftColor, 13);
        }
    }
}

// --- in the command loop -------------------------------------------------------------------------

// A cancel key ends Pick Up without running its own command: no field opens
// (it would ring the bell), nothing plays, nothing is copied by the later
// click on the strip, and Ctrl-Q does not end the program.
TEST(CommandLoop, CancelKeyEndsPickUpWithoutRunningItsCommand) {
    for (const char* key : {"L", "S", "A", "D", "C", "E", "Ctrl-Q", "l", "a", "c"}) {
        SCOPED_TRACE(key);
        EditorRun run(std::string("wait 100\nkey P\nwait 50\nkey ") + key +
                      "\nwait 1200\nclick left 600 30\nwait 200\nclick left 150 100\nwait 50\n");
        EXPECT_FALSE(run.exitStatus) << "still running";
        EXPECT_TRUE(run.rig.pc.toneLog().empty());
        EXPECT_EQ(run.rig.pc.pointerLevel(), 0);
        EXPECT_EQ(run.rig.pc.visiblePage(), 0);
        EXPECT_EQ(run.pixel(480, 182), 7) << "Copy Frame did not run";
        EXPECT_EQ(run.pixel(149, 98), 1) << "the click on the grid paints: Pick Up is over";
    }
}

TEST(CommandLoop, PickUpStartedByKeyStaysInForceFromClickToClick) {
    EditorRun run(
        "wait 100\n" + click("right", 69, 26) +  // cell (0, 0) black
        "key P\nwait 50\n" + click("left", 70, 27) +
        "wait 50\nexpect var leftColor 0\n" + click("left", 100, 100) +  // a grid line: no paint, colour 8
        "wait 50\nexpect var leftColor 8\n" + click("left", 80, 320) +   // Load Clip's button: only a restart
        "wait 50\n" + click("left", 620, 300) +                           // a strip arrow: the same
        "wait 50\n" + click("right", 150, 100) +
        "wait 50\nexpect var rightColor 7\nexpect var leftColor 8\n"
        "key e\nwait 50\n" + click("left", 200, 200) + "wait 50\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_TRUE(run.rig.scriptHeld());
    EXPECT_TRUE(run.rig.pc.toneLog().empty()) << "Load Clip did not run";
    EXPECT_EQ(run.rig.e.vars.stripOffset, 0) << "the arrow did not scroll";
    EXPECT_EQ(run.pixel(93, 98), 7) << "clicks during Pick Up paint nothing";
    EXPECT_EQ(run.pixel(197, 200), 8) << "after it, the left button paints the colour picked last";
    EXPECT_EQ(run.pixel(461, 51), 8);
    EXPECT_EQ(run.pixel(506, 51), 7);
}

TEST(CommandLoop, KAndPDuringPickUpAreIgnored) {
    EditorRun run("wait 100\nkey P\nwait 50\nkey K\nwait 50\nkey P\nwait 50\n" + click("left", 100, 100) +
                  "wait 50\nkey E\nwait 50\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_EQ(run.rig.e.vars.leftColor, 8);
    EXPECT_EQ(run.rig.e.vars.linkCount, 1);
    EXPECT_TRUE(run.rig.pc.toneLog().empty()) << "Link Clip did not run";
}

// Started by its button, Pick Up ends after one click; the button, still
// held at the loop's next poll, paints the cell under it in the colour just
// picked (8 from a grid line), and later clicks paint as usual.
TEST(CommandLoop, PickUpStartedByItsButtonEndsAfterOneClick) {
    EditorRun run("wait 100\n" + click("left", 470, 320) + "wait 50\n" + click("left", 100, 100) + "wait 50\n" +
                  click("left", 150, 100) + "wait 50\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_EQ(run.rig.e.vars.leftColor, 8);
    EXPECT_EQ(run.pixel(93, 98), 8) << "the held button painted cell (3, 12)";
    EXPECT_EQ(run.pixel(483, 194), 8);
    EXPECT_EQ(run.pixel(149, 98), 8) << "the next click paints, it does not pick";
}

TEST(CommandLoop, ClickOnAnotherCommandEndsPickUpAndRunsThatCommand) {
    EditorRun run("wait 100\n" + click("left", 470, 320) + "wait 50\n" + click("left", 200, 338) +
                  "wait 50\ntype 50\nkey Enter\nwait 50\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_EQ(run.rig.e.vars.frameDelay, 50);
    EXPECT_EQ(run.rig.e.vars.leftColor, 1);
    ASSERT_EQ(run.rig.pc.toneLog().size(), 1u);
    EXPECT_TRUE(run.rig.pc.toneLog()[0].bell) << "the Frame Delay field opened";
}

TEST(CommandLoop, ClickOnAnArrowEndsPickUpAndScrolls) {
    EditorRun run("wait 100\n" + click("left", 470, 320) + "wait 50\nmove 620 300\ndown left\nup left\nwait 50\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_EQ(run.rig.e.vars.stripOffset, 1);
}

// While the button that chose Pick Up is held on its cell, every Pick Up
// ends at its first poll without a pick and the loop starts it again; the
// pointer stays shown throughout and no colour changes.
TEST(CommandLoop, ButtonHeldOnPickUpRestartsItUntilReleased) {
    EditorRun run(
        "wait 100\nmove 470 320\ndown left\nwait 500\n"
        "expect var leftColor 1\nexpect var pointerLevel 0\nexpect var leftDown 1\n"
        "move 100 100\nwait 5\nup left\nwait 50\n");
    ASSERT_FALSE(run.exitStatus);
    EXPECT_TRUE(run.rig.scriptHeld());
    // Moved onto the grid with the button still down, the next Pick Up's
    // first poll picks there, and the loop paints with it.
    EXPECT_EQ(run.rig.e.vars.leftColor, 8);
    EXPECT_EQ(run.pixel(93, 98), 8);
}

}  // namespace
}  // namespace flim::pickup_test
