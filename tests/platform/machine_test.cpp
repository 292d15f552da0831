// The emulated PC underneath the device services: the adapter's pages, the
// text grid, the mouse driver and BIOS behind their interrupts, the keyboard
// buffer, the clock, the speaker, and what it tells the host about the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/font.h"
#include "tests/support/pictures.h"
#include "hosts/script/quiet_host.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using test::Rig;

// Compared with the result of test::failureOf, which is nullopt when the call under test goes
// through.
const test::Failure kIllegal = test::fatalFailure(DosFailure::IllegalFunctionCall);

// --- adapter -----------------------------------------------------------------------

TEST(Adapter, OnlyA256KBAdapterOffersTheSecondPage) {
    // The step from one page to two lies between 192 and 256 KB, so both sizes next to it are
    // tried.
    for (auto [kb, pages] : {std::pair{64, 1}, {128, 1}, {192, 1}, {256, 2}}) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        Rig rig("wait 1000000", MachineConfig{kb, biosCodeForKB(kb), true});
        rig.pc.setGraphicsMode();
        EXPECT_EQ(rig.pc.pagesOffered(), pages);
        // selectPages(1, 1) draws on and shows the second page. With one page offered it has to
        // fail as an illegal call, with two it has to raise nothing.
        EXPECT_EQ(test::failureOf([&] { rig.pc.selectPages(1, 1); }),
                  pages == 2 ? std::nullopt : std::optional(kIllegal));
    }
}

TEST(Adapter, GraphicsModeWithoutADisplayIsIllegalAndStaysInTextMode) {
    // The machine takes the host in its constructor, so the host is made first and is given the
    // machine afterwards through attach.
    ScriptHost host(parseScript("wait 10"), ScriptHostOptions{false, true}, std::cout, std::cerr);
    Machine pc(host, {});
    host.attach(pc, {});
    EXPECT_EQ(test::failureOf([&] { pc.setGraphicsMode(); }), kIllegal);
    // The refusal must leave the mode as it was, not merely report the failure.
    EXPECT_FALSE(pc.inGraphicsMode());
}

TEST(Adapter, TextModeSendsPrintingToTheConsole) {
    Rig rig;
    rig.pc.setGraphicsMode();
    rig.pc.setTextMode();
    rig.pc.print("refused");
    rig.pc.newLine();
    EXPECT_EQ(rig.console.str(), "refused\n");
    EXPECT_EQ(rig.pc.pagePixels(0)[0], 0);
}

// --- text grid -----------------------------------------------------------------------

TEST(TextGrid, PrintingPastColumn80GoesOnAtColumnOneOfTheNextRow) {
    Rig rig;
    rig.pc.setGraphicsMode();
    // Cells count from 1. x takes column 79, y column 80, and z wraps to row 5, column 1, which
    // leaves the cursor at column 2. Row 5 starts at pixel row 8 * (5 - 1) = 32.
    rig.pc.setCursor(4, 79);
    rig.pc.print("xyz");
    EXPECT_EQ(rig.pc.cursorRow(), 5);
    EXPECT_EQ(rig.pc.cursorColumn(), 2);
    // 'z' went to row 5, column 1.
    EXPECT_TRUE(test::showsText(rig.pc.pagePixels(0), 0, 32, "z", 0));
}

TEST(TextGrid, EveryCodeIsDrawnFromTheFontWithoutTouchingNeighbours) {
    Rig rig;
    rig.pc.setGraphicsMode();
    // Colour 4 differs from the black laid down behind printed text, so a glyph spilling out of
    // its cell shows up against it.
    std::fill(rig.pc.drawPixels(), rig.pc.drawPixels() + kPagePixels, uint8_t{4});
    for (int code = 0; code < 256; ++code) {
        // Every code on its own cell, one column of colour 4 between them.
        int row = 1 + 2 * (code / 40), column = 1 + 2 * (code % 40);
        // Code 45 lands on row 1 + 2 * 1 = 3, column 1 + 2 * 5 = 11; code 255 on row 13, column
        // 31. Columns go no further than 79, so the print never reaches the wrap.
        rig.pc.setCursor(row, column);
        char ch = static_cast<char>(code);
        // Control codes such as 10 and 13 are printed too and must show their glyphs instead of
        // moving the cursor.
        rig.pc.print(std::string_view(&ch, 1));
    }
    // A second pass once all codes are printed also catches a later character that damages an
    // earlier cell.
    for (int code = 0; code < 256; ++code) {
        int row = 1 + 2 * (code / 40), column = 1 + 2 * (code % 40);
        ASSERT_TRUE(test::showsText(rig.pc.pagePixels(0), 8 * (column - 1), 8 * (row - 1),
                                    std::string(1, static_cast<char>(code)), 0));
        // x = 8 * column is the first pixel to the right of the cell: for column 1, whose cell
        // covers x 0 to 7, it is 8.
        EXPECT_EQ(rig.pixel(0, 8 * column, 8 * (row - 1)), 4) << "code " << code;
    }
}

TEST(Font, PrintableCharactersAndTheArrowsHaveGlyphs) {
    auto blank = [](int code) {
        const Glyph& g = kFont8x8[code];
        return std::all_of(g.begin(), g.end(), [](uint8_t b) { return b == 0; });
    };
    EXPECT_TRUE(blank(' '));
    for (int code = 33; code < 127; ++code) EXPECT_FALSE(blank(code)) << "code " << code;
    // In code page 437 these are the up arrow, the down arrow (24 and 25) and the small filled
    // square (254), which lie outside the ASCII range checked above.
    EXPECT_FALSE(blank(24));
    EXPECT_FALSE(blank(25));
    EXPECT_FALSE(blank(254));
    // Letters that differ must look different, or labels cannot be read.
    for (int a = 33; a < 127; ++a)
        for (int b = a + 1; b < 127; ++b) EXPECT_NE(kFont8x8[a], kFont8x8[b]) << "codes " << a << " and " << b;
    EXPECT_NE(kFont8x8[24], kFont8x8[25]);
}

// --- mouse driver and BIOS ------------------------------------------------------------

TEST(MouseDriver, ResetAnswersFFFFAndTwoButtons) {
    Rig rig;
    RegisterRecord r;
    r.ax = 0;
    rig.pc.interrupt(0x33, r);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    // The level is the driver's count of shows and hides. A reset puts it at -1, which is hidden,
    // and one show brings it to 0.
    EXPECT_EQ(rig.pc.pointerLevel(), -1);
}

TEST(MouseDriver, WithoutADriverTheRegistersComeBackUnchanged) {
    Rig rig("wait 1000000", MachineConfig{256, 3, false});
    // Functions 0 to 3 are reset, show, hide and status. With a driver, reset would turn ax into
    // FFFF, so an unchanged ax is how a program sees that none is there.
    for (uint16_t function : {uint16_t{0}, uint16_t{1}, uint16_t{2}, uint16_t{3}}) {
        RegisterRecord r;
        r.ax = function;
        r.bx = 0x1234;
        rig.pc.interrupt(0x33, r);
        EXPECT_EQ(r.ax, function);
        EXPECT_EQ(r.bx, 0x1234);
    }
    EXPECT_FALSE(rig.pc.pointerVisible());
}

TEST(MouseDriver, StatusGivesButtonBitsAndThePositionClampedToTheScreen) {
    Rig rig;
    // x -5 becomes 0 and y 400 becomes 349, the last row. Left is bit value 1 and middle 4, so
    // both down read as 5, and 4 remains once left is released.
    rig.pc.mouseMoved(-5, 400);
    rig.pc.buttonDown(MouseButtonBit::Left);
    rig.pc.buttonDown(MouseButtonBit::Middle);
    RegisterRecord r;
    r.ax = 3;
    rig.pc.interrupt(0x33, r);
    EXPECT_EQ(r.bx, 5);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 349);
    rig.pc.mouseMoved(1000, -1);
    rig.pc.buttonUp(MouseButtonBit::Left);
    // The record is used again without setting ax, which relies on the status call leaving
    // function number 3 in place.
    rig.pc.interrupt(0x33, r);
    EXPECT_EQ(r.bx, 4);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 0);
}

TEST(MouseDriver, PointerStartsInTheMiddleWithNoButtonDown) {
    Rig rig;
    RegisterRecord r;
    r.ax = 3;
    rig.pc.interrupt(0x33, r);
    EXPECT_EQ(r.bx, 0);
    // The middle of the 640 x 350 screen: 640 / 2 = 320 and 350 / 2 = 175.
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 175);
}

TEST(Bios, OnlyTheEgaInformationQueryIsAnswered) {
    // The second field is the memory code the BIOS reports, here 1 for 128 KB; it comes back in bx
    // below.
    Rig rig("wait 1000000", MachineConfig{128, 1, true});
    RegisterRecord query;
    query.ax = 0x1200;
    query.bx = 0x0010;
    rig.pc.interrupt(0x10, query);
    EXPECT_EQ(query.bx, 1);
    // Requests that are not answered must return bx as it was sent, whether the sub-function or
    // the interrupt number is the one that differs.
    RegisterRecord other;
    other.ax = 0x1200;
    other.bx = 0x0020;  // another sub-function
    rig.pc.interrupt(0x10, other);
    EXPECT_EQ(other.bx, 0x0020);
    RegisterRecord elsewhere;
    elsewhere.ax = 0x1200;
    elsewhere.bx = 0x0010;
    rig.pc.interrupt(0x16, elsewhere);
    EXPECT_EQ(elsewhere.bx, 0x0010);
}

// --- keyboard ---------------------------------------------------------------------------

TEST(Keyboard, BufferHoldsFifteenKeysAndDropsFurtherOnes) {
    Rig rig;
    for (int i = 0; i < 20; ++i) rig.pc.keyPressed({static_cast<uint8_t>('a' + i), 0});
    // The count of keys going down includes the five that found the buffer full: a to o are kept,
    // p to t are lost.
    EXPECT_EQ(rig.pc.keyDowns(), 20u);
    std::string got;
    while (rig.pc.keyWaiting()) got += static_cast<char>(rig.pc.takeKey().code);
    EXPECT_EQ(got, "abcdefghijklmno");
}

TEST(Keyboard, AShiftKeyCountsAsGoingDownButEntersNothing) {
    Rig rig;
    rig.pc.keyWentDown();
    EXPECT_EQ(rig.pc.keyDowns(), 1u);
    EXPECT_FALSE(rig.pc.keyWaiting());
}

// --- clock and speaker -------------------------------------------------------------------

TEST(Clock, TicksAre18Point2ASecondRoundedDown) {
    Rig rig;
    // Ticks are ms * 18.2 / 1000 without the fraction: 54.9 ms gives 0.999, so 0, and 55 ms gives
    // 1.001, so 1. The times rise because one machine's clock runs through all of them.
    for (auto [ms, ticks] : {std::pair{0.0, 0}, {54.9, 0}, {55.0, 1}, {1000.0, 18}, {10000.0, 182}, {60000.0, 1092}}) {
        rig.pc.sleepUntil(ms);
        EXPECT_EQ(rig.pc.ticks(), ticks) << ms << " ms";
    }
}

TEST(Clock, ScriptedInputDoesNotCutASleepShort) {
    // The key and the move arrive at 100 ms, inside the sleep. The script lasts 1100 ms in all, so
    // it does not run out before 500.
    Rig rig("wait 100\nkey a\nmove 3 3\nwait 1000");
    rig.pc.sleepUntil(500);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 500);
    EXPECT_TRUE(rig.pc.keyWaiting());
}

TEST(Clock, WaitingForInputEndsWithTheFirstInput) {
    Rig rig("wait 250\nmove 3 3\nwait 1000");
    rig.pc.waitForInput(900);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 250);
    EXPECT_EQ(rig.pc.mouseX(), 3);
    // The argument is a time on the clock, not a duration: with no input left to come, the second
    // wait goes from 250 to 900, not to 1150.
    rig.pc.waitForInput(900);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 900);
}

TEST(Clock, RunningOutOfScriptStopsTheMachine) {
    Rig rig("wait 100");
    EXPECT_THROW(rig.pc.sleepUntil(200), MachineStopped);
}

// Work due at a time runs at that time in every kind of wait, once, and a
// wait that runs it still lasts as long as it was asked to.
TEST(Speaker, TonesAreLoggedInOrderAndLastTheirTicksWhileTheBellTakesNoTime) {
    Rig rig;
    // A tone holds the caller until it is over: one tick is 1000 / 18.2, about 54.9 ms. The bell
    // adds an entry to the log but nothing to the clock, so the end is at 1 + 91 = 92 ticks.
    rig.pc.playTone(1000, 1);
    rig.pc.ringBell();
    double afterBell = rig.pc.nowMs();
    rig.pc.playTone(500, 91);
    ASSERT_EQ(rig.pc.toneLog().size(), 3u);
    EXPECT_EQ(rig.pc.toneLog()[0].hz, 1000);
    EXPECT_TRUE(rig.pc.toneLog()[1].bell);
    EXPECT_EQ(rig.pc.toneLog()[2].ticks, 91);
    EXPECT_NEAR(afterBell, 1000 / 18.2, 1e-6);
    EXPECT_NEAR(rig.pc.nowMs(), 92 * 1000 / 18.2, 1e-6);
}

// --- what the host is told -----------------------------------------------------------------

TEST(PictureVersion, GrowsWhenTheShownPictureMayChangeAndNotForHiddenDrawing) {
    Rig rig;
    rig.pc.setGraphicsMode();
    RegisterRecord show;
    show.ax = 1;
    rig.pc.interrupt(0x33, show);  // pointer visible
    struct Step {
        const char* name;
        std::function<void()> run;
        bool changesPicture;
    };
    // The steps run in order on one machine and each builds on the pages left by the one before.
    // selectPages takes the drawn page, then the shown one, so copyPage(0, 1) hits a hidden page
    // at first and the shown page after selectPages(0, 1).
    const Step steps[] = {
        {"drawing on the shown page", [&] { rig.pc.drawPixels()[0] = 1; }, true},
        {"moving the visible pointer", [&] { rig.pc.mouseMoved(10, 10); }, true},
        {"drawing on the hidden page", [&] { rig.pc.selectPages(1, 0), rig.pc.drawPixels()[0] = 1; }, false},
        {"copying onto the hidden page", [&] { rig.pc.copyPage(0, 1); }, false},
        {"showing the other page", [&] { rig.pc.selectPages(0, 1); }, true},
        {"copying onto the shown page", [&] { rig.pc.copyPage(0, 1); }, true},
        {"hiding the pointer", [&] {
             RegisterRecord r;
             r.ax = 2;
             rig.pc.interrupt(0x33, r);
         },
         true},
        {"moving the hidden pointer", [&] { rig.pc.mouseMoved(20, 20); }, false},
        {"selecting the same shown page", [&] { rig.pc.selectPages(0, 1); }, false},
    };
    for (const Step& s : steps) {
        uint64_t before = rig.pc.pictureVersion();
        s.run();
        // Only whether the number grew matters, not by how much.
        EXPECT_EQ(rig.pc.pictureVersion() > before, s.changesPicture) << s.name;
    }
}

// The rest of a poll looks at the pages alone: the pointer hidden and shown
// again around drawing is no change of them.
TEST(PixelsVersion, CountsThePagesAndNotThePointer) {
    Rig rig;
    rig.pc.setGraphicsMode();
    RegisterRecord r;
    r.ax = 1;
    rig.pc.interrupt(0x33, r);
    // Both versions are read with the pointer already shown, so the hide, show and move that
    // follow are the only changes measured.
    uint64_t pixels = rig.pc.pixelsVersion(), picture = rig.pc.pictureVersion();
    r.ax = 2;
    rig.pc.interrupt(0x33, r);
    r.ax = 1;
    rig.pc.interrupt(0x33, r);
    rig.pc.mouseMoved(5, 5);
    EXPECT_EQ(rig.pc.pixelsVersion(), pixels);
    EXPECT_GT(rig.pc.pictureVersion(), picture);
    rig.pc.drawPixels()[0] = 3;
    EXPECT_GT(rig.pc.pixelsVersion(), pixels);
}

// A program's time to be woken bounds the rest of the polls until one has
// come back after it; the earliest time asked wins.
TEST(WakeBy, TheEarliestHoldsUntilAPollPassesIt) {
    // The long wait keeps the script from running out during the sleeps, which would throw
    // MachineStopped.
    Rig rig("wait 1000000");
    rig.pc.wakeBy(500);
    rig.pc.wakeBy(800);
    EXPECT_EQ(rig.pc.wakeDeadline(), 500);
    rig.pc.sleepUntil(400);
    rig.pc.pollPause();
    EXPECT_EQ(rig.pc.wakeDeadline(), 500) << "forgotten before its time";
    rig.pc.sleepUntil(600);
    rig.pc.pollPause();
    // Infinity stands for no deadline. The 800 asked for earlier does not come back although it
    // still lies ahead at 600: a single time is kept, not a queue.
    EXPECT_EQ(rig.pc.wakeDeadline(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace flim
