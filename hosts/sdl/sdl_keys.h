// SDL's key codes and modifiers in the hosts' own words (KeyName, KeyMods),
// for the window's keyboard events.
#pragma once
#include <cstdint>

#include "hosts/common/keys.h"

namespace flim {

struct NeutralKey {
    KeyName name = KeyName::Unknown;
    KeyMods mods = KeyMods::Plain;
};

// `keycode` and `mods` are SDL's SDL_Keycode and SDL_Keymod.
NeutralKey neutralKey(int32_t keycode, uint16_t mods);

}  // namespace flim
