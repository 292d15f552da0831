// The browser's keyboard events in the hosts' own words: KeyboardEvent.code
// as a KeyName, and the modifier bits the page sends (kPage* below) as
// KeyMods. Pure, so that the native tests check them; used by the web host.
#pragma once
#include <cstdint>
#include <string_view>

#include "hosts/common/keys.h"

namespace flim {

// How the page (site/app.js) packs the modifiers of a key event.
constexpr int kPageShift = 1, kPageCtrl = 2, kPageLeftAlt = 4, kPageRightAlt = 8, kPageAltGraph = 16,
              kPageNumLock = 32;

// The key a KeyboardEvent.code names ("KeyA", "Digit1", "NumpadEnter",
// "ArrowUp"...); Unknown for keys that only type text or that no table knows.
KeyName pageKeyName(std::string_view code);
KeyMods pageKeyMods(int bits);

}  // namespace flim
