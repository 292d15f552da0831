// The frame strip: five cells at the right edge showing frames of the
// edited clip (slot 0) from stripOffset on, with their numbers.
#pragma once
#include "clips/store.h"

namespace flim {

// Fills the eight frames of slot 0 from the empty first strip cell.
void initFrames(ClipContext& e);
// +1 or -1 moves the strip (clamped to offsets 0-3); the strip is redrawn
// in any case.
void scrollStrip(ClipContext& e, float direction);

}  // namespace flim
