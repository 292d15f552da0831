// Labels drawn at any pixel position and the message boxes built on them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/mouse.h"
#include "platform/errors.h"
#include "screen/labels.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using test::firstDifference;
using test::Page;
using test::withLabel;

// A busy picture on the active page, so that any pixel a label should not
// touch would show a change.
void paintPattern(test::Rig& rig) {
    // Neighbouring pixels differ in colour: one step right adds 3 and one step down adds 5, modulo
    // 16, so a picture shifted by a pixel would also be noticed. White occurs too, for example at
    // x 5, y 0, where the colour is 15.
    uint8_t* p = rig.pc.drawPixels();
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) p[y * kScreenWidth + x] = static_cast<uint8_t>((3 * x + 5 * y) % 16);
}

struct LabelCase {
    const char* name;
    int x, y;
    std::string text;
};

// The expected page is the old picture with the glyph pixels set to white. firstDifference gives
// an empty string for equal pages, so a failure prints where they part.
TEST(Label, SetsOnlyTheGlyphPixelsWhiteAndLeavesEverythingElse) {
    // A character cell is 8 pixels wide. The last position puts two cells from x 623 up to 638,
    // and the longest text takes 79 x 8 = 632 pixels. One row lies over the top rows that labels
    // use as scratch space, where saving and restoring could overwrite the label itself.
    const LabelCase cases[] = {
        {"frame number", 545, 148, " 3"},
        {"caption", 80, 320, "Load Clip"},
        {"over the scratch rows themselves", 300, 2, "Ab"},
        {"top-left corner", 0, 0, "x"},
        {"last position that ends on screen", 623, 341, "ok"},
        {"longest text that fits", 0, 100, std::string(79, 'W')},
        {"odd characters", 200, 200, "\x18\x19\xfe!~"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine for each row, so that a stray pixel cannot carry over into the next one.
        test::Rig rig;
        rig.enterEditorMode();
        paintPattern(rig);
        Page before = rig.page(0);
        drawLabel(rig.e, c.x, c.y, c.text);
        EXPECT_EQ(firstDifference(rig.page(0), withLabel(before, c.x, c.y, c.text)), "");
    }
}

TEST(Label, FrameNumberChangesOnlyDigitPixelsInsideItsRectangle) {
    test::Rig rig;
    rig.enterEditorMode();
    paintPattern(rig);
    Page before = rig.page(0);
    drawLabel(rig.e, 545, 148, " 3");
    Page after = rig.page(0);
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            size_t i = static_cast<size_t>(y * kScreenWidth + x);
            // A glyph pixel that falls on a spot already white in the pattern does not count as a
            // change, so changed can be smaller than the number of pixels in the digit.
            if (after[i] == before[i]) continue;
            ++changed;
            // The rectangle reaches from the label's corner to 545 + 2 x 8 = 561 and 148 + 8 =
            // 156, both ends included.
            ASSERT_TRUE(x >= 545 && x <= 561 && y >= 148 && y <= 156) << "changed at " << x << "," << y;
            // The leading blank has no pixels: only the digit's cell changes.
            EXPECT_GE(x, 553);
            // The digit is the second character, so its cell starts at 545 + 8 = 553; glyph
            // coordinates count from that cell's own corner.
            EXPECT_TRUE(test::glyphPixel('3', x - 553, y - 148));
            EXPECT_EQ(after[i], 15);
        }
    // Without this, a label that drew nothing would pass every check in the loop.
    EXPECT_GT(changed, 0);
}

TEST(Label, OverABlueBoxLeavesBlueBetweenWhiteLetters) {
    test::Rig rig;
    rig.enterEditorMode();
    // The box reaches beyond the text on all sides, so each pixel of the label's cells starts out
    // blue.
    fillBox(rig.e, 100, 100, 220, 120, 9);
    Page before = rig.page(0);
    drawLabel(rig.e, 110, 106, "Hello");
    EXPECT_EQ(firstDifference(rig.page(0), withLabel(before, 110, 106, "Hello")), "");
    // Inside the label's own cells both colours stand: blue between the strokes.
    int blue = 0, white = 0;
    // Five letters of 8 pixels cover x 110 to 149 and y 106 to 113. The loop accepts no third
    // colour, so black cell backgrounds would fail here.
    for (int y = 106; y < 114; ++y)
        for (int x = 110; x < 150; ++x) {
            int c = rig.pixel(0, x, y);
            ASSERT_TRUE(c == 9 || c == 15) << x << "," << y << " is " << c;
            (c == 9 ? blue : white)++;
        }
    // The two lower bounds rule out a solid white or an untouched blue block; the exact shape was
    // compared above.
    EXPECT_GT(white, 20);
    EXPECT_GT(blue, 20);
}

// Labels borrow rows at the top of the page while they are made, so whatever stands there has to
// come back: here both the pattern and a line of printed text. The second, empty label checks the
// path that has nothing to draw.
TEST(Label, KeepsTheTopNineRowsWithTheirTextAndPicture) {
    test::Rig rig;
    rig.enterEditorMode();
    paintPattern(rig);
    setTextCursor(rig.e, 1, 10);
    printText(rig.e, "LOGO and text up here");
    Page before = rig.page(0);
    drawLabel(rig.e, 200, 200, "Right");
    drawLabel(rig.e, 10, 300, "");
    Page after = rig.page(0);
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(after[static_cast<size_t>(y * kScreenWidth + x)], before[static_cast<size_t>(y * kScreenWidth + x)])
                << "at " << x << "," << y;
}

TEST(Label, EmptyTextDrawsNothing) {
    // The last position lies at the far edge, where one character would no longer fit, but an
    // empty text has no width and must still be accepted.
    for (auto [x, y] : {std::pair{300, 200}, {0, 0}, {639, 341}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        test::Rig rig;
        rig.enterEditorMode();
        paintPattern(rig);
        Page before = rig.page(0);
        drawLabel(rig.e, x, y, "");
        EXPECT_EQ(firstDifference(rig.page(0), before), "");
    }
}

TEST(Label, ThatDoesNotEndOnTheScreenIsIllegalFunctionCall) {
    struct Case {
        int x, y;
        size_t length;
        bool fails;
    };
    // The far corner, x + 8 x length and y + 8, must itself lie on the screen, at most 639 and
    // 349. Two characters at x 623 reach 639 and pass; at 624 they reach 640 and fail. Likewise y
    // 341 passes and 342 fails, and 80 characters fail even at x 0 because 80 x 8 = 640.
    const Case cases[] = {
        {623, 100, 2, false}, {624, 100, 2, true},  {631, 0, 1, false},  {632, 0, 1, true},
        {0, 341, 1, false},   {0, 342, 1, true},    {0, 100, 79, false}, {0, 100, 80, true},
        {0, 0, 80, true},     {0, 100, 120, true},  {-1, 100, 1, true},  {100, -1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " y " + std::to_string(c.y) + " length " +
                     std::to_string(c.length));
        test::Rig rig;
        rig.enterEditorMode();
        std::optional<test::Failure> failure = test::failureOf([&] { drawLabel(rig.e, c.x, c.y, std::string(c.length, 'A')); });
        // An empty optional means the label was drawn without a failure, so the passing rows are
        // checked by the same comparison.
        EXPECT_EQ(failure, c.fails ? std::optional(test::fatalFailure(DosFailure::IllegalFunctionCall)) : std::nullopt);
    }
}

TEST(Label, HidesAndShowsThePointerInNestedFashion) {
    // Level after 0, 1 or 2 hides: a caller's hide still holds afterwards.
    for (int hides : {0, 1, 2}) {
        SCOPED_TRACE(std::to_string(hides) + " hides before");
        test::Rig rig;
        rig.enterEditorMode();
        showPointer(rig.e);
        for (int i = 0; i < hides; ++i) hidePointer(rig.e);
        // Showing once gives level 0, and each hide lowers it by one, so the three rounds start at
        // 0, -1 and -2. A label that simply showed the pointer at its end would break the last
        // two.
        int level = rig.pc.pointerLevel();
        drawLabel(rig.e, 100, 100, "Viewer");
        EXPECT_EQ(rig.pc.pointerLevel(), level);
    }
}

// --- message boxes -----------------------------------------------------------------------

struct BoxCase {
    const char* name;
    // Refers to the program's own box, while the numbers beside it are written out separately, so
    // a changed box cannot change its own expectation.
    const MessageBox& box;
    int left, right, textX;
    std::string text;
};

// The edges follow from the text length n: the box is 8n + 22 wide and the text starts 7 pixels
// in. For the 18 characters of "File Not Found!!!!" that is 144 + 22 = 166, from 241 to 407, with
// the text at 248. The 21 characters of the second text give 190, from 229 to 419.
const BoxCase kBoxes[] = {
    {"file not found", kFileNotFound, 241, 407, 248, "File Not Found!!!!"},
    {"no more room", kNoMoreRoom, 229, 419, 236, "No More Room To Link!"},
    {"refreshing", kRefreshing, 241, 407, 248, "Refreshing Grid..."},
};

TEST(MessageBox, EditorBoxesAreCentredOnX324WithTheirTextInside) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.box.left, c.left);
        EXPECT_EQ(c.box.right, c.right);
        EXPECT_EQ(c.box.textX, c.textX);
        EXPECT_EQ(c.box.text, c.text);
        // Left and right lie equally far from x 324 exactly when they add up to twice that.
        EXPECT_EQ(c.left + c.right, 2 * 324);
        // The pixel just past the last character must still be left of the box's right edge.
        EXPECT_LT(c.textX + 8 * static_cast<int>(c.text.size()), c.right);
        // Boxes for other texts are built the same way.
        MessageBox same = messageBoxFor(c.text);
        EXPECT_EQ(same.left, c.left);
        EXPECT_EQ(same.right, c.right);
        EXPECT_EQ(same.textX, c.textX);
    }
}

TEST(MessageBox, OpenShowsTheBoxOnPage1AndLeavesPage0Untouched) {
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.name);
        test::Rig rig;
        rig.enterEditorMode();
        paintPattern(rig);
        // Whatever page 1 held before is replaced by a copy of page 0.
        setPages(rig.e, 1, 0);
        // Drawing now goes to page 1, which is filled from corner to corner, so any part that
        // opening fails to replace would show up in colour 4.
        fillBox(rig.e, 0, 0, 639, 349, 4);
        setPages(rig.e, 0, 0);
        Page before = rig.page(0);

        openMessageBox(rig.e, c.box.left, c.box.right, c.box.textX, c.box.text);
        // Opening leaves drawing directed at page 0 while page 1 is on view. The machine and the
        // program's variables must agree on that pair.
        EXPECT_EQ(rig.pc.activePage(), 0);
        EXPECT_EQ(rig.pc.visiblePage(), 1);
        EXPECT_EQ(rig.e.vars.activePage, 0);
        EXPECT_EQ(rig.e.vars.visiblePage, 1);
        EXPECT_EQ(firstDifference(rig.page(0), before), "");
        // Page 1 must equal the old page 0 plus the box, which covers the copy and the box in one
        // comparison.
        EXPECT_EQ(firstDifference(rig.page(1), test::withMessageBox(before, c.left, c.right, c.textX, c.text)), "");

        closeMessageBox(rig.e);
        EXPECT_EQ(rig.pc.activePage(), 0);
        EXPECT_EQ(rig.pc.visiblePage(), 0);
        EXPECT_EQ(rig.e.vars.activePage, 0);
        EXPECT_EQ(rig.e.vars.visiblePage, 0);
        EXPECT_EQ(firstDifference(rig.page(0), before), "");
    }
}

// Opening does not touch the pointer level, while closing shows the pointer once. A caller that
// forgets to hide it first would therefore end one level too high, if the level were allowed to
// rise. Here it goes 0, -1, -1, 0.
TEST(MessageBox, PointerIsHiddenByTheCallerAndShownByClose) {
    test::Rig rig;
    rig.enterEditorMode();
    showPointer(rig.e);
    ASSERT_EQ(rig.pc.pointerLevel(), 0);
    hidePointer(rig.e);
    openMessageBox(rig.e, kFileNotFound.left, kFileNotFound.right, kFileNotFound.textX, kFileNotFound.text);
    EXPECT_EQ(rig.pc.pointerLevel(), -1);
    closeMessageBox(rig.e);
    EXPECT_EQ(rig.pc.pointerLevel(), 0);
}

TEST(MessageBox, BusyFormKeepsWorkOnPage0UnseenUntilClose) {
    test::Rig rig;
    rig.enterEditorMode();
    paintPattern(rig);
    Page before = rig.page(0);
    openMessageBox(rig.e, kRefreshing.left, kRefreshing.right, kRefreshing.textX, kRefreshing.text);
    Page shown = rig.page(1);
    // The box is open, yet drawing still goes to page 0, so this change must leave the visible
    // page 1 alone and appear only after the close.
    fillBox(rig.e, 69, 26, 75, 30, 12);
    EXPECT_EQ(rig.pc.visiblePage(), 1);
    EXPECT_EQ(firstDifference(rig.page(1), shown), "");
    closeMessageBox(rig.e);
    // The box corners are included on both ends, so 7 by 5 pixels change. The rest of page 0 must
    // be the old picture, which shows that closing does not copy page 1 back over the work.
    Page wanted = before;
    for (int y = 26; y <= 30; ++y)
        for (int x = 69; x <= 75; ++x) wanted[static_cast<size_t>(y * kScreenWidth + x)] = 12;
    EXPECT_EQ(rig.pc.visiblePage(), 0);
    EXPECT_EQ(firstDifference(rig.page(0), wanted), "");
}

TEST(MessageBox, WaitingFormEndsOnAKeyDropsItAndRestoresTheScreen) {
    // The key arrives at 50 ms. The long wait after it keeps the script going, so a message that
    // missed the key would end at a later time.
    test::Rig rig("wait 50\nkey s\nwait 1000");
    rig.enterEditorMode();
    paintPattern(rig);
    Page before = rig.page(0);
    showPointer(rig.e);
    // The caller's part of the pairing: this hide is undone when the message closes, which is why
    // the level is expected to be 0 again.
    hidePointer(rig.e);
    showMessage(rig.e, kFileNotFound);
    EXPECT_EQ(rig.pc.nowMs(), 50);
    // The key that closes the message is used up. Left in the queue, it would be taken as the
    // answer to the next question.
    EXPECT_FALSE(rig.pc.keyWaiting());
    EXPECT_EQ(rig.pc.visiblePage(), 0);
    EXPECT_EQ(rig.pc.activePage(), 0);
    EXPECT_EQ(rig.pc.pointerLevel(), 0);
    EXPECT_EQ(firstDifference(rig.page(0), before), "");
}

TEST(MessageBox, WaitEndsOnTheFirstButtonOrKey) {
    struct Case {
        const char* name;
        const char* script;
        double endsAtMs;
    };
    // Each time is the sum of the waits before the event that counts. Shift at 10 ms is passed
    // over, so Esc ends the wait at 10 + 30 = 40. A button already down when the box opens ends it
    // at once, at 0.
    const Case cases[] = {
        {"left held as it opens", "down left\nwait 1000", 0},
        {"right held as it opens", "down right\nwait 1000", 0},
        {"left pressed later", "wait 30\ndown left\nwait 1000", 30},
        {"a shift key is no key", "wait 10\nkey Shift\nwait 30\nkey Esc\nwait 1000", 40},
        {"middle button is neither", "down middle\nwait 40\nkey x\nwait 1000", 40},
        {"a key and not its release", "wait 20\nkey Up\nwait 1000", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Rig rig(c.script);
        rig.enterEditorMode();
        // Closing shows the pointer once, so it has to be hidden here first.
        hidePointer(rig.e);
        showMessage(rig.e, kNoMoreRoom);
        EXPECT_EQ(rig.pc.nowMs(), c.endsAtMs);
        EXPECT_FALSE(rig.pc.keyWaiting());
        EXPECT_EQ(rig.pc.visiblePage(), 0);
    }
}

}  // namespace
}  // namespace flim
