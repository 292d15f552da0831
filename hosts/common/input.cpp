/*
 * Turns host key, text and mouse events into calls on the machine. deliverKey tries host keys,
 * then shift-like keys, then BIOS codes, and types text last. For the mouse, ClickLatch carries
 * state between the button functions: releaseLatched performs the held-back releases and starts a
 * new interval.
 */
#include "hosts/common/input.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/host_link.h"

namespace flim {

KeyDelivery deliverKey(Machine& pc, const KeyEvent& key) {
    switch (hostKey(key.name, key.mods)) {
    case HostKey::ForProgram: break;
    case HostKey::FullScreen:
        return {false, true, key.repeat ? HostAction::None : HostAction::FullScreen};
    case HostKey::Screenshot:
        return {false, true, key.repeat ? HostAction::None : HostAction::Screenshot};
    case HostKey::Undo:
        pc.link.historyKey(HistoryStep::Undo);
        return {true, true, HostAction::None};
    case HostKey::Redo:
        pc.link.historyKey(HistoryStep::Redo);
        return {true, true, HostAction::None};
    }
    if (isShiftLike(key.name)) {
        if (key.repeat) return {};
        pc.keyWentDown();
        return {true, false, HostAction::None};
    }
    if (auto bios = biosKey(key.name, key.mods)) {
        pc.keyPressed(*bios);
        return {true, true, HostAction::None};
    }
    // Ctrl or Alt with a key that has no BIOS code types nothing; AltGr types
    // the key's third symbol.
    bool altGr = has(key.mods, KeyMods::AltGr);
    // Right Alt alone is not tested here, so its text still goes through.
    if (!altGr && (has(key.mods, KeyMods::Ctrl) || has(key.mods, KeyMods::LeftAlt))) return {};
    return {deliverText(pc, key.text), false, HostAction::None};
}

bool deliverText(Machine& pc, std::string_view utf8) {
    std::string codes = utf8ToCp437(utf8);
    // One code may come from several bytes: é is two bytes in UTF-8 but enters as the single code
    // 130.
    for (char c : codes) pc.keyPressed(Key{static_cast<uint8_t>(c), 0});
    return !codes.empty();
}

void pressButton(ClickLatch& latch, Machine& pc, MouseButtonBit b) {
    pc.buttonDown(b);
    latch.pressed = static_cast<uint8_t>(latch.pressed | bitOf(b));
    // Press, release, press within one interval must end with the button down, so the second press
    // cancels the waiting release.
    latch.releaseLater = static_cast<uint8_t>(latch.releaseLater & ~bitOf(b));
}

void releaseButton(ClickLatch& latch, Machine& pc, MouseButtonBit b) {
    // If the press came before the last releaseLatched, its bit is already clear and the release
    // acts at once.
    if (latch.pressed & bitOf(b))
        latch.releaseLater = static_cast<uint8_t>(latch.releaseLater | bitOf(b));
    else
        pc.buttonUp(b);
}

void releaseLatched(ClickLatch& latch, Machine& pc) {
    for (MouseButtonBit b : kMouseButtons)
        if (latch.releaseLater & bitOf(b)) pc.buttonUp(b);
    latch = {};
}

void releaseAllButtons(ClickLatch& latch, Machine& pc) {
    for (MouseButtonBit b : kMouseButtons)
        if (pc.buttonHeld(b)) pc.buttonUp(b);
    // The loop has already let these buttons go, so no release is left waiting.
    latch.releaseLater = 0;
}

}  // namespace flim
