// SDL's key codes and modifiers as the hosts' key event, for the window's
// keyboard events.
#pragma once
#include <cstdint>

#include "hosts/common/input.h"

namespace flim {

// `keycode` and `mods` are SDL's SDL_Keycode and SDL_Keymod. The text the
// key types comes in a text event of its own.
KeyEvent sdlKey(int32_t keycode, uint16_t mods, bool repeat);

}  // namespace flim
