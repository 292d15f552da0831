// The mouse driver interface as the editor sees it: the visibility level of
// show and hide, the button flags and position of a poll, the scale factors,
// and the interrupt call underneath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/interrupts.h"
#include "devices/mouse.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using test::Rig;

// --- show and hide ---------------------------------------------------------------

enum class Op { Reset, Show, Hide };

// Level and visible are checked separately: the counter says how many shows are still owed, the
// flag whether the pointer is on view. In these rows the pointer is visible exactly when the level
// is 0.
struct LevelCase {
    const char* name;
    std::vector<Op> ops;  // run after a reset
    int level;
    bool visible;
};

// The count starts at -1 after the reset; a show adds one but stops at 0, a hide takes one off
// with no lower stop in these rows. Show, Hide, Hide, Show runs 0, -1, -2, -1 and so ends hidden,
// while three shows and a hide run 0, 0, 0, -1.
const LevelCase kLevelCases[] = {
    {"reset alone leaves the pointer hidden", {}, -1, false},
    {"one show after the reset makes it visible", {Op::Show}, 0, true},
    {"a second show stays at the visible level", {Op::Show, Op::Show}, 0, true},
    {"many shows never climb above visible", {Op::Show, Op::Show, Op::Show, Op::Show}, 0, true},
    {"so one hide after many shows hides it", {Op::Show, Op::Show, Op::Show, Op::Hide}, -1, false},
    {"hide and show pair returns to visible", {Op::Show, Op::Hide, Op::Show}, 0, true},
    {"two hides and one show stay hidden", {Op::Show, Op::Hide, Op::Hide, Op::Show}, -1, false},
    {"two hides and two shows are visible again", {Op::Show, Op::Hide, Op::Hide, Op::Show, Op::Show}, 0, true},
    {"hides below the reset level count too", {Op::Hide, Op::Show}, -1, false},
    {"nested pair inside start-up's hidden state", {Op::Hide, Op::Show, Op::Show}, 0, true},
    {"a reset puts a visible pointer back to hidden", {Op::Show, Op::Reset}, -1, false},
    {"a reset forgets deep hides", {Op::Hide, Op::Hide, Op::Hide, Op::Reset, Op::Show}, 0, true},
};

TEST(MousePointer, VisibilityLevelFollowsTheCountingRule) {
    for (const LevelCase& c : kLevelCases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each row keeps the hides of one row from counting in the next.
        Rig rig;
        ASSERT_EQ(mouseReset(rig.e), 1);
        for (Op op : c.ops) {
            if (op == Op::Reset) mouseReset(rig.e);
            if (op == Op::Show) showPointer(rig.e);
            if (op == Op::Hide) hidePointer(rig.e);
        }
        EXPECT_EQ(rig.pc.pointerLevel(), c.level);
        EXPECT_EQ(rig.pc.pointerVisible(), c.visible);
    }
}

TEST(MousePointer, WithoutDriverResetGivesZeroAndNothingIsEverShown) {
    // The last field of the configuration takes the driver away; the middle one is the adapter
    // code that the BIOS query test varies.
    Rig rig("wait 1000000", MachineConfig{256, 3, false});
    EXPECT_EQ(mouseReset(rig.e), 0);
    // Called in spite of the failed reset, because a show without a driver must have no effect.
    showPointer(rig.e);
    EXPECT_FALSE(rig.pc.pointerVisible());
}

// --- polling -------------------------------------------------------------------

struct PollCase {
    uint8_t buttons;  // the driver's BX
    // One value fills both flags. In the rows with bit 2 set it is tried as 0 and as 1, so kept
    // flags differ from freshly decoded ones: BX 5 with 0 before must leave left at 0 although bit
    // 0 is set.
    float before;     // leftDown and rightDown before the poll
    float left, right;
};

// Bit 2 is the middle button: with it held the flags keep what the previous
// poll left, whatever the other two bits say.
const PollCase kPollCases[] = {
    {0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 0, 1, 1},
    {4, 0, 0, 0}, {4, 1, 1, 1}, {5, 0, 0, 0}, {5, 1, 1, 1},
    {6, 0, 0, 0}, {6, 1, 1, 1}, {7, 0, 0, 0}, {7, 1, 1, 1},
};

TEST(MousePoll, ButtonBitsGiveTheFlagsAndMiddleButtonKeepsThem) {
    for (const PollCase& c : kPollCases) {
        SCOPED_TRACE("BX " + std::to_string(c.buttons) + ", flags before " + std::to_string(c.before));
        Rig rig;
        mouseReset(rig.e);
        // At scale 1 the stored position equals the driver's, so the checks below can compare
        // whole numbers.
        setMouseScale(rig.e, 1, 1);
        rig.e.vars.leftDown = rig.e.vars.rightDown = c.before;
        for (MouseButtonBit b : kMouseButtons)
            if (c.buttons & bitOf(b)) rig.pc.buttonDown(b);
        // The position shifts with the button value, so each BX has its own: BX 5 expects 128, 50.
        rig.pc.mouseMoved(123 + c.buttons, 45 + c.buttons);
        pollMouse(rig.e);
        EXPECT_EQ(rig.e.vars.leftDown, c.left);
        EXPECT_EQ(rig.e.vars.rightDown, c.right);
        // The position is taken whatever the buttons say.
        EXPECT_EQ(rig.e.vars.pointerX, 123 + c.buttons);
        EXPECT_EQ(rig.e.vars.pointerY, 45 + c.buttons);
    }
}

TEST(MousePoll, MiddleButtonAddedToLeftKeepsPaintingFlagFromPreviousPoll) {
    Rig rig;
    mouseReset(rig.e);
    setMouseScale(rig.e, 1, 1);
    rig.pc.buttonDown(MouseButtonBit::Left);
    pollMouse(rig.e);
    ASSERT_EQ(rig.e.vars.leftDown, 1);
    // Left goes up and middle goes down with no poll in between. The next poll therefore sees only
    // the middle button, and leftDown can be 1 only because it was kept; once middle is up too, a
    // poll clears it.
    rig.pc.buttonUp(MouseButtonBit::Left);
    rig.pc.buttonDown(MouseButtonBit::Middle);
    pollMouse(rig.e);
    EXPECT_EQ(rig.e.vars.leftDown, 1);
    EXPECT_EQ(rig.e.vars.rightDown, 0);
    rig.pc.buttonUp(MouseButtonBit::Middle);
    pollMouse(rig.e);
    EXPECT_EQ(rig.e.vars.leftDown, 0);
}

TEST(MousePoll, ScaleOneGivesTheDriverCoordinatesAtTheScreenCorners) {
    Rig rig;
    mouseReset(rig.e);
    setMouseScale(rig.e, 1, 1);
    // The first pair is spelled out because the element type of the list cannot be deduced from
    // bare braces.
    for (auto [x, y] : {std::pair{0, 0}, {639, 349}, {320, 175}, {1, 348}}) {
        rig.pc.mouseMoved(x, y);
        pollMouse(rig.e);
        EXPECT_EQ(rig.e.vars.pointerX, x);
        EXPECT_EQ(rig.e.vars.pointerY, y);
    }
}

TEST(MousePoll, ScaledPositionIsRoundedDown) {
    Rig rig;
    mouseReset(rig.e);
    // Both factors are exact in binary, so the float comparisons need no tolerance.
    setMouseScale(rig.e, 0.5f, 0.75f);
    EXPECT_EQ(rig.e.vars.scaleX, 0.5f);
    EXPECT_EQ(rig.e.vars.scaleY, 0.75f);
    rig.pc.mouseMoved(101, 3);  // 50.5 and 2.25
    pollMouse(rig.e);
    EXPECT_EQ(rig.e.vars.pointerX, 50);
    EXPECT_EQ(rig.e.vars.pointerY, 2);
    // 261.75 tells rounding down from rounding to nearest, which would give 262.
    rig.pc.mouseMoved(639, 349);  // 319.5 and 261.75
    pollMouse(rig.e);
    EXPECT_EQ(rig.e.vars.pointerX, 319);
    EXPECT_EQ(rig.e.vars.pointerY, 261);
}

TEST(MousePoll, PollsInARowAreAMillisecondApart) {
    Rig rig;
    mouseReset(rig.e);
    pollMouse(rig.e);
    // The clock is read after a first poll and only the difference is checked, so time spent on
    // the reset does not count.
    double first = rig.pc.nowMs();
    for (int i = 0; i < 10; ++i) pollMouse(rig.e);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs() - first, 10.0);
}

TEST(MousePoll, ScriptedInputArrivesWhileThePollsGoOn) {
    // The move and the press fall due at 5 ms. Since each poll takes a millisecond, the loop
    // should see them by 6 ms; its limit of 100 ms ends the test if the press never comes.
    Rig rig("wait 5\nmove 10 20\ndown right\nwait 1000");
    mouseReset(rig.e);
    setMouseScale(rig.e, 1, 1);
    while (rig.e.vars.rightDown == 0 && rig.pc.nowMs() < 100) pollMouse(rig.e);
    EXPECT_EQ(rig.e.vars.rightDown, 1);
    EXPECT_EQ(rig.e.vars.pointerX, 10);
    EXPECT_EQ(rig.e.vars.pointerY, 20);
    EXPECT_LE(rig.pc.nowMs(), 6.0);
}

// --- the interrupt call ---------------------------------------------------------

TEST(CallInterrupt, NumberAbove255IsRefusedAndPerformsNothing) {
    // 133h and 233h would reach the mouse driver if only the low byte counted.
    for (int n : {256, 0x133, 0x233, 1000}) {
        SCOPED_TRACE(n);
        Rig rig;
        mouseReset(rig.e);
        // Brings the level to 0, so that a hide getting through by mistake would show as -1.
        showPointer(rig.e);
        // The call writes its result into this variable, here -1 for a refused number, so it gets
        // a copy of the loop value.
        int number = n;
        RegisterRecord in;
        in.ax = 2;  // hide cursor
        RegisterRecord out;
        // Marker values in the output record: they survive only if the refused call writes nothing
        // back.
        out.ax = 0xABCD;
        out.cx = 0x1234;
        callInterrupt(rig.e, number, in, out);
        EXPECT_EQ(number, -1);
        EXPECT_EQ(rig.pc.pointerLevel(), 0);
        EXPECT_EQ(out.ax, 0xABCD);
        EXPECT_EQ(out.cx, 0x1234);
    }
}

TEST(CallInterrupt, OneRecordServesAsInputAndOutput) {
    Rig rig;
    mouseReset(rig.e);
    rig.pc.mouseMoved(17, 29);
    rig.pc.buttonDown(MouseButtonBit::Right);
    RegisterRecord r;
    r.ax = 3;
    // Three different values, so that swapped registers would be noticed as well as cleared ones.
    r.bp = 0x1111;
    r.si = 0x2222;
    r.di = 0x3333;
    int number = 0x33;
    callInterrupt(rig.e, number, r, r);
    EXPECT_EQ(number, 0x33);
    // Bit 1 is the right button. CX and DX carry the driver's own coordinates, as no scale is set
    // in this test.
    EXPECT_EQ(r.bx, 2);
    EXPECT_EQ(r.cx, 17);
    EXPECT_EQ(r.dx, 29);
    // Registers the driver does not touch come back as they went in.
    EXPECT_EQ(r.bp, 0x1111);
    EXPECT_EQ(r.si, 0x2222);
    EXPECT_EQ(r.di, 0x3333);
}

TEST(CallInterrupt, BiosVideoQueryAnswersTheAdapterCodeInBx) {
    // 0x0103 has a high byte, so an answer cut to the low byte would come back as 3 and fail.
    for (int code : {0, 1, 2, 3, 0x0103}) {
        SCOPED_TRACE(code);
        Rig rig("wait 1000000", MachineConfig{256, code, true});
        RegisterRecord r;
        r.ax = 0x1200;
        // The input value 10h is none of the expected codes, so a call that left BX alone could
        // not pass.
        r.bx = 0x0010;
        int number = 0x10;
        callInterrupt(rig.e, number, r, r);
        EXPECT_EQ(r.bx, code);
    }
}

}  // namespace
}  // namespace flim
