// The real window's translations, without a display: keys to what the BIOS
// buffers, text to code page 437 and back, window points to screen pixels,
// and the pointer staying inside the picture it is drawn on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"

namespace flim {
namespace {

// Serves the failure messages: an empty optional prints as "nothing", so it cannot be mistaken for
// a Key whose numbers are zero.
std::string keyText(const std::optional<Key>& k) {
    if (!k) return "nothing";
    return "{" + std::to_string(k->code) + ", " + std::to_string(k->scan) + "}";
}

// One key press and what must come of it. An empty expected means that the press gives no Key,
// because its character arrives as typed text instead.
struct KeyCase {
    const char* name;
    // The key without its modifiers: Ctrl-Shift-Q is SDLK_q with both modifiers in mods.
    SDL_Keycode sym;
    uint16_t mods;
    std::optional<Key> expected;
};

TEST(BiosKeys, EveryKeyGivesWhatTheBiosBuffers) {
    // A Key is {code, scan}. Keys with a character have the code and scan 0: Ctrl-Q is 17, Q being
    // the 17th letter. Keys without one have code 0 and a scan number that also depends on the
    // modifier: F1 is 59 alone and 84 with Shift.
    const KeyCase cases[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, Key{13, 0}},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, Key{13, 0}},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, Key{8, 0}},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, Key{27, 0}},
        {"Tab", SDLK_TAB, KMOD_NONE, Key{9, 0}},
        {"Shift-Tab", SDLK_TAB, KMOD_LSHIFT, Key{0, 15}},
        {"Ctrl-A", SDLK_a, KMOD_LCTRL, Key{1, 0}},
        {"Ctrl-Q", SDLK_q, KMOD_LCTRL, Key{17, 0}},
        {"Ctrl-Z with the right Ctrl", SDLK_z, KMOD_RCTRL, Key{26, 0}},
        {"Ctrl-Shift-Q", SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, Key{17, 0}},
        {"Ctrl-Enter", SDLK_RETURN, KMOD_LCTRL, Key{10, 0}},
        {"Up", SDLK_UP, KMOD_NONE, Key{0, 72}},
        {"Down", SDLK_DOWN, KMOD_NONE, Key{0, 80}},
        {"Left", SDLK_LEFT, KMOD_NONE, Key{0, 75}},
        {"Right", SDLK_RIGHT, KMOD_NONE, Key{0, 77}},
        {"Home", SDLK_HOME, KMOD_NONE, Key{0, 71}},
        {"End", SDLK_END, KMOD_NONE, Key{0, 79}},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, Key{0, 73}},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, Key{0, 81}},
        {"Ins", SDLK_INSERT, KMOD_NONE, Key{0, 82}},
        {"Del", SDLK_DELETE, KMOD_NONE, Key{0, 83}},
        {"Shift-Up stays Up", SDLK_UP, KMOD_RSHIFT, Key{0, 72}},
        {"Ctrl-Left", SDLK_LEFT, KMOD_LCTRL, Key{0, 115}},
        {"Ctrl-PgUp", SDLK_PAGEUP, KMOD_LCTRL, Key{0, 132}},
        {"F1", SDLK_F1, KMOD_NONE, Key{0, 59}},
        {"F5", SDLK_F5, KMOD_NONE, Key{0, 63}},
        {"F10", SDLK_F10, KMOD_NONE, Key{0, 68}},
        {"F11", SDLK_F11, KMOD_NONE, Key{0, 133}},
        {"F12", SDLK_F12, KMOD_NONE, Key{0, 134}},
        {"Shift-F1", SDLK_F1, KMOD_LSHIFT, Key{0, 84}},
        {"Ctrl-F10", SDLK_F10, KMOD_LCTRL, Key{0, 103}},
        {"Alt-F4", SDLK_F4, KMOD_LALT, Key{0, 107}},
        {"Alt-F12", SDLK_F12, KMOD_LALT, Key{0, 140}},
        {"Alt-X", SDLK_x, KMOD_LALT, Key{0, 45}},
        {"Alt-Q", SDLK_q, KMOD_LALT, Key{0, 16}},
        {"Alt-M", SDLK_m, KMOD_LALT, Key{0, 50}},
        {"Alt-1", SDLK_1, KMOD_LALT, Key{0, 120}},
        {"Alt-0", SDLK_0, KMOD_LALT, Key{0, 129}},
        {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, Key{0, 72}},
        {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, Key{0, 83}},
        {"keypad 8 with Num Lock types", SDLK_KP_8, KMOD_NUM, std::nullopt},
        {"a letter types", SDLK_a, KMOD_NONE, std::nullopt},
        {"a capital letter types", SDLK_a, KMOD_LSHIFT, std::nullopt},
        {"Caps Lock does not change Ctrl-Q", SDLK_q, KMOD_LCTRL | KMOD_CAPS, Key{17, 0}},
        {"AltGr with a letter types its symbol", SDLK_q, KMOD_MODE, std::nullopt},
        {"right Alt with a letter types (it is AltGr on many layouts)", SDLK_q, KMOD_RALT, std::nullopt},
        {"right Alt with a digit types", SDLK_7, KMOD_RALT, std::nullopt},
        {"right Alt with a function key is Alt", SDLK_F4, KMOD_RALT, Key{0, 107}},
        {"Ctrl-Alt with a letter types (AltGr elsewhere)", SDLK_q, KMOD_LCTRL | KMOD_RALT, std::nullopt},
        {"a digit types", SDLK_4, KMOD_NONE, std::nullopt},
        {"space types", SDLK_SPACE, KMOD_NONE, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        std::optional<Key> got = biosKey(c.sym, c.mods);
        // Both empty counts as equal. Once the first half holds, a filled got means a filled
        // expected too, so neither is dereferenced while empty.
        bool same = got.has_value() == c.expected.has_value() &&
                    (!got || (got->code == c.expected->code && got->scan == c.expected->scan));
        EXPECT_TRUE(same) << c.name << ": got " << keyText(got) << ", expected " << keyText(c.expected);
    }
}

TEST(TypedText, PrintableAsciiIsItsOwnCode) {
    std::string ascii;
    // From the space to the tilde; the control codes below 32 and the code 127 are left out
    // because they are not printable.
    for (int c = 32; c <= 126; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(utf8ToCp437(ascii), ascii);
}

TEST(TypedText, LatinLettersBecomeTheirCodePage437Codes) {
    // Fourteen letters of two UTF-8 bytes each must give fourteen single bytes in the same order,
    // starting with ä as 0x84.
    EXPECT_EQ(utf8ToCp437("äöüÄÖÜéèàçñß£¥"),
              std::string("\x84\x94\x81\x8E\x99\x9A\x82\x8A\x85\x87\xA4\xE1\x9C\x9D"));
}

TEST(TypedText, CharactersWithoutACodeAreDropped) {
    // The euro sign is three bytes in UTF-8 and the emoji four. The whole sequence has to go, with
    // no stray byte left between the letters around it.
    EXPECT_EQ(utf8ToCp437("a€b😀c"), "abc");
    EXPECT_EQ(utf8ToCp437("x\xC3"), "x") << "a sequence cut short";
    EXPECT_EQ(utf8ToCp437("\xFF" "y"), "y") << "a byte that starts nothing";
    EXPECT_EQ(utf8ToCp437("\tz\n"), "z") << "controls come as keys, not text";
}

TEST(Console, PlainTextAndLineEndsPassUnchanged) {
    // CR and LF pass in this direction, whereas utf8ToCp437 drops control characters.
    EXPECT_EQ(cp437ToUtf8("This program requires an EGA Card with at least 128K.\r\n"),
              "This program requires an EGA Card with at least 128K.\r\n");
}

TEST(Console, TheUpperHalfBecomesItsPicture) {
    EXPECT_EQ(cp437ToUtf8("\xFE"), "■");
    EXPECT_EQ(cp437ToUtf8("\x84\x9A\xE1"), "äÜß");
    EXPECT_EQ(cp437ToUtf8("\xC4\xB3\xDB"), "─│█");
    // Codes 24 and 25 lie below the space and still become pictures, so the codes under 32 cannot
    // all be passed through as CR and LF are.
    EXPECT_EQ(cp437ToUtf8("\x18\x19"), "↑↓") << "the arrows the editor draws";
}

// Every code above 127 shows as a character that types back as that code:
// catches a slip or a duplicate in the table.
TEST(Console, EveryCodeAbove127TypesBackAsItself) {
    // The cast stores the byte 128 to 255 whether char is signed or not. If two codes showed as
    // the same character, that character could type back as only one of them, and the other would
    // fail here.
    for (int c = 128; c < 256; ++c) {
        std::string code(1, static_cast<char>(c));
        EXPECT_EQ(utf8ToCp437(cp437ToUtf8(code)), code) << "code " << c << " shows as " << cp437ToUtf8(code);
    }
}

TEST(PictureRect, IsTheLargestCentred4To3Rectangle) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    // In 1100x500 the height is the limit: 500 * 4 / 3 is 666 rounded down, and (1100 - 666) / 2
    // leaves 217 on each side. In 600x800 the width is: 600 * 3 / 4 is 450, with 175 above. In
    // 800x601 the one spare row is too little to move the picture down.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},  {1100, 500, {217, 0, 666, 500}}, {600, 800, {0, 175, 600, 450}},
        {640, 350, {87, 0, 466, 350}},   {1920, 1080, {240, 0, 1440, 1080}}, {800, 601, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        PictureRect r = pictureRect(c.w, c.h);
        EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w && r.h == c.expected.h)
            << c.w << "x" << c.h << ": got " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// The centre of the window area that shows a screen pixel is that pixel,
// in windows of several shapes, the letterboxed ones too.
TEST(WindowToScreen, EveryPixelCentreMapsBackToItsPixel) {
    // The first window fits exactly, the second and fourth have bars left and right, the third has
    // them above and below.
    for (auto [w, h] : {std::pair{1280, 960}, {1100, 500}, {700, 900}, {1920, 1080}}) {
        PictureRect r = pictureRect(w, h);
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                int sx, sy;
                // Adding 0.5 aims at the middle of the pixel's area. Its corner would lie on the
                // border between two pixels, where rounding could choose either.
                windowToScreen(r, r.x + (x + 0.5) * r.w / kScreenWidth, r.y + (y + 0.5) * r.h / kScreenHeight, sx, sy);
                // The count goes up for every wrong pixel, but only the first three are reported
                // one by one; otherwise a shifted mapping would print a line for each pixel of the
                // screen.
                if ((sx != x || sy != y) && ++wrong <= 3)
                    ADD_FAILURE() << w << "x" << h << ": pixel " << x << "," << y << " maps to " << sx << "," << sy;
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

TEST(WindowToScreen, PointsInTheBarsAndOutsideClampToTheEdge) {
    PictureRect r = pictureRect(1100, 500);  // bars of 217 left and right
    int x, y;
    // The picture covers 217 to 882 across, so 10 lies in the left bar and 1090 in the right one;
    // they must give the first and the last column.
    windowToScreen(r, 10, 250, x, y);
    EXPECT_EQ(x, 0);
    windowToScreen(r, 1090, 250, x, y);
    EXPECT_EQ(x, kScreenWidth - 1);
    windowToScreen(r, -40, -40, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    windowToScreen(r, 5000, 5000, x, y);
    EXPECT_EQ(x, kScreenWidth - 1);
    EXPECT_EQ(y, kScreenHeight - 1);
}

// The page's value differs from both pointer colours, so each pixel drawn can be told from the
// background. The guard differs from all three and marks the memory behind the picture.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kPage = 0x11111111, kGuard = 0xDEADBEEF;

TEST(Pointer, TipIsAtTheHotSpotWithTheBodyBelowIt) {
    std::vector<uint32_t> page(kPagePixels, kPage);
    drawPointer(page.data(), kScreenWidth, kScreenHeight, 100, 50, kBlack, kWhite);
    EXPECT_EQ(page[50 * kScreenWidth + 100], kBlack);
    EXPECT_EQ(page[52 * kScreenWidth + 101], kWhite);
    EXPECT_EQ(page[50 * kScreenWidth + 99], kPage) << "nothing left of the tip";
    EXPECT_EQ(page[49 * kScreenWidth + 100], kPage) << "nothing above the tip";
    // Counts the changed pixels: the checks above would also pass if little more than those two
    // points were drawn.
    int drawn = 0;
    for (uint32_t p : page) drawn += p != kPage;
    EXPECT_GT(drawn, 60) << "an arrow, not a dot";
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (page[y * kScreenWidth + x] != kPage) {
                // The whole arrow must fit a box 10 wide and 16 high with the hot spot as its top
                // left corner: columns 100 to 109, rows 50 to 65.
                EXPECT_TRUE(x >= 100 && x < 110 && y >= 50 && y < 66) << "drawn at " << x << "," << y;
            }
}

// At the right and bottom edges the arrow is cut off, never written into
// the next row or past the end of the picture.
TEST(Pointer, IsCutOffAtTheEdgesOfThePicture) {
    // The last pixel of the picture, where only the tip fits; then four columns from the right
    // edge; then three rows from the bottom.
    for (auto [hx, hy] : {std::pair{kScreenWidth - 1, kScreenHeight - 1}, {kScreenWidth - 4, 10}, {20, kScreenHeight - 3}}) {
        // The 64 values behind the picture must keep the guard, so a write just past its end shows
        // up as a changed value.
        std::vector<uint32_t> buffer(kPagePixels + 64, kGuard);
        std::fill(buffer.begin(), buffer.begin() + kPagePixels, kPage);
        drawPointer(buffer.data(), kScreenWidth, kScreenHeight, hx, hy, kBlack, kWhite);
        EXPECT_EQ(buffer[hy * kScreenWidth + hx], kBlack) << hx << "," << hy;
        for (int i = kPagePixels; i < kPagePixels + 64; ++i) ASSERT_EQ(buffer[i], kGuard) << hx << "," << hy;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (buffer[y * kScreenWidth + x] != kPage) {
                    // A row that ran over the right edge would go on at the start of the next one,
                    // left of hx, and be caught here although it is still inside the buffer.
                    ASSERT_TRUE(x >= hx && y >= hy) << "pointer at " << hx << "," << hy << " drew at " << x << "," << y;
                }
    }
}

}  // namespace
}  // namespace flim
