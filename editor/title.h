// What the window's title says of the clip: the file it was last loaded from
// or saved to, and whether the strip's frames differ from it. Called by the
// command loop after each pass; the machine tells the host of changes only.
#pragma once
#include "editor/editor.h"

namespace flim {

void describeClip(Editor& e);

}  // namespace flim
