/*
 * Turns a held mouse button into an action chosen by where the pointer is. Both buttons share one
 * path, which is handed the button's own colour variable and swatch function. Grid and viewer show
 * one picture at two sizes, so a painted cell changes both.
 */
#include "editing/paint.h"

#include "devices/display.h"
#include "devices/mouse.h"

namespace flim {
namespace {

// The pointer is not checked here, so the caller must have found it in the grid.
void paintCell(ClipContext& e, float colour) {
    const int c = gridColumnAt(e.vars.pointerX), r = gridRowAt(e.vars.pointerY);
    const Box cell = gridCell(c, r);
    hidePointer(e);
    fillBox(e, cell.x1, cell.y1, cell.x2, cell.y2, whole(colour));
    setPixel(e, kViewer.x1 + c, kViewer.y1 + r, whole(colour));
    showPointer(e);
}

// Takes the colour under the pointer in the palette area for one button.
void takePaletteColour(ClipContext& e, float& colour, void (*fillSwatch)(ClipContext&, int)) {
    // The colour is read off the screen, so the pointer goes first, or its own pixels could be
    // taken.
    hidePointer(e);
    colour = static_cast<float>(readPixel(e, whole(e.vars.pointerX), whole(e.vars.pointerY)));
    fillSwatch(e, whole(colour));
    showPointer(e);
}

}  // namespace

void fillLeftSwatch(ClipContext& e, int colour) {
    fillBox(e, kLeftSwatch.x1, kLeftSwatch.y1, kLeftSwatch.x2, kLeftSwatch.y2, colour);
}
void fillRightSwatch(ClipContext& e, int colour) {
    fillBox(e, kRightSwatch.x1, kRightSwatch.y1, kRightSwatch.x2, kRightSwatch.y2, colour);
}

PressTarget pressTarget(float x, float y, MouseButtonBit button) {
    if (inGrid(x, y)) return PressTarget::Grid;
    if (inPalette(x, y)) return PressTarget::Palette;
    // The left button on the strip falls through to Nothing.
    if (button == MouseButtonBit::Right && inStoreArea(x, y)) return PressTarget::Store;
    return PressTarget::Nothing;
}

namespace {

// One button's press where the pointer is, with that button's colour and swatch.
void followPress(ClipContext& e, MouseButtonBit button, float& colour, void (*fillSwatch)(ClipContext&, int)) {
    // colour refers to the button's shared variable: a palette press changes it, and later grid
    // presses paint with it.
    switch (pressTarget(e.vars.pointerX, e.vars.pointerY, button)) {
    case PressTarget::Grid: paintCell(e, colour); break;
    case PressTarget::Palette: takePaletteColour(e, colour, fillSwatch); break;
    case PressTarget::Store: storeToFrame(e); break;
    case PressTarget::Nothing: break;
    }
}

}  // namespace

void leftButtonHandler(ClipContext& e) { followPress(e, MouseButtonBit::Left, e.vars.leftColor, fillLeftSwatch); }
void rightButtonHandler(ClipContext& e) { followPress(e, MouseButtonBit::Right, e.vars.rightColor, fillRightSwatch); }

void storeToFrame(ClipContext& e) {
    const int k = stripBandAt(e.vars.pointerY);
    if (k < 0 || k >= kStripCells) return;
    hidePointer(e);
    // Cell k stands for frame k + stripOffset: with an offset of 5, cell 2 stores into frame 7.
    FrameArea f = frameAreaOf(e, 0, k + whole(e.vars.stripOffset));
    captureBlock(e, kViewer.x1, kViewer.y1, kViewer.x2, kViewer.y2, f.buffer, f.startWord);
    // Drawing the stored block into the cell brings the strip up to date without a full redraw.
    putBlock(e, stripCell(k).x1, stripCell(k).y1, f.buffer, f.startWord, PutAction::Replace);
    showPointer(e);
}

}  // namespace flim
