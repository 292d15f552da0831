// The hosts' shared translations, without SDL or a display: keys to host
// keys and to what the BIOS buffers, text to code page 437 and back, window
// points to screen pixels, and the pointer staying inside the picture it is
// drawn on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "hosts/common/keys.h"
#include "hosts/common/placement.h"
#include "hosts/common/pointer.h"

namespace flim {
namespace {

// Checks plain functions by table and by sweep, with no state shared between tests. A key press is
// tried on two sides: biosKey says which code and scan the program reads, or nothing when the
// press comes as typed text, and hostKey says whether the host keeps it. Text is converted one
// way, then the other, and back again. pictureRect supplies the rectangle that windowToScreen
// needs, so the point tests call it first. The pointer tests fill a page with one marker value and
// look at which pixels changed. The two text helpers only serve failure messages.
std::string keyText(const std::optional<Key>& k) {
    if (!k) return "nothing";
    return "{" + std::to_string(k->code) + ", " + std::to_string(k->scan) + "}";
}

// One row of the table below: a press and what biosKey must return for it. The name appears only
// in the failure message, so it has to tell similar rows apart.
struct KeyCase {
    const char* name;
    KeyName key;
    KeyMods mods;
    // Empty means that biosKey must return nothing, because the press gives a character that
    // arrives as text. That differs from a Key whose code is 0, which is a real key told by its
    // scan.
    std::optional<Key> expected;
};

TEST(BiosKeys, EveryKeyGivesWhatTheBiosBuffers) {
    // A key has either a code with scan 0 or code 0 with a scan. Ctrl with a letter gives the
    // letter's place in the alphabet, so Q, the 17th, gives 17. F1 to F10 run on from 59, so F5 is
    // 59 + 4 = 63, but F11 starts afresh at 133. Each modifier moves the function keys to another
    // run: Shift-F1 is 84 and Alt-F4 is 107.
    const KeyCase cases[] = {
        {"Enter", KeyName::Enter, KeyMods::Plain, Key{13, 0}},
        {"keypad Enter", KeyName::KeypadEnter, KeyMods::Plain, Key{13, 0}},
        {"Backspace", KeyName::Backspace, KeyMods::Plain, Key{8, 0}},
        {"Esc", KeyName::Escape, KeyMods::Plain, Key{27, 0}},
        {"Tab", KeyName::Tab, KeyMods::Plain, Key{9, 0}},
        {"Shift-Tab", KeyName::Tab, KeyMods::Shift, Key{0, 15}},
        {"Ctrl-A", KeyName::A, KeyMods::Ctrl, Key{1, 0}},
        {"Ctrl-Q", KeyName::Q, KeyMods::Ctrl, Key{17, 0}},
        {"Ctrl-W", KeyName::W, KeyMods::Ctrl, Key{23, 0}},
        {"Ctrl-Shift-Q", KeyName::Q, KeyMods::Ctrl | KeyMods::Shift, Key{17, 0}},
        {"Ctrl-Enter", KeyName::Enter, KeyMods::Ctrl, Key{10, 0}},
        {"Up", KeyName::Up, KeyMods::Plain, Key{0, 72}},
        {"Down", KeyName::Down, KeyMods::Plain, Key{0, 80}},
        {"Left", KeyName::Left, KeyMods::Plain, Key{0, 75}},
        {"Right", KeyName::Right, KeyMods::Plain, Key{0, 77}},
        {"Home", KeyName::Home, KeyMods::Plain, Key{0, 71}},
        {"End", KeyName::End, KeyMods::Plain, Key{0, 79}},
        {"PgUp", KeyName::PageUp, KeyMods::Plain, Key{0, 73}},
        {"PgDn", KeyName::PageDown, KeyMods::Plain, Key{0, 81}},
        {"Ins", KeyName::Insert, KeyMods::Plain, Key{0, 82}},
        {"Del", KeyName::Delete, KeyMods::Plain, Key{0, 83}},
        {"Shift-Up stays Up", KeyName::Up, KeyMods::Shift, Key{0, 72}},
        {"Ctrl-Left", KeyName::Left, KeyMods::Ctrl, Key{0, 115}},
        {"Ctrl-PgUp", KeyName::PageUp, KeyMods::Ctrl, Key{0, 132}},
        {"F1", KeyName::F1, KeyMods::Plain, Key{0, 59}},
        {"F5", KeyName::F5, KeyMods::Plain, Key{0, 63}},
        {"F10", KeyName::F10, KeyMods::Plain, Key{0, 68}},
        {"F11", KeyName::F11, KeyMods::Plain, Key{0, 133}},
        {"F12", KeyName::F12, KeyMods::Plain, Key{0, 134}},
        {"Shift-F1", KeyName::F1, KeyMods::Shift, Key{0, 84}},
        {"Ctrl-F10", KeyName::F10, KeyMods::Ctrl, Key{0, 103}},
        {"Alt-F4", KeyName::F4, KeyMods::LeftAlt, Key{0, 107}},
        {"Alt-F12", KeyName::F12, KeyMods::LeftAlt, Key{0, 140}},
        {"Alt-X", KeyName::X, KeyMods::LeftAlt, Key{0, 45}},
        {"Alt-Q", KeyName::Q, KeyMods::LeftAlt, Key{0, 16}},
        {"Alt-M", KeyName::M, KeyMods::LeftAlt, Key{0, 50}},
        {"Alt-1", KeyName::Digit1, KeyMods::LeftAlt, Key{0, 120}},
        {"Alt-0", KeyName::Digit0, KeyMods::LeftAlt, Key{0, 129}},
        {"keypad 8 without Num Lock is Up", KeyName::Keypad8, KeyMods::Plain, Key{0, 72}},
        {"keypad . without Num Lock is Del", KeyName::KeypadPeriod, KeyMods::Plain, Key{0, 83}},
        {"keypad 8 with Num Lock types", KeyName::Keypad8, KeyMods::NumLock, std::nullopt},
        {"a letter types", KeyName::A, KeyMods::Plain, std::nullopt},
        {"a capital letter types", KeyName::A, KeyMods::Shift, std::nullopt},
        {"AltGr with a letter types its symbol", KeyName::Q, KeyMods::AltGr, std::nullopt},
        {"right Alt with a letter types (it is AltGr on many layouts)", KeyName::Q, KeyMods::RightAlt, std::nullopt},
        {"right Alt with a digit types", KeyName::Digit7, KeyMods::RightAlt, std::nullopt},
        {"right Alt with a function key is Alt", KeyName::F4, KeyMods::RightAlt, Key{0, 107}},
        {"Ctrl-Alt with a letter types (AltGr elsewhere)", KeyName::Q, KeyMods::Ctrl | KeyMods::RightAlt, std::nullopt},
        {"a digit types", KeyName::Digit4, KeyMods::Plain, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        std::optional<Key> got = biosKey(c.key, c.mods);
        // Presence is compared first, so when got holds a key, expected holds one too and may be
        // dereferenced. When both are empty, !got ends the test before either is read.
        bool same = got.has_value() == c.expected.has_value() &&
                    (!got || (got->code == c.expected->code && got->scan == c.expected->scan));
        // EXPECT rather than ASSERT, so one run lists every wrong row instead of stopping at the
        // first.
        EXPECT_TRUE(same) << c.name << ": got " << keyText(got) << ", expected " << keyText(c.expected);
    }
}

// Words for a HostKey in failure messages. The switch has no default, which lets a compiler warn
// when a new enumerator has no text here.
const char* hostKeyText(HostKey k) {
    switch (k) {
    case HostKey::ForProgram: return "the program's";
    case HostKey::FullScreen: return "full screen";
    case HostKey::Screenshot: return "screenshot";
    case HostKey::Undo: return "undo";
    case HostKey::Redo: return "redo";
    }
    // Reached only by a value that matches no case; without it such a value would run off the end
    // of a function that must return something.
    return "?";
}

TEST(HostKeys, TheHostTakesItsKeysAndLeavesTheRestToTheProgram) {
    struct Case {
        const char* name;
        KeyName key;
        KeyMods mods;
        HostKey expected;
    };
    // Host keys stand beside near misses, since one more modifier can change the owner. Ctrl+Z is
    // undo, with Shift it is redo, and with AltGr it goes to the program. Either Alt alone makes
    // Enter full screen, but Ctrl+Alt and AltGr do not. A new host key needs such neighbours as
    // well.
    const Case cases[] = {
        {"Alt+Enter", KeyName::Enter, KeyMods::LeftAlt, HostKey::FullScreen},
        {"right Alt+Enter", KeyName::Enter, KeyMods::RightAlt, HostKey::FullScreen},
        {"Alt+keypad Enter", KeyName::KeypadEnter, KeyMods::LeftAlt, HostKey::FullScreen},
        {"Ctrl+Alt+Enter is no host key", KeyName::Enter, KeyMods::Ctrl | KeyMods::LeftAlt, HostKey::ForProgram},
        {"AltGr+Enter is no host key", KeyName::Enter, KeyMods::AltGr, HostKey::ForProgram},
        {"Enter", KeyName::Enter, KeyMods::Plain, HostKey::ForProgram},
        {"Print Screen", KeyName::PrintScreen, KeyMods::Plain, HostKey::Screenshot},
        {"Shift+Print Screen", KeyName::PrintScreen, KeyMods::Shift, HostKey::Screenshot},
        {"Ctrl+F5", KeyName::F5, KeyMods::Ctrl, HostKey::Screenshot},
        {"F5 alone is the program's", KeyName::F5, KeyMods::Plain, HostKey::ForProgram},
        {"Alt+F5 is the program's", KeyName::F5, KeyMods::LeftAlt, HostKey::ForProgram},
        {"Ctrl+F6 is the program's", KeyName::F6, KeyMods::Ctrl, HostKey::ForProgram},
        {"Ctrl+Z", KeyName::Z, KeyMods::Ctrl, HostKey::Undo},
        {"Ctrl+Shift+Z", KeyName::Z, KeyMods::Ctrl | KeyMods::Shift, HostKey::Redo},
        {"Ctrl+Y", KeyName::Y, KeyMods::Ctrl, HostKey::Redo},
        {"Z alone types", KeyName::Z, KeyMods::Plain, HostKey::ForProgram},
        {"Alt+Z is the program's", KeyName::Z, KeyMods::LeftAlt, HostKey::ForProgram},
        {"Ctrl+AltGr+Z types a symbol", KeyName::Z, KeyMods::Ctrl | KeyMods::AltGr, HostKey::ForProgram},
        {"Ctrl+Q is the program's", KeyName::Q, KeyMods::Ctrl, HostKey::ForProgram},
        {"Ctrl alone", KeyName::Ctrl, KeyMods::Ctrl, HostKey::ForProgram},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hostKey(c.key, c.mods), c.expected)
            << c.name << ": got " << hostKeyText(hostKey(c.key, c.mods)) << ", expected " << hostKeyText(c.expected);
}

// A shift-like key must satisfy both functions: isShiftLike knows it, and biosKey gives nothing
// for it when pressed by itself.
TEST(HostKeys, ShiftLikeKeysOnlyGoDown) {
    for (KeyName k : {KeyName::Shift, KeyName::Ctrl, KeyName::Alt, KeyName::AltGr, KeyName::CapsLock,
                      KeyName::NumLock, KeyName::ScrollLock}) {
        // The cast prints the enumerator's number, as a scoped enum has no stream output of its
        // own.
        EXPECT_TRUE(isShiftLike(k)) << static_cast<int>(k);
        EXPECT_FALSE(biosKey(k, KeyMods::Plain)) << static_cast<int>(k);
    }
    // The other side of the rule: ordinary keys, Print Screen and even Unknown must not count as
    // shift-like.
    for (KeyName k : {KeyName::A, KeyName::Enter, KeyName::F12, KeyName::PrintScreen, KeyName::Unknown})
        EXPECT_FALSE(isShiftLike(k)) << static_cast<int>(k);
}

TEST(TypedText, PrintableAsciiIsItsOwnCode) {
    std::string ascii;
    // 32 is the space and 126 the tilde, so the controls below and DEL at 127 stay out of this
    // rule.
    for (int c = 32; c <= 126; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(utf8ToCp437(ascii), ascii);
}

TEST(TypedText, LatinLettersBecomeTheirCodePage437Codes) {
    // The two strings pair up by position, 14 characters with 14 bytes. In UTF-8 ä takes two
    // bytes, C3 A4, and must come out as the single byte 84; a new letter needs its code at the
    // same place.
    EXPECT_EQ(utf8ToCp437("äöüÄÖÜéèàçñß£¥"),
              std::string("\x84\x94\x81\x8E\x99\x9A\x82\x8A\x85\x87\xA4\xE1\x9C\x9D"));
}

TEST(TypedText, CharactersWithoutACodeAreDropped) {
    // The euro sign takes three bytes and the emoji four. Each must vanish whole, leaving no stray
    // codes between the letters.
    EXPECT_EQ(utf8ToCp437("a€b😀c"), "abc");
    // C3 announces a second byte that never comes, so the converter must stop at the end of the
    // string and not read on.
    EXPECT_EQ(utf8ToCp437("x\xC3"), "x") << "a sequence cut short";
    // FF occurs nowhere in UTF-8. Only that byte may be skipped, or the y after it would be lost.
    EXPECT_EQ(utf8ToCp437("\xFF" "y"), "y") << "a byte that starts nothing";
    // biosKey already gives Tab as code 9 and Enter as 13, so passing them on as text too could
    // enter them twice.
    EXPECT_EQ(utf8ToCp437("\tz\n"), "z") << "controls come as keys, not text";
}

TEST(Console, PlainTextAndLineEndsPassUnchanged) {
    // Carriage return and line feed have pictures in code page 437 as well, but here they must
    // stay controls so that console lines still end.
    EXPECT_EQ(cp437ToUtf8("This program requires an EGA Card with at least 128K.\r\n"),
              "This program requires an EGA Card with at least 128K.\r\n");
}

TEST(Console, TheUpperHalfBecomesItsPicture) {
    EXPECT_EQ(cp437ToUtf8("\xFE"), "■");
    EXPECT_EQ(cp437ToUtf8("\x84\x9A\xE1"), "äÜß");
    EXPECT_EQ(cp437ToUtf8("\xC4\xB3\xDB"), "─│█");
    // Codes 18 and 19 hex lie below 32, yet they become pictures while 13 and 10 do not. The low
    // codes therefore can't all be treated alike.
    EXPECT_EQ(cp437ToUtf8("\x18\x19"), "↑↓") << "the arrows the editor draws";
}

// Every code above 127 shows as a character that types back as that code:
// catches a slip or a duplicate in the table.
TEST(Console, EveryCodeAbove127TypesBackAsItself) {
    // An int counts here, because a char could not reach 256 and the loop would never end.
    for (int c = 128; c < 256; ++c) {
        std::string code(1, static_cast<char>(c));
        // The way back can give only one code for a character. If 128 and 129 showed the same one,
        // at least one of them would fail here, as would a code whose character is dropped.
        EXPECT_EQ(utf8ToCp437(cp437ToUtf8(code)), code) << "code " << c << " shows as " << cp437ToUtf8(code);
    }
}

TEST(PictureRect, IsTheLargestCentred4To3Rectangle) {
    struct Case {
        int w, h;
        PictureRect expected;
    };
    // One side fills the window, and the other follows from 4:3, rounded down. For 1100 by 500 the
    // width is 500 * 4 / 3 = 666, and the bars are (1100 - 666) / 2 = 217. For 600 by 800 the
    // height is 450 and the bars are 175. At 800 by 601 the spare row halves to 0, so the picture
    // starts at the top.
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
    // The first element spells out std::pair so that the list gets its element type; the bare
    // braces after it rely on that.
    for (auto [w, h] : {std::pair{1280, 960}, {1100, 500}, {700, 900}, {1920, 1080}}) {
        PictureRect r = pictureRect(w, h);
        int wrong = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                // Both start without a value, so windowToScreen has to set them for every point,
                // inside the picture or not.
                int sx, sy;
                // The 0.5 aims at the middle of a pixel, away from borders where rounding could
                // pick a neighbour. It also makes the sum a double before the division, so nothing
                // is cut to a whole number. In the 1100 by 500 window, pixel 0 is sought at 217 +
                // 333 / kScreenWidth.
                windowToScreen(r, r.x + (x + 0.5) * r.w / kScreenWidth, r.y + (y + 0.5) * r.h / kScreenHeight, sx, sy);
                // The && counts only wrong pixels, and only the first three are printed, so a
                // broken mapping does not flood the log. The full count is checked after the
                // loops.
                if ((sx != x || sy != y) && ++wrong <= 3)
                    ADD_FAILURE() << w << "x" << h << ": pixel " << x << "," << y << " maps to " << sx << "," << sy;
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

TEST(WindowToScreen, PointsInTheBarsAndOutsideClampToTheEdge) {
    PictureRect r = pictureRect(1100, 500);  // bars of 217 left and right
    int x, y;
    // 10 lies in the left bar, before 217, so it counts as the first column. 1090 below lies past
    // 217 + 666 = 883, so it counts as the last.
    windowToScreen(r, 10, 250, x, y);
    EXPECT_EQ(x, 0);
    windowToScreen(r, 1090, 250, x, y);
    EXPECT_EQ(x, kScreenWidth - 1);
    // Negative points must clamp on both axes, as must points far past the other corner below;
    // otherwise they would index outside the screen.
    windowToScreen(r, -40, -40, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    windowToScreen(r, 5000, 5000, x, y);
    EXPECT_EQ(x, kScreenWidth - 1);
    EXPECT_EQ(y, kScreenHeight - 1);
}

// The tests find drawn pixels by comparing with kPage, and overruns by comparing with kGuard. Both
// must therefore differ from the two pointer colours and from each other.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kPage = 0x11111111, kGuard = 0xDEADBEEF;

TEST(Pointer, TipIsAtTheHotSpotWithTheBodyBelowIt) {
    std::vector<uint32_t> page(kPagePixels, kPage);
    drawPointer(page.data(), kScreenWidth, kScreenHeight, 100, 50, kBlack, kWhite);
    // Pixels lie row by row, so (x, y) is at y * kScreenWidth + x. This is the tip in the outline
    // colour; the next check finds the fill one to the right and two down.
    EXPECT_EQ(page[50 * kScreenWidth + 100], kBlack);
    EXPECT_EQ(page[52 * kScreenWidth + 101], kWhite);
    EXPECT_EQ(page[50 * kScreenWidth + 99], kPage) << "nothing left of the tip";
    EXPECT_EQ(page[49 * kScreenWidth + 100], kPage) << "nothing above the tip";
    int drawn = 0;
    // The comparison adds 1 for each changed pixel and 0 for the rest.
    for (uint32_t p : page) drawn += p != kPage;
    EXPECT_GT(drawn, 60) << "an arrow, not a dot";
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (page[y * kScreenWidth + x] != kPage) {
                // The arrow must fit a box 10 wide and 16 high with the hot spot as its top left
                // pixel: columns 100 to 109 and rows 50 to 65.
                EXPECT_TRUE(x >= 100 && x < 110 && y >= 50 && y < 66) << "drawn at " << x << "," << y;
            }
}

// At the right and bottom edges the arrow is cut off, never written into
// the next row or past the end of the picture.
TEST(Pointer, IsCutOffAtTheEdgesOfThePicture) {
    // Three ways to be cut: in the corner only the tip fits, near the right edge four columns fit,
    // and near the bottom three rows fit.
    for (auto [hx, hy] : {std::pair{kScreenWidth - 1, kScreenHeight - 1}, {kScreenWidth - 4, 10}, {20, kScreenHeight - 3}}) {
        // The 64 extra words catch writes past the last row. With the tip at column 20, a row too
        // many would start 20 words into them and, at 10 wide, end well within.
        std::vector<uint32_t> buffer(kPagePixels + 64, kGuard);
        std::fill(buffer.begin(), buffer.begin() + kPagePixels, kPage);
        drawPointer(buffer.data(), kScreenWidth, kScreenHeight, hx, hy, kBlack, kWhite);
        EXPECT_EQ(buffer[hy * kScreenWidth + hx], kBlack) << hx << "," << hy;
        // ASSERT stops at the first damaged word, since one overrun would otherwise repeat the
        // message many times.
        for (int i = kPagePixels; i < kPagePixels + 64; ++i) ASSERT_EQ(buffer[i], kGuard) << hx << "," << hy;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (buffer[y * kScreenWidth + x] != kPage) {
                    // Pixels run on from row to row, so an uncut row would continue at column 0 of
                    // the next one. With the tip at kScreenWidth - 4, a fifth column would land
                    // there, and x >= hx fails.
                    ASSERT_TRUE(x >= hx && y >= hy) << "pointer at " << hx << "," << hy << " drew at " << x << "," << y;
                }
    }
}

}  // namespace
}  // namespace flim
