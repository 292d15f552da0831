// The host core: the rules every host follows alike, so that the window, the
// page and the scripted host differ only in where their events come from,
// how they show a picture and how they sleep. One key event and the one
// function that delivers it (host keys, shift-like keys, BIOS keys, typed
// text) and the latch that keeps a quick click for the program's next poll
// (the pacing of waits is in pacing.h). Used by the window (hosts/sdl), the
// page (hosts/web) and the scripted host.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/common/keys.h"
#include "platform/machine.h"

namespace flim {

// A key that went down, in any host's words. `text` is what it types, where
// the host sends that with the key (the page); the window's text comes as a
// text event of its own (deliverText).
struct KeyEvent {
    KeyName name = KeyName::Unknown;
    KeyMods mods = KeyMods::Plain;
    bool repeat = false;  // held down: the system repeats it
    std::string text;
};

// The console bell, as every host sounds it: a short tone of its own.
constexpr int kBellHz = 800;
constexpr double kBellMs = 125;

// What only the host can do for a key.
enum class HostAction : uint8_t { None, FullScreen, Screenshot };

struct KeyDelivery {
    // Something went into the machine: the wait it came in ends.
    bool input = false;
    // The key meant more than the text it types (a host key, a BIOS key):
    // text a host sends apart for the same press is not typed as well.
    bool taken = false;
    HostAction action = HostAction::None;
};

// A host key acts (undo and redo through the machine; full screen and the
// screenshot left to the host, once a press, not while it repeats), a
// shift-like key goes down, a key with a BIOS code enters the buffer, and
// any other key types its text, unless Ctrl or Alt (not AltGr) is held.
KeyDelivery deliverKey(Machine& pc, const KeyEvent& key);

// Typed text, UTF-8, as code page 437 characters into the buffer (what has
// no code is dropped). True when something went in.
bool deliverText(Machine& pc, std::string_view utf8);

// A press and its release that arrive between two polls of the program still
// reach its next poll, as they would have on the PC: the release is held back
// until the program calls the host again.
struct ClickLatch {
    uint8_t pressed = 0;       // buttons gone down since the program's last call
    uint8_t releaseLater = 0;  // their releases, held back
};
void pressButton(ClickLatch& latch, Machine& pc, MouseButtonBit b);
void releaseButton(ClickLatch& latch, Machine& pc, MouseButtonBit b);
// At each call of the program into the host, before any new event.
void releaseLatched(ClickLatch& latch, Machine& pc);
// Focus lost: a button let go outside would otherwise stay down.
void releaseAllButtons(ClickLatch& latch, Machine& pc);

}  // namespace flim
