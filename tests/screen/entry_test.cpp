// The text entry field: what it returns for each way of typing, the tones it
// sounds, and what the user sees while it waits for each key (the field
// drawn over the untouched picture, the pointer hidden, pages back home)
// and after it closes (the picture as it was).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/mouse.h"
#include "hosts/script/quiet_host.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "screen/entry.h"
#include "tests/support/pictures.h"

namespace flim {
namespace {

using test::Page;
using test::pageOf;
using test::samePage;

// What the user has in front of them whenever the field waits for a key.
struct Sight {
    Page visible;
    int visiblePage, activePage, pointerLevel;
    // True when the page not on view holds the same pixels as the visible one.
    bool pagesEqual;
};

// Hands the program one key each time it waits for input and notes what
// is on view at that moment; timed waits (the tones) just pass.
class KeyFeeder : public QuietHost {
public:
    std::deque<Key> keys;
    std::vector<Sight> sights;

    double nowMs() override { return now_; }
    // An infinite deadline means the program waits for input, and only then is a key handed over.
    // A finite one moves the clock forward, never back, so tones take no real time and use up no
    // key.
    void waitUntil(Machine& pc, double deadlineMs) override {
        if (std::isfinite(deadlineMs)) {
            if (deadlineMs > now_) now_ = deadlineMs;
            return;
        }
        const uint8_t* v = pc.pagePixels(pc.visiblePage());
        // The sight is recorded before the key is delivered, so sights[i] shows the result of the
        // first i keys and sights[0] shows the field as it opened. With two pages, 1 minus the
        // visible page is the other one.
        sights.push_back({pageOf(pc, pc.visiblePage()), pc.visiblePage(), pc.activePage(), pc.pointerLevel(),
                          std::equal(v, v + kPagePixels, pc.pagePixels(1 - pc.visiblePage()))});
        // A field that asks for more keys than the test supplied is stopped here instead of
        // waiting forever. The sight of that extra wait has already been stored.
        if (keys.empty()) throw MachineStopped{};
        pc.keyPressed(keys.front());
        keys.pop_front();
    }

private:
    double now_ = 0;
};

Key ch(int c) { return {static_cast<uint8_t>(c), 0}; }
// The second member is the scan code. A first member of 0 marks an extended key such as the left
// arrow, whose scan code 75 is also the character code of K.
constexpr Key kEnter{13, 0}, kEsc{27, 0}, kBackspace{8, 0}, kTab{9, 0}, kLeftArrow{0, 75};
// The placeholder character that fills the positions not yet typed. The cast is needed because 254
// does not fit a signed char.
constexpr char kBlock = static_cast<char>(254);

std::vector<Key> typed(const std::string& s) {
    std::vector<Key> k;
    for (char c : s) k.push_back(ch(static_cast<unsigned char>(c)));
    return k;
}
// Lets the tables below join typed text and special keys in one expression. The left operand is
// taken by value, so the caller's vector is not changed.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A field on a busy picture with the pointer shown, as the editor has it.
struct Field {
    // The steps build on each other: the pattern goes onto page 0 only after graphics mode is set,
    // page 1 then gets a copy so both pages start equal, and before is taken last as the picture
    // the field must restore.
    explicit Field(std::vector<Key> input) : pc(feeder, {}), d(pc) {
        feeder.keys.assign(input.begin(), input.end());
        enterGraphicsMode(d);
        mouseReset(d);
        showPointer(d);
        uint8_t* p = pc.drawPixels();
        // Colours run from 0 to 14 and leave out white, 15, so a white glyph pixel always differs
        // from the picture. For example x 5, y 4 gives (5 + 12) % 15 = 2.
        for (int i = 0; i < kPagePixels; ++i) p[i] = static_cast<uint8_t>((i % kScreenWidth + 3 * (i / kScreenWidth)) % 15);
        copyPage(d, 0, 1);
        before = pageOf(pc, 0);
    }
    std::string enter(int x, int y, int n) { return enterText(d, x, y, n); }
    // The picture with text's white glyphs over it at (x, y).
    Page with(int x, int y, const std::string& text) const { return test::withLabel(before, x, y, text); }
    // Members are built in declaration order: pc is constructed from feeder, and d from pc, so
    // this order must stay.
    KeyFeeder feeder;
    Machine pc;
    DeviceContext d;
    Page before;
};

// Turns the machine's tone log into short texts that a failed comparison can print: a bell becomes
// "bell", and 440 Hz for one tick becomes "440/1".
std::vector<std::string> toneNames(const Machine& pc) {
    std::vector<std::string> t;
    for (const ToneRecord& r : pc.toneLog())
        t.push_back(r.bell ? "bell" : std::to_string(r.hz) + "/" + std::to_string(r.ticks));
    return t;
}

// The three tones sounded each time a full field refuses a character.
const std::vector<std::string> kFullField = {"440/1", "880/1", "440/1"};

struct Typing {
    const char* name;
    std::vector<Key> keys;
    std::string result;
    // The expected entryCancelled: 1 after Esc, 0 after Enter.
    int cancelled;
    std::vector<std::string> tones;
};

// The same joining for tone lists, so that a row can read as the opening bell followed by one or
// more full-field signals.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each row is a whole visit to an eight-character field. The opening bell is the first tone in
// every row, and Backspace with nothing to delete adds another. The result stops at the first
// placeholder, which is why a typed 254 cuts "AB", 254, "CD" down to "AB".
TEST(EnterText, ReturnsWhatWasTypedUpToTheFirstPlaceholder) {
    const std::vector<Typing> rows = {
        {"Enter on an untouched field", {kEnter}, "", 0, {"bell"}},
        {"Esc on an untouched field", {kEsc}, "", 1, {"bell"}},
        {"Esc after typing", typed("ABC") + std::vector<Key>{kEsc}, "", 1, {"bell"}},
        {"three letters", typed("ABC") + std::vector<Key>{kEnter}, "ABC", 0, {"bell"}},
        {"a full field refuses a ninth character",
         typed("ABCDEFGHI") + std::vector<Key>{kEnter},
         "ABCDEFGH",
         0,
         std::vector<std::string>{"bell"} + kFullField},
        {"each refused character sounds the signal again",
         typed("ABCDEFGH") + typed("xy") + std::vector<Key>{kEnter},
         "ABCDEFGH",
         0,
         std::vector<std::string>{"bell"} + kFullField + kFullField},
        {"a control character into a full field is refused too",
         typed("ABCDEFGH") + std::vector<Key>{kTab, kEnter},
         "ABCDEFGH",
         0,
         std::vector<std::string>{"bell"} + kFullField},
        {"Backspace on an untouched field rings the bell again", {kBackspace, kEnter}, "", 0, {"bell", "bell"}},
        {"Backspace back to the start, then once more",
         typed("A") + std::vector<Key>{kBackspace, kBackspace} + typed("B") + std::vector<Key>{kEnter},
         "B",
         0,
         {"bell", "bell"}},
        {"Backspace after A and B; the next character goes to position 2",
         typed("AB") + std::vector<Key>{kBackspace} + typed("C") + std::vector<Key>{kEnter},
         "AC",
         0,
         {"bell"}},
        {"Backspace in a full field makes room",
         typed("ABCDEFGH") + std::vector<Key>{kBackspace} + typed("Z") + std::vector<Key>{kEnter},
         "ABCDEFGZ",
         0,
         {"bell"}},
        {"Tab and Ctrl-A are not written",
         typed("A") + std::vector<Key>{kTab, ch(1)} + typed("B") + std::vector<Key>{kEnter},
         "AB",
         0,
         {"bell"}},
        {"code 31 is not written, a blank is", {ch(31), ch(' '), ch('x'), kEnter}, " x", 0, {"bell"}},
        {"lower case is kept", typed("walk.old") + std::vector<Key>{kEnter}, "walk.old", 0, {"bell"}},
        {"characters above 126 are written", {ch(130), ch(200), kEnter}, "\x82\xC8", 0, {"bell"}},
        {"a typed 254 ends the result", typed("AB") + std::vector<Key>{ch(254)} + typed("CD") + std::vector<Key>{kEnter},
         "AB", 0, {"bell"}},
        {"an extended key writes its scan code", {kLeftArrow, kEnter}, "K", 0, {"bell"}},
        {"Esc cancels a full field", typed("ABCDEFGHI") + std::vector<Key>{kEsc}, "", 1,
         std::vector<std::string>{"bell"} + kFullField},
    };
    for (const Typing& row : rows) {
        SCOPED_TRACE(row.name);
        Field f(row.keys);
        f.d.vars.entryCancelled = static_cast<int16_t>(1 - row.cancelled);  // the field sets it either way
        EXPECT_EQ(f.enter(45, 0, 8), row.result);
        EXPECT_EQ(f.d.vars.entryCancelled, row.cancelled);
        // The whole log is compared, so an extra tone fails as surely as a missing one.
        EXPECT_EQ(toneNames(f.pc), row.tones);
        // A key left over means the field closed too early. A field that wanted more would have
        // been stopped by the feeder, so the two together fix the exact number of keys read.
        EXPECT_TRUE(f.feeder.keys.empty()) << "every key was read";
    }
}

// Both ways of closing must leave the same state. The page numbers are checked twice because the
// machine and the program's variables each hold their own, and a later drawing step may go by
// either.
TEST(EnterText, ClosingPutsThePictureBackAndShowsThePointer) {
    for (Key last : {kEnter, kEsc}) {
        SCOPED_TRACE(last.code == 13 ? "Enter" : "Esc");
        Field f(typed("AB") + std::vector<Key>{last});
        f.enter(45, 0, 8);
        EXPECT_TRUE(samePage(pageOf(f.pc, 0), f.before));
        EXPECT_EQ(f.pc.visiblePage(), 0);
        EXPECT_EQ(f.pc.activePage(), 0);
        EXPECT_EQ(f.d.vars.activePage, 0);
        EXPECT_EQ(f.d.vars.visiblePage, 0);
        // Level 0 is the shown pointer the constructor left. A hide without its matching show
        // would leave -1.
        EXPECT_EQ(f.pc.pointerLevel(), 0);
    }
}

// Nothing was typed, so the placeholders are all there is to remove. This uses the position and
// length of the delay field.
TEST(EnterText, UntouchedFieldClosedWithEnterLeavesThePictureAsItWas) {
    Field f({kEnter});
    EXPECT_EQ(f.enter(96, 0, 4), "");
    EXPECT_TRUE(samePage(pageOf(f.pc, 0), f.before));
    EXPECT_EQ(f.pc.pointerLevel(), 0);
}

// At every wait the user sees the picture with the field's text over it and
// nothing else, on page 0 with both pages equal, the pointer hidden.
TEST(EnterText, EveryKeyIsShownAsAFinishedFieldOverTheOldPicture) {
    struct Case {
        const char* name;
        int x, n;
        std::vector<Key> keys;
        // One entry for each key, giving the field before that key takes effect. In the first case
        // Tab changes nothing, so "Ab" appears twice, and j is refused by the full field, so
        // "Acdefghi" appears twice.
        std::vector<std::string> shown;  // the field text at each wait
    };
    // Taking a tail of these strings keeps each expected text at the full field length: "Ab" plus
    // eight.substr(2) is two letters and six placeholders.
    const std::string eight(8, kBlock), four(4, kBlock);
    const std::vector<Case> cases = {
        {"name field",
         45,
         8,
         typed("Ab") + std::vector<Key>{kTab, kBackspace} + typed("cdefghij") + std::vector<Key>{kBackspace, kBackspace,
                                                                                                 kEnter},
         {eight, "A" + eight.substr(1), "Ab" + eight.substr(2), "Ab" + eight.substr(2), "A" + eight.substr(1),
          "Ac" + eight.substr(2), "Acd" + eight.substr(3), "Acde" + eight.substr(4), "Acdef" + eight.substr(5),
          "Acdefg" + eight.substr(6), "Acdefgh" + eight.substr(7), "Acdefghi", "Acdefghi", "Acdefgh" + eight.substr(7),
          "Acdefg" + eight.substr(6)}},
        {"delay field, Backspace at the start redraws the placeholders",
         96,
         4,
         typed("5") + std::vector<Key>{kBackspace, kBackspace, kLeftArrow, kEsc},
         {four, "5" + four.substr(1), four, four, "K" + four.substr(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field f(c.keys);
        f.enter(c.x, 0, c.n);
        // This must stop the test on a mismatch, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(f.feeder.sights.size(), c.shown.size());
        for (size_t i = 0; i < c.shown.size(); ++i) {
            SCOPED_TRACE("wait " + std::to_string(i));
            const Sight& s = f.feeder.sights[i];
            // The whole page is compared, so a leftover from an earlier, longer text would be
            // found as well as a wrong glyph.
            EXPECT_TRUE(samePage(s.visible, f.with(c.x, 0, c.shown[i])));
            EXPECT_EQ(s.visiblePage, 0);
            EXPECT_EQ(s.activePage, 0);
            EXPECT_TRUE(s.pagesEqual) << "the redraw is built on page 1 and copied home";
            // Exactly one hide below the shown level of 0.
            EXPECT_EQ(s.pointerLevel, -1);
        }
    }
}

TEST(EnterText, FullFieldSignalChangesNothingOnScreen) {
    Field f(typed("ABCDEFGH") + typed("!") + std::vector<Key>{kEnter});
    f.enter(45, 0, 8);
    // Eight letters, the refused character and Enter make ten waits. Sight 8 is the full field
    // before the "!" and sight 9 the same field after its signal, so comparing them isolates the
    // refusal.
    ASSERT_EQ(f.feeder.sights.size(), 10u);
    EXPECT_EQ(f.feeder.sights[9].visible, f.feeder.sights[8].visible);
    EXPECT_TRUE(samePage(f.feeder.sights[9].visible, f.with(45, 0, "ABCDEFGH")));
}

}  // namespace
}  // namespace flim
