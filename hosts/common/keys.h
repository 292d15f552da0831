// Keys in words of no particular host: each host names the key that went down
// (SDL's key codes, the browser's KeyboardEvent) as a KeyName with the
// modifiers held, and these pure functions say what that key means: a host
// key (full screen, screenshot, undo, redo), a shift-like key that only goes
// down, or what the BIOS puts into the keyboard buffer. Used by the window
// and the browser host; no SDL.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace flim {

// Letters and digits are in order, so a host can count from A or Digit0.
enum class KeyName : uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Enter, KeypadEnter, Backspace, Escape, Tab,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod,
    Shift, Ctrl, Alt, AltGr, CapsLock, NumLock, ScrollLock,
    PrintScreen,
};

// The key `count` places after `first` (A + 2 is C, Digit0 + 7 is Digit7).
constexpr KeyName keyAfter(KeyName first, int count) {
    return static_cast<KeyName>(static_cast<int>(first) + count);
}

// Held modifiers, as bits. The two Alt keys are told apart because many
// layouts make the right one AltGr, which types with letters and digits.
enum class KeyMods : uint8_t {
    Plain = 0,
    Shift = 1,
    Ctrl = 2,
    LeftAlt = 4,
    RightAlt = 8,
    AltGr = 16,
    NumLock = 32,
};
constexpr KeyMods operator|(KeyMods a, KeyMods b) {
    return static_cast<KeyMods>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool has(KeyMods mods, KeyMods which) {
    return (static_cast<uint8_t>(mods) & static_cast<uint8_t>(which)) != 0;
}

// Keys the old PC never passed to a program: the host acts on them, in every
// host alike, and the program never sees them.
enum class HostKey : uint8_t { ForProgram, FullScreen, Screenshot, Undo, Redo };

// Alt+Enter full screen; Print Screen and Ctrl+F5 screenshot; Ctrl+Z undo;
// Ctrl+Y and Ctrl+Shift+Z redo.
HostKey hostKey(KeyName key, KeyMods mods);

// Shift, Ctrl, Alt and the locks go down without entering anything; going
// down they still end a timed wait.
bool isShiftLike(KeyName key);

// What the BIOS puts into the keyboard buffer for a key that does not come
// as text: Enter, Esc, Ctrl+letter, the cursor and function keys (code 0 and
// the scan code)... Nothing for keys that type text or that the BIOS has no
// code for.
std::optional<Key> biosKey(KeyName key, KeyMods mods);

}  // namespace flim
