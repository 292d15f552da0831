// SDL's key codes and modifiers in the hosts' own words: the one place where
// the window's keys can go astray before the shared tables see them.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "hosts/sdl/sdl_keys.h"

namespace flim {
namespace {

// Runs every row of one table through sdlKey and checks the name and the modifiers apart. The rows
// take the ends of each run of keys (A and Z, 0 and 9, F1 and F12), where a range slip would show.
TEST(SdlKeys, EachKeyAndModifierGetsItsName) {
    struct Case {
        SDL_Keycode sym;
        // SDL's modifier mask, in which several KMOD bits may be set at once.
        uint16_t mods;
        KeyName name;
        KeyMods expected;
    };
    // Left and right Ctrl or Shift merge into one modifier, while the two Alts stay apart. Caps
    // Lock is dropped: KMOD_LCTRL | KMOD_CAPS must give plain Ctrl. Keypad keys keep their names
    // with or without Num Lock.
    const Case cases[] = {
        {SDLK_a, KMOD_NONE, KeyName::A, KeyMods::Plain},
        {SDLK_z, KMOD_RCTRL, KeyName::Z, KeyMods::Ctrl},
        {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, KeyName::Z, KeyMods::Ctrl | KeyMods::Shift},
        {SDLK_0, KMOD_LALT, KeyName::Digit0, KeyMods::LeftAlt},
        {SDLK_9, KMOD_RALT, KeyName::Digit9, KeyMods::RightAlt},
        {SDLK_q, KMOD_MODE, KeyName::Q, KeyMods::AltGr},
        {SDLK_q, KMOD_LCTRL | KMOD_CAPS, KeyName::Q, KeyMods::Ctrl},
        {SDLK_F1, KMOD_NONE, KeyName::F1, KeyMods::Plain},
        {SDLK_F12, KMOD_RSHIFT, KeyName::F12, KeyMods::Shift},
        {SDLK_KP_1, KMOD_NUM, KeyName::Keypad1, KeyMods::NumLock},
        {SDLK_KP_9, KMOD_NONE, KeyName::Keypad9, KeyMods::Plain},
        {SDLK_KP_0, KMOD_NONE, KeyName::Keypad0, KeyMods::Plain},
        {SDLK_KP_PERIOD, KMOD_NONE, KeyName::KeypadPeriod, KeyMods::Plain},
        {SDLK_KP_ENTER, KMOD_NONE, KeyName::KeypadEnter, KeyMods::Plain},
        {SDLK_RETURN, KMOD_LALT, KeyName::Enter, KeyMods::LeftAlt},
        {SDLK_PAGEDOWN, KMOD_NONE, KeyName::PageDown, KeyMods::Plain},
        {SDLK_PRINTSCREEN, KMOD_NONE, KeyName::PrintScreen, KeyMods::Plain},
        {SDLK_RSHIFT, KMOD_RSHIFT, KeyName::Shift, KeyMods::Shift},
        {SDLK_NUMLOCKCLEAR, KMOD_NONE, KeyName::NumLock, KeyMods::Plain},
        {SDLK_SPACE, KMOD_NONE, KeyName::Unknown, KeyMods::Plain},
        {SDLK_MINUS, KMOD_NONE, KeyName::Unknown, KeyMods::Plain},
    };
    for (const Case& c : cases) {
        KeyEvent k = sdlKey(c.sym, c.mods, false);
        // EXPECT lets the later rows run after a mismatch, so the message must identify the row.
        EXPECT_EQ(k.name, c.name) << "SDL key " << c.sym << " with modifiers " << c.mods;
        // Cast to int so that a failure prints both masks as numbers.
        EXPECT_EQ(static_cast<int>(k.mods), static_cast<int>(c.expected)) << "SDL key " << c.sym << " with modifiers " << c.mods;
    }
}

}  // namespace
}  // namespace flim
