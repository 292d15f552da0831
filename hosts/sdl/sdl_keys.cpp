/*
 * Turns one SDL key press into the hosts' key event and keeps no state between calls. sdlKey folds
 * the modifier bits into KeyMods and has nameOf find the key, first by its offset within a run of
 * consecutive codes, then by a search through kNamed. A code found in neither still yields an
 * event, named Unknown.
 */
#include "hosts/sdl/sdl_keys.h"

#include <SDL_keycode.h>

#include <utility>

namespace flim {

namespace {

// Only keys outside the runs nameOf computes need a row. Several codes may share a name, as both
// Shift keys do.
constexpr std::pair<SDL_Keycode, KeyName> kNamed[] = {
    {SDLK_RETURN, KeyName::Enter},        {SDLK_RETURN2, KeyName::Enter},
    {SDLK_KP_ENTER, KeyName::KeypadEnter}, {SDLK_BACKSPACE, KeyName::Backspace},
    {SDLK_ESCAPE, KeyName::Escape},       {SDLK_TAB, KeyName::Tab},
    {SDLK_UP, KeyName::Up},               {SDLK_DOWN, KeyName::Down},
    {SDLK_LEFT, KeyName::Left},           {SDLK_RIGHT, KeyName::Right},
    {SDLK_HOME, KeyName::Home},           {SDLK_END, KeyName::End},
    {SDLK_PAGEUP, KeyName::PageUp},       {SDLK_PAGEDOWN, KeyName::PageDown},
    {SDLK_INSERT, KeyName::Insert},       {SDLK_DELETE, KeyName::Delete},
    {SDLK_KP_0, KeyName::Keypad0},        {SDLK_KP_PERIOD, KeyName::KeypadPeriod},
    {SDLK_LSHIFT, KeyName::Shift},        {SDLK_RSHIFT, KeyName::Shift},
    {SDLK_LCTRL, KeyName::Ctrl},          {SDLK_RCTRL, KeyName::Ctrl},
    {SDLK_LALT, KeyName::Alt},            {SDLK_RALT, KeyName::Alt},
    {SDLK_MODE, KeyName::AltGr},          {SDLK_CAPSLOCK, KeyName::CapsLock},
    {SDLK_NUMLOCKCLEAR, KeyName::NumLock}, {SDLK_SCROLLLOCK, KeyName::ScrollLock},
    {SDLK_PRINTSCREEN, KeyName::PrintScreen},
};

KeyName nameOf(SDL_Keycode sym) {
    // SDL's letters and digits are their ASCII codes; F1-F12 and the keypad's
    // 1-9 are in order too.
    if (sym >= SDLK_a && sym <= SDLK_z) return keyAfter(KeyName::A, sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return keyAfter(KeyName::Digit0, sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return keyAfter(KeyName::F1, sym - SDLK_F1);
    // SDL numbers the keypad's 0 after its 9, so that key is in kNamed instead. Keypad 3 is offset
    // 2 from Keypad1.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return keyAfter(KeyName::Keypad1, sym - SDLK_KP_1);
    for (auto [code, name] : kNamed)
        if (code == sym) return name;
    return KeyName::Unknown;
}

}  // namespace

KeyEvent sdlKey(int32_t keycode, uint16_t mods, bool repeat) {
    KeyMods m = KeyMods::Plain;
    if (mods & KMOD_SHIFT) m = m | KeyMods::Shift;
    if (mods & KMOD_CTRL) m = m | KeyMods::Ctrl;
    // Left and right Alt share a key name but keep separate modifier bits, whereas KMOD_SHIFT and
    // KMOD_CTRL match either side.
    if (mods & KMOD_LALT) m = m | KeyMods::LeftAlt;
    if (mods & KMOD_RALT) m = m | KeyMods::RightAlt;
    if (mods & KMOD_MODE) m = m | KeyMods::AltGr;
    if (mods & KMOD_NUM) m = m | KeyMods::NumLock;
    return {nameOf(keycode), m, repeat, {}};
}

}  // namespace flim
