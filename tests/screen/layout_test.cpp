// The editor screen: the bevelled panel, the pixels other parts of the
// program rely on, the page and pointer sequence, and the logo file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/mouse.h"
#include "platform/errors.h"
#include "screen/layout.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

using test::Page;

// --- logo files, written byte by byte -------------------------------------------------------

std::string imageBlock(int width, int height, const std::function<int(int, int)>& colour) {
    // The encoded bytes are turned into a string so that they can be joined to a header or cut and
    // padded by the tests.
    std::vector<uint8_t> b = test::encodeBlock(width, height, colour);
    return std::string(b.begin(), b.end());
}

// A memory-image file whose header announces length bytes.
std::string memoryImage(const std::string& data, size_t length) {
    // The header takes seven bytes: 0xFD and three 16-bit words, the last of them the length. That
    // length need not match the data, which lets a test announce more than the file holds.
    return test::memoryImageHeader(0xFD, 0xA000, 0, static_cast<uint16_t>(length)) + data;
}
std::string memoryImage(const std::string& data) { return memoryImage(data, data.size()); }

// The result runs from 1 to 15 and is never 0, so each logo pixel stands out from black. For
// example (7, 7) gives 21 % 15 + 1 = 7.
int logoColour(int x, int y) { return (x + 2 * y) % 15 + 1; }
const std::string kSmallLogo = memoryImage(imageBlock(8, 8, logoColour));

// The editor screen on page 0 with the given logo file, as start-up leaves it.
struct Screen {
    // Members are constructed before this body runs, so the working folder exists when the logo is
    // written. The file has to be there before drawEditorScreen, which fails without it.
    explicit Screen(const std::string& logo = kSmallLogo) {
        test::writeFile("flim.GFX", logo);
        rig.enterEditorMode();
        drawEditorScreen(rig.e);
    }
    // Declared ahead of the rig, so it is made first and removed last.
    test::WorkDir dir;
    test::Rig rig;
    int at(int x, int y) const { return rig.pixel(0, x, y); }
};

// --- drawPanel ---------------------------------------------------------------------------------

TEST(Panel, BevelFollowsTheTwelveStepsOnASmallPanel) {
    test::Rig rig;
    rig.enterEditorMode();
    fillBox(rig.e, 0, 0, 20, 20, 4);
    // The corners are (2, 2) and (14, 11) and the bevel is 3 wide, so the inner edge runs from (5,
    // 5) to (11, 8) and the face fills what lies inside it.
    drawPanel(rig.e, 2, 2, 14, 11, 3);
    // x 1-15, y 1-12. F white, 8 dark grey, 7 face, 0 black, 4 untouched.
    const char* wanted[] = {
        "444444444444444",  //
        "4FFFFFFFFFFFFF4",  // outer top edge up to the top-right corner
        "4FF888888888F84",  // top-left and top-right diagonals
        "4F8F8888888F884",  //
        "4F88FFFFFFF8884",  // inner top edge
        "4F88F7777708884",  // inner left edge, face, inner right edge
        "4F88F7777708884",  //
        "4F88F0000008884",  // inner bottom edge
        "4F8F88888880884",  // bottom-left and bottom-right diagonals
        "4FF888888888084",  //
        "4F8888888888804",  // outer bottom edge stays dark grey up to the corner
        "444444444444444",  //
    };
    // The range reaches one pixel beyond the panel on each side, where the 4 from fillBox must
    // survive.
    for (int y = 1; y <= 12; ++y) {
        std::string row;
        // Colours 0 to 15 become one hex digit each, which makes a row comparable with its picture
        // above.
        for (int x = 1; x <= 15; ++x) row += "0123456789ABCDEF"[rig.pixel(0, x, y)];
        EXPECT_EQ(row, wanted[y - 1]) << "row y " << y;
    }
}

// --- the editor screen's pixels --------------------------------------------------------------

TEST(EditorScreen, PixelsTheOtherPartsRelyOn) {
    Screen s;
    struct Spot {
        const char* what;
        int x, y, colour;
    };
    // Several spots lie where two shapes share pixels and so fix the drawing order as well. Column
    // 177, for instance, is both the right edge of lower button 0 (dark grey) and the left edge of
    // button 1 (white), and must end up white.
    const Spot spots[] = {
        {"palette colour 0 fill", 9, 27, 0},
        {"palette colour 15 fill", 9, 327, 15},
        {"palette colour 15 fill, last pixel", 51, 341, 15},
        {"palette outline top-left", 8, 26, 0},
        {"palette outline bottom-right", 52, 42, 0},
        {"grid cell 0,0 top-left", 69, 26, 7},
        {"grid cell 0,0 bottom-right", 75, 30, 7},
        {"grid line corner", 68, 25, 8},
        {"grid cell 47,46 bottom-right", 451, 306, 7},
        {"grid line right of cell 47", 452, 306, 8},
        {"grid line under cell row 46", 451, 307, 8},
        {"horizontal line y 307", 300, 307, 8},
        {"thumbnail fill over the outline's right edge", 629, 23, 8},
        {"thumbnail outline top edge", 628, 22, 0},
        {"thumbnail outline left edge", 579, 40, 0},
        {"last thumbnail fill", 629, 281, 8},
        {"viewer top-left", 480, 182, 7},
        {"viewer bottom-right", 527, 228, 7},
        {"viewer outline top-left", 479, 181, 0},
        {"viewer outline bottom-right", 528, 229, 0},
        {"viewer frame fill", 470, 179, 15},
        {"viewer frame outline", 469, 178, 8},
        {"left swatch frame", 460, 50, 15},
        {"left swatch inside stays black", 480, 65, 0},
        {"right swatch frame", 546, 80, 15},
        {"right swatch inside stays black", 525, 65, 0},
        {"strip panel outline", 569, 18, 8},
        {"strip panel fill", 570, 19, 15},
        {"up arrow button face", 580, 305, 7},
        {"down arrow button outer top", 620, 289, 15},
        {"edit grid panel outer top", 200, 18, 15},
        {"palette panel outer left", 0, 200, 15},
        // The lower command buttons reach y 350: row 349 shows their rims.
        {"lower button 0 outer left edge", 61, 349, 15},
        {"lower button 0 bottom-left diagonal", 62, 349, 15},
        {"lower button 0 bottom bevel", 63, 349, 8},
        {"lower button 0 bottom bevel", 120, 349, 8},
        {"lower button 0 bottom-right diagonal", 176, 349, 0},
        {"lower button 1 outer left wins the shared column", 177, 349, 15},
        {"lower button 1 bottom-right diagonal", 292, 349, 0},
        {"lower button 2 outer left", 293, 349, 15},
        {"lower button 3 bottom-right diagonal", 524, 349, 0},
        {"lower button 3 outer right edge", 525, 349, 8},
        {"lower button face", 160, 340, 7},
        {"upper button 0 inner bottom edge", 100, 329, 0},
        {"buttons share row 332: the lower one's top edge", 100, 332, 15},
        {"right of the command panel", 526, 349, 0},
    };
    for (const Spot& p : spots) EXPECT_EQ(s.at(p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
    // The boxes repeat every 20 rows and box i is filled with colour i. Box 15 starts at 27 + 300
    // = 327 and ends at 341.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(s.at(9, 27 + 20 * i), i) << "palette box " << i;
        EXPECT_EQ(s.at(51, 41 + 20 * i), i) << "palette box " << i;
        EXPECT_EQ(s.at(8, 26 + 20 * i), 0) << "palette outline " << i;
    }
    // Thumbnails repeat every 53 rows, each 50 pixels wide and 47 high; the last covers rows 235
    // to 281. ASSERT ends the test at the first wrong pixel, where EXPECT would report thousands.
    for (int k = 0; k < 5; ++k)
        for (int y = 23 + 53 * k; y <= 69 + 53 * k; ++y)
            for (int x = 580; x <= 629; ++x) ASSERT_EQ(s.at(x, y), 8) << "thumbnail " << k << " at " << x << "," << y;
    // Cells repeat every 8 pixels across and 6 down, with a face of 7 x 5 and a one-pixel line
    // between. Cell 47,46 therefore spans x 445 to 451 and y 302 to 306.
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 47; ++r) {
            ASSERT_EQ(s.at(69 + 8 * c, 26 + 6 * r), 7) << "cell " << c << "," << r;
            ASSERT_EQ(s.at(75 + 8 * c, 30 + 6 * r), 7) << "cell " << c << "," << r;
            ASSERT_EQ(s.at(68 + 8 * c, 26 + 6 * r), 8) << "line left of cell " << c << "," << r;
            ASSERT_EQ(s.at(69 + 8 * c, 25 + 6 * r), 8) << "line above cell " << c << "," << r;
        }
    // The viewer is 48 x 47 pixels, exactly one for each cell of the grid.
    for (int y = 182; y <= 228; ++y)
        for (int x = 480; x <= 527; ++x) ASSERT_EQ(s.at(x, y), 7) << "viewer at " << x << "," << y;
}

TEST(EditorScreen, CaptionsAreWhiteOnTheSurfaceBeneathThem) {
    Screen s;
    struct Caption {
        int x, y;
        std::string text;
        int background;
    };
    // Positions are the top-left pixel of the text. The frame numbers start with a space, so the
    // digit itself stands 8 pixels further right. The readout's column 59 is x 8 * 58 = 464,
    // column 66 is x 520 and row 39 is y 8 * 38 = 304.
    const Caption captions[] = {
        {80, 320, "Load Clip", 7},    {80, 338, "Save Clip", 7},   {200, 320, "Play Clip", 7},
        {190, 338, "Frame Delay", 7}, {312, 320, "Copy Frame", 7}, {310, 338, "Link Clip", 7},
        {438, 320, "Pick Up", 7},     {425, 338, "Exit to DOS", 7}, {583, 298, "\x18", 7},
        {617, 298, "\x19", 7},        {464, 40, "Left", 0},        {505, 40, "Right", 0},
        {482, 30, "Color", 0},        {481, 234, "Viewer", 0},     {545, 42, " 1", 0},
        {545, 95, " 2", 0},           {545, 148, " 3", 0},         {545, 201, " 4", 0},
        {545, 254, " 5", 0},
        // The readout's first texts come from the text grid: row 39, columns 59 and 66.
        {464, 304, "X: 0", 0},        {520, 304, "Y: 0", 0},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.text);
        // Set pixels white, the rest the background the text was laid on.
        EXPECT_TRUE(test::showsText(s.rig.pc.pagePixels(0), c.x, c.y, c.text, c.background));
    }
}

TEST(EditorScreen, RivetsAreDarkGreyRingsWithBlackInside) {
    Screen s;
    std::vector<std::pair<int, int>> rivets;
    // 26 rivets in each strip column, from y 28 to 278, and five in each viewer column, from y 186
    // to 226: 52 + 10 = 62.
    for (int i = 1; i <= 26; ++i) rivets.insert(rivets.end(), {{574, 18 + 10 * i}, {634, 18 + 10 * i}});
    for (int i = 17; i <= 21; ++i) rivets.insert(rivets.end(), {{474, 16 + 10 * i}, {533, 16 + 10 * i}});
    ASSERT_EQ(rivets.size(), 62u);
    for (auto [x, y] : rivets) {
        SCOPED_TRACE("rivet at " + std::to_string(x) + "," + std::to_string(y));
        // Each rivet is sampled along its middle row: black at the centre and one pixel to either
        // side, the ring at distance 3, the panel again at distance 4.
        EXPECT_EQ(s.at(x, y), 0);
        EXPECT_EQ(s.at(x - 1, y), 0);
        EXPECT_EQ(s.at(x + 1, y), 0);
        EXPECT_EQ(s.at(x - 3, y), 8);
        EXPECT_EQ(s.at(x + 3, y), 8);
        // The white panel around it is left alone.
        EXPECT_EQ(s.at(x - 4, y), 15);
        EXPECT_EQ(s.at(x + 4, y), 15);
    }
    // Between two rivets of a column the panel stays white.
    EXPECT_EQ(s.at(574, 33), 15);
    // y 191 is halfway between the rivets at 186 and 196, just as 33 lies halfway between 28 and
    // 38.
    EXPECT_EQ(s.at(474, 191), 15);
}

// --- pages, pointer and what was on page 0 -----------------------------------------------------

TEST(EditorScreen, EndsOnPage0ShownWithThePointerAsBefore) {
    // Run with the pointer hidden and with it shown, since the drawing must put back whichever
    // level it found.
    for (int shows : {0, 1}) {
        SCOPED_TRACE(std::to_string(shows) + " shows before");
        test::WorkDir dir;
        test::writeFile("flim.GFX", kSmallLogo);
        test::Rig rig;
        rig.enterEditorMode();
        for (int i = 0; i < shows; ++i) showPointer(rig.e);
        // Read from the machine instead of assumed, so the check below holds only if the drawing's
        // hides and shows balance.
        int level = rig.pc.pointerLevel();
        // Marks where the screen draws nothing: page 0 is drawn over, not cleared.
        setPixel(rig.e, 555, 300, 4);
        setPixel(rig.e, 600, 5, 5);
        // This mark is close to the logo but outside it: the 8 x 8 block covers x 250 to 257 and y
        // 0 to 7.
        setPixel(rig.e, 300, 8, 6);
        drawEditorScreen(rig.e);
        EXPECT_EQ(rig.pc.pointerLevel(), level);
        EXPECT_EQ(rig.pc.activePage(), 0);
        EXPECT_EQ(rig.pc.visiblePage(), 0);
        // The program keeps its own record of the drawn and shown pages, and it has to agree with
        // what the machine was told.
        EXPECT_EQ(rig.e.vars.activePage, 0);
        EXPECT_EQ(rig.e.vars.visiblePage, 0);
        EXPECT_EQ(rig.pixel(0, 555, 300), 4);
        EXPECT_EQ(rig.pixel(0, 600, 5), 5);
        EXPECT_EQ(rig.pixel(0, 300, 8), 6);
        // Page 1 was only shown, never drawn on.
        Page blank(kPagePixels, 0);
        EXPECT_TRUE(rig.page(1) == blank);
    }
}

TEST(EditorScreen, IsDrawnOnPage0WhileBlankPage1IsShown) {
    // A missing logo stops the drawing at its last steps: the moment shows
    // the page pair and the pointer level the drawing ran with.
    test::WorkDir dir;
    // No logo is written to the folder, so the failure leaves pages and pointer as they stood at
    // that moment.
    test::Rig rig;
    rig.enterEditorMode();
    showPointer(rig.e);
    EXPECT_EQ(test::failureOf([&] { drawEditorScreen(rig.e); }), test::fileFailure(DosFailure::FileNotFound));
    EXPECT_EQ(rig.pc.activePage(), 0);
    EXPECT_EQ(rig.pc.visiblePage(), 1);
    // The show above was undone by a hide within the drawing, and the failure came before the
    // matching show.
    EXPECT_EQ(rig.pc.pointerLevel(), -1);
    EXPECT_TRUE(rig.page(1) == Page(kPagePixels, 0));
    // A grid cell and the bottom bevel of a lower button are already there, so the panels were
    // drawn before the logo was looked for.
    EXPECT_EQ(rig.pixel(0, 69, 26), 7);
    EXPECT_EQ(rig.pixel(0, 100, 349), 8);
}

// --- the logo ----------------------------------------------------------------------------------

TEST(Logo, SmallLogoChangesOnlyItsOwnSquareAt250_0) {
    Screen small;
    // The same screen with an all-black logo serves as the reference. Each Screen writes and loads
    // its own file while it is constructed, so the two do not mix.
    Screen other(memoryImage(imageBlock(8, 8, [](int, int) { return 0; })));
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            bool inLogo = x >= 250 && x <= 257 && y <= 7;
            if (inLogo) {
                // Screen positions are taken back to the block's own: (252, 3) is (2, 3) in the
                // logo, colour 8 % 15 + 1 = 9.
                ASSERT_EQ(small.at(x, y), logoColour(x - 250, y)) << x << "," << y;
                ASSERT_EQ(other.at(x, y), 0) << x << "," << y;
            } else {
                ASSERT_EQ(small.at(x, y), other.at(x, y)) << x << "," << y;
            }
            // Above the panels only the logo is drawn: the labels' scratch rows come back clean.
            if (y < 18 && !inLogo) {
                ASSERT_EQ(small.at(x, y), 0) << x << "," << y;
            }
        }
}

TEST(Logo, FilesThatFitAreShownAndOthersAreFatal) {
    auto solid = [](int, int) { return 13; };
    // The sizes and corner colours count only for files that are shown; refused ones keep the
    // defaults, which are not looked at.
    struct Case {
        const char* name;
        std::string file;
        std::optional<test::Failure> error;
        int wide = 0, high = 0;  // the block shown when there is no error
        int topLeft = 13, bottomRight = 13;
    };
    // Four bytes of sizes, then 58 rows of four planes with 64 / 8 = 8 bytes each: 4 + 58 * 32 =
    // 1860. With 22 bytes of padding this fills the buffer of 1882, with 23 it is one byte too
    // long.
    const std::string block64x58 = imageBlock(64, 58, solid);  // 1860 bytes
    // Two kinds of refusal are told apart. A file that is cut short or too long for the buffer is
    // a file failure. A block that leaves the screen is an illegal call even when its bytes fit:
    // from x 250, 390 pixels end at 639 and 391 do not, while 8 x 351 takes only 1408 bytes.
    const Case cases[] = {
        {"8 x 8", kSmallLogo, std::nullopt, 8, 8, logoColour(0, 0), logoColour(7, 7)},
        {"1882 bytes, the whole buffer", memoryImage(block64x58 + std::string(22, '\x55')), std::nullopt, 64, 58},
        {"390 wide, to the right edge", memoryImage(imageBlock(390, 1, solid)), std::nullopt, 390, 1},
        {"350 high, to the bottom edge", memoryImage(imageBlock(8, 350, solid)), std::nullopt, 8, 350},
        {"1883 bytes", memoryImage(block64x58 + std::string(23, '\x55')), test::fileFailure(DosFailure::BadFileMode)},
        {"header announces more than the buffer", memoryImage(kSmallLogo.substr(7), 4000), test::fileFailure(DosFailure::BadFileMode)},
        {"data ends before the length", memoryImage(imageBlock(8, 8, solid), 300), test::fileFailure(DosFailure::BadFileMode)},
        {"shorter than a header", std::string("\xFD\x00\xA0", 3), test::fileFailure(DosFailure::BadFileMode)},
        {"400 wide, small data", memoryImage(imageBlock(400, 1, solid)), test::fatalFailure(DosFailure::IllegalFunctionCall)},
        {"391 wide", memoryImage(imageBlock(391, 1, solid)), test::fatalFailure(DosFailure::IllegalFunctionCall)},
        {"351 high", memoryImage(imageBlock(8, 351, solid)), test::fatalFailure(DosFailure::IllegalFunctionCall)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WorkDir dir;
        test::writeFile("flim.GFX", c.file);
        test::Rig rig;
        rig.enterEditorMode();
        EXPECT_EQ(test::failureOf([&] { drawEditorScreen(rig.e); }), c.error);
        if (c.error) continue;
        EXPECT_EQ(rig.pixel(0, 250, 0), c.topLeft);
        // The last column is 250 + wide - 1, so 390 wide is checked at x 639 and 350 high at y
        // 349.
        EXPECT_EQ(rig.pixel(0, 249 + c.wide, c.high - 1), c.bottomRight);
    }
}

TEST(Logo, TooLongForTheBufferIsRefusedWithoutWritingIt) {
    test::WorkDir dir;
    test::writeFile("flim.GFX", memoryImage(std::string(1900, '\x77')));
    // The loader is given only the first 2 * kLogoWords bytes. The 16 behind them carry the same
    // 0xAA, so writing past the end would show as well.
    std::vector<uint8_t> memory(2 * kLogoWords + 16, 0xAA);
    EXPECT_EQ(test::failureOf([&] { loadLogo("flim", std::span<uint8_t>(memory).first(2 * kLogoWords)); }),
              test::fileFailure(DosFailure::BadFileMode));
    // Every byte must still be 0xAA: the refusal comes before any copying, not after filling what
    // fits.
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0xAA), static_cast<long>(memory.size()));
}

TEST(Logo, LoadsIntoTheBufferFromItsFirstByte) {
    test::WorkDir dir;
    test::writeFile("flim.GFX", kSmallLogo);
    std::vector<uint8_t> buffer(2 * kLogoWords, 0xAA);
    loadLogo("flim", buffer);
    // Skips the seven header bytes, which do not belong in the buffer.
    std::string data = kSmallLogo.substr(7);
    // Plain char may be signed, so the bytes are made unsigned before comparing; otherwise 0xFF in
    // the file would be -1 and never equal 255.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
    // The byte right after the data is unchanged, so no more is written than the header announces.
    EXPECT_EQ(buffer[data.size()], 0xAA);
}

TEST(Logo, MissingFileIsFatalAndTheProgramEndsWithStatus1AfterAKey) {
    struct Case {
        const char* name;
        const char* script;
        bool ended;
    };
    // Both scripts press Shift, which does not end the program; only the x of the second one does.
    const Case cases[] = {
        {"waits for a key", "key Shift\nwait 500\n", false},
        {"ends after the key", "key Shift\nwait 100\nkey x\nwait 10\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder stays empty, which is what makes the logo missing.
        test::WorkDir dir;
        std::ostringstream out, err;
        ReplayOutcome outcome = replay(c.script, ReplayOptions{}, out, err);
        // exitCode is the outcome of the replay itself and stays 0. The program's own status is
        // exitStatus, looked at only when the program has ended.
        EXPECT_EQ(outcome.exitCode, 0) << err.str();
        EXPECT_EQ(outcome.ended, c.ended);
        if (c.ended) {
            EXPECT_EQ(outcome.exitStatus, 1);
            // The terminal says which file was missing, and where.
            EXPECT_NE(out.str().find("flim.GFX: File not found (in " + dir.path() + ")\n"), std::string::npos)
                << out.str();
        }
    }
}

}  // namespace
}  // namespace flim
