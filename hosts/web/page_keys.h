// The browser's keyboard events in the hosts' own words: KeyboardEvent.code
// as a KeyName, the modifier bits the page sends (kPage* below) as KeyMods,
// and both as the hosts' key event. Pure, so that the native tests check them; used by the web host.
#pragma once
#include <cstdint>
#include <string_view>

#include "hosts/common/input.h"

namespace flim {

// What the page's next event is (site/constants.js numbers them alike). Zoom:
// the picture enlarged by a factor about a point of the stage, or the whole
// picture again for factor 0; Pan: the zoomed picture moved; Touch: touch
// in use (the editor's arrow not drawn) or a mouse again.
enum class PageEvent : int {
    None = 0,
    Resize = 1,
    Move = 2,
    ButtonDown = 3,
    ButtonUp = 4,
    Key = 5,
    Blur = 6,
    Zoom = 7,
    Pan = 8,
    Touch = 9,
};

// How the page (site/input.js) packs the modifiers of a key event.
constexpr int kPageShift = 1, kPageCtrl = 2, kPageLeftAlt = 4, kPageRightAlt = 8, kPageAltGraph = 16,
              kPageNumLock = 32;

// The key a KeyboardEvent.code names ("KeyA", "Digit1", "NumpadEnter",
// "ArrowUp"...); Unknown for keys that only type text or that no table knows.
KeyName pageKeyName(std::string_view code);
KeyMods pageKeyMods(int bits);
// A key event of the page: its code, modifier bits, whether it repeats and
// the text it types.
KeyEvent pageKey(std::string_view code, int bits, bool repeat, std::string_view text);

}  // namespace flim
