// Messages in a box of the desktop's own (SDL's message box), over the
// window while it is on the desktop: what the editor tells a user who may
// have no terminal to read (recovery copies at start, the ending's line).
// Called by SdlHost::showNotice. Private to hosts/sdl.
#pragma once
#include <string>

#include "hosts/sdl/window.h"

namespace flim {

// Shows the UTF-8 text and returns once the user closed the box. Nothing is
// shown where the display is gone; a refusal of SDL's goes to stderr.
void showNoticeBox(HostWindow& w, const std::string& text);

}  // namespace flim
