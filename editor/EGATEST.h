// The adapter probe: can the 640x350 16-colour mode be entered, and how much
// display memory does the EGA have. Used by start-up.
#pragma once
#include "devices/context.h"

namespace flim {

// 1 when the graphics mode could be entered; the display is in text mode afterwards.
int probeGraphicsMode(DeviceContext& d);
// 64, 128, 192 or 256; 0 when there is no usable EGA.
int displayMemoryKB(DeviceContext& d);

}  // namespace flim
