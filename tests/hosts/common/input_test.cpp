// The host core every host goes through: what a key does to the machine and
// what it leaves to the host, and a quick click reaching the program's next
// poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/input.h"
#include "hosts/script/quiet_host.h"

namespace flim {
namespace {

// One machine with its own host for each case. The host is declared before the machine because
// members are initialised in that order and pc takes the host in its initialiser.
struct Rig {
    QuietHost host;
    Machine pc{host, MachineConfig{}};
    // History is allowed before any key is delivered; the Ctrl+Z cases expect their steps from
    // takeHistoryKeys and an empty key buffer.
    Rig() { pc.link.allowHistory(true); }

    // What went into the buffer, as "{code,scan}" each.
    std::string buffered() {
        // Reading empties the buffer, so a second call gives an empty string unless more keys have
        // come in. The keys stand in the order they are taken.
        std::string s;
        while (pc.keyWaiting()) {
            Key k = pc.takeKey();
            s += "{" + std::to_string(k.code) + "," + std::to_string(k.scan) + "}";
        }
        return s;
    }
};

const char* actionName(HostAction a) {
    switch (a) {
    case HostAction::None: return "none";
    case HostAction::FullScreen: return "full screen";
    case HostAction::Screenshot: return "screenshot";
    }
    // Reached only by a value outside the three above. With no default in the switch, a compiler
    // can warn when an action is added without a name.
    return "?";
}

TEST(DeliverKey, EachKindOfKeyReachesTheMachineOrTheHost) {
    // input and taken vary on their own: Alt+Enter is taken without being input, a plain letter is
    // input without being taken, Ctrl+Z is both and a repeating Shift is neither.
    struct Case {
        const char* what;
        KeyEvent key;
        bool input, taken;
        HostAction action;
        const char* buffered;
        std::vector<HistoryStep> history;
        uint64_t downs;  // keys gone down, shift keys too
    };
    // Repeats differ by key: a held Alt+Enter is still taken but asks for no second switch, while
    // a held Ctrl+Z gives another Undo. Ctrl+Q arrives as code 17, Q being the 17th letter, and
    // F12 as code 0 with its scan code 134. AltGr comes with the Ctrl flag set as well, yet must
    // give the symbol's own code 64 and not 17.
    const Case cases[] = {
        {"Alt+Enter", {KeyName::Enter, KeyMods::LeftAlt, false, {}}, false, true, HostAction::FullScreen, "", {}, 0},
        {"Alt+Enter repeating", {KeyName::Enter, KeyMods::LeftAlt, true, {}}, false, true, HostAction::None, "", {}, 0},
        {"Print Screen", {KeyName::PrintScreen, KeyMods::Plain, false, {}}, false, true, HostAction::Screenshot, "", {}, 0},
        {"Ctrl+F5 repeating", {KeyName::F5, KeyMods::Ctrl, true, {}}, false, true, HostAction::None, "", {}, 0},
        {"Ctrl+Z", {KeyName::Z, KeyMods::Ctrl, false, {}}, true, true, HostAction::None, "", {HistoryStep::Undo}, 0},
        {"Ctrl+Z repeating undoes again", {KeyName::Z, KeyMods::Ctrl, true, {}}, true, true, HostAction::None, "",
         {HistoryStep::Undo}, 0},
        {"Ctrl+Shift+Z", {KeyName::Z, KeyMods::Ctrl | KeyMods::Shift, false, {}}, true, true, HostAction::None, "",
         {HistoryStep::Redo}, 0},
        {"Shift", {KeyName::Shift, KeyMods::Shift, false, {}}, true, false, HostAction::None, "", {}, 1},
        {"Shift repeating", {KeyName::Shift, KeyMods::Shift, true, {}}, false, false, HostAction::None, "", {}, 0},
        {"Ctrl+Q", {KeyName::Q, KeyMods::Ctrl, false, "q"}, true, true, HostAction::None, "{17,0}", {}, 1},
        {"F12 repeating", {KeyName::F12, KeyMods::Plain, true, {}}, true, true, HostAction::None, "{0,134}", {}, 1},
        {"a letter types its text", {KeyName::A, KeyMods::Shift, false, "A"}, true, false, HostAction::None, "{65,0}",
         {}, 1},
        {"AltGr types its symbol", {KeyName::Q, KeyMods::AltGr | KeyMods::Ctrl, false, "@"}, true, false,
         HostAction::None, "{64,0}", {}, 1},
        {"Ctrl with a key of no code types nothing", {KeyName::Unknown, KeyMods::Ctrl, false, "-"}, false, false,
         HostAction::None, "", {}, 0},
        {"left Alt with a symbol types nothing", {KeyName::Unknown, KeyMods::LeftAlt, false, "-"}, false, false,
         HostAction::None, "", {}, 0},
        {"a key without text or code", {KeyName::Unknown, KeyMods::Plain, false, {}}, false, false, HostAction::None, "",
         {}, 0},
        {"text without a code page 437 character", {KeyName::Unknown, KeyMods::Plain, false, "\xE2\x82\xAC"}, false,
         false, HostAction::None, "", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that key counts, history steps and buffered keys do not
        // carry over to the next.
        Rig r;
        KeyDelivery d = deliverKey(r.pc, c.key);
        EXPECT_EQ(d.input, c.input);
        EXPECT_EQ(d.taken, c.taken);
        // Compared as text, so a failure prints the names of the actions.
        EXPECT_STREQ(actionName(d.action), actionName(c.action));
        EXPECT_EQ(r.pc.keyDowns(), c.downs);
        EXPECT_EQ(r.pc.link.takeHistoryKeys(), c.history);
        EXPECT_EQ(r.buffered(), c.buffered);
    }
}

TEST(DeliverText, TypesCodePage437AndDropsTheRest) {
    Rig r;
    // The two bytes C3 A9 become the single code 130, and the three bytes of the euro sign leave
    // no key at all; the result is still true because other characters were typed. A hex escape
    // runs on over every hex digit after it, so a letter from a to f could not stand where the #
    // does.
    EXPECT_TRUE(deliverText(r.pc, "a\xC3\xA9\xE2\x82\xAC#"));  // a, e acute, the euro sign, #
    EXPECT_EQ(r.buffered(), "{97,0}{130,0}{35,0}");
    EXPECT_FALSE(deliverText(r.pc, ""));
}

// The program polls the buttons; a press and its release that came while it
// looked elsewhere must still be seen down once.
TEST(ClickLatch, AQuickClickIsSeenByTheNextPollAndGoesAtTheCallAfter) {
    Rig r;
    ClickLatch latch;
    // Press and release fall into one batch here, with no releaseLatched between them, so the
    // release is held back.
    pressButton(latch, r.pc, MouseButtonBit::Left);
    releaseButton(latch, r.pc, MouseButtonBit::Left);
    EXPECT_TRUE(r.pc.buttonHeld(MouseButtonBit::Left)) << "released before the program looked";
    releaseLatched(latch, r.pc);
    EXPECT_FALSE(r.pc.buttonHeld(MouseButtonBit::Left));

    // Pressed in one batch, let go in a later one: at once.
    pressButton(latch, r.pc, MouseButtonBit::Right);
    // Nothing is held back at this point, so the button stays down; the call only ends the batch
    // the press came in, and the release below then works at once.
    releaseLatched(latch, r.pc);
    EXPECT_TRUE(r.pc.buttonHeld(MouseButtonBit::Right));
    releaseButton(latch, r.pc, MouseButtonBit::Right);
    EXPECT_FALSE(r.pc.buttonHeld(MouseButtonBit::Right));
}

TEST(ClickLatch, APressAgainInTheSameBatchKeepsTheButtonDown) {
    Rig r;
    ClickLatch latch;
    pressButton(latch, r.pc, MouseButtonBit::Left);
    releaseButton(latch, r.pc, MouseButtonBit::Left);
    // The second press cancels the release held back from the first click; otherwise
    // releaseLatched would let go of a button that is physically down.
    pressButton(latch, r.pc, MouseButtonBit::Left);
    releaseLatched(latch, r.pc);
    EXPECT_TRUE(r.pc.buttonHeld(MouseButtonBit::Left));
}

TEST(ClickLatch, LosingFocusLetsEveryButtonGo) {
    Rig r;
    ClickLatch latch;
    // The two buttons are brought into different states: Left is held from an earlier batch,
    // Middle has a release still held back. Losing focus has to clear both.
    pressButton(latch, r.pc, MouseButtonBit::Left);
    releaseLatched(latch, r.pc);
    pressButton(latch, r.pc, MouseButtonBit::Middle);
    releaseButton(latch, r.pc, MouseButtonBit::Middle);
    releaseAllButtons(latch, r.pc);
    // The whole button mask is compared, so 0 means that no button is left down.
    EXPECT_EQ(r.pc.mouseButtons(), 0);
    pressButton(latch, r.pc, MouseButtonBit::Middle);
    releaseLatched(latch, r.pc);
    EXPECT_TRUE(r.pc.buttonHeld(MouseButtonBit::Middle)) << "a release from before the focus went came back";
}

}  // namespace
}  // namespace flim
