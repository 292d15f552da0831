// Painting the edit grid and the viewer with the two button colours, taking
// colours from the palette, and storing the viewer into a frame of the
// strip. Called by the command loop while a button is down.
#pragma once
#include "clips/store.h"
#include "screen/geometry.h"

namespace flim {

void leftButtonHandler(Editor& e);
void rightButtonHandler(Editor& e);
void storeToFrame(Editor& e);

// A colour chosen for a button fills its swatch.
void fillLeftSwatch(Editor& e, int colour);
void fillRightSwatch(Editor& e, int colour);

}  // namespace flim
