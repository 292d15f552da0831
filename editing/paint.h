// Painting the edit grid and the viewer with the two button colours, taking
// colours from the palette, and storing the viewer into a frame of the
// strip. Called by the command loop while a button is down.
#pragma once
#include "clips/store.h"
#include "screen/layout.h"

namespace flim {

void leftButtonHandler(Editor& e);
void rightButtonHandler(Editor& e);
void storeToFrame(Editor& e);

// Grid and viewer geometry: cell (c, r) stands for viewer pixel (480+c, 182+r).
inline bool inGrid(float x, float y) { return x > 68 && x < 452 && y > 25 && y < 306; }
inline bool inPalette(float x, float y) { return x > 8 && x < 52 && y > 26 && y < 342; }
// Where a right click stores the viewer into a frame (storeToFrame then bands it).
inline bool inStoreArea(float x, float y) { return x > 579 && x < 627 && y < 278; }
inline int cellLeft(int c) { return 69 + 8 * c; }
inline int cellTop(int r) { return 26 + 6 * r; }

// A colour chosen for a button fills its swatch.
void fillLeftSwatch(Editor& e, int colour);
void fillRightSwatch(Editor& e, int colour);

}  // namespace flim
