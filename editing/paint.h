// Painting the edit grid and the viewer with the two button colours, taking
// colours from the palette, and storing the viewer into a frame of the
// strip. Called by the command loop while a button is down.
#pragma once
#include <cstdint>

#include "clips/store.h"
#include "screen/geometry.h"

namespace flim {

// What a press of one button does where it is: paint the grid cell, take
// the palette colour, store the viewer into a frame (the right button on
// the strip), or nothing. The handlers follow it; undo asks it whether a
// press is a step.
enum class PressTarget : uint8_t { Nothing, Grid, Palette, Store };
PressTarget pressTarget(float x, float y, MouseButtonBit button);

void leftButtonHandler(ClipContext& e);
void rightButtonHandler(ClipContext& e);
void storeToFrame(ClipContext& e);

// A colour chosen for a button fills its swatch.
void fillLeftSwatch(ClipContext& e, int colour);
void fillRightSwatch(ClipContext& e, int colour);

}  // namespace flim
