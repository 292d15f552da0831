#include "editing/paint.h"

#include "devices/display.h"
#include "devices/mouse.h"

namespace flim {
namespace {

void paintCell(Editor& e, float colour) {
    const int c = gridColumnAt(e.v.pointerX), r = gridRowAt(e.v.pointerY);
    const Box cell = gridCell(c, r);
    hidePointer(e);
    fillBox(e, cell.x1, cell.y1, cell.x2, cell.y2, whole(colour));
    setPixel(e, kViewer.x1 + c, kViewer.y1 + r, whole(colour));
    showPointer(e);
}

// Takes the colour under the pointer in the palette area for one button.
void takePaletteColour(Editor& e, float& colour, void (*fillSwatch)(Editor&, int)) {
    hidePointer(e);
    colour = static_cast<float>(readPixel(e, whole(e.v.pointerX), whole(e.v.pointerY)));
    fillSwatch(e, whole(colour));
    showPointer(e);
}

}  // namespace

void fillLeftSwatch(Editor& e, int colour) {
    fillBox(e, kLeftSwatch.x1, kLeftSwatch.y1, kLeftSwatch.x2, kLeftSwatch.y2, colour);
}
void fillRightSwatch(Editor& e, int colour) {
    fillBox(e, kRightSwatch.x1, kRightSwatch.y1, kRightSwatch.x2, kRightSwatch.y2, colour);
}

PressTarget pressTarget(float x, float y, MouseButtonBit button) {
    if (inGrid(x, y)) return PressTarget::Grid;
    if (inPalette(x, y)) return PressTarget::Palette;
    if (button == MouseButtonBit::Right && inStoreArea(x, y)) return PressTarget::Store;
    return PressTarget::Nothing;
}

namespace {

// One button's press where the pointer is, with that button's colour and swatch.
void followPress(Editor& e, MouseButtonBit button, float& colour, void (*fillSwatch)(Editor&, int)) {
    switch (pressTarget(e.v.pointerX, e.v.pointerY, button)) {
    case PressTarget::Grid: paintCell(e, colour); break;
    case PressTarget::Palette: takePaletteColour(e, colour, fillSwatch); break;
    case PressTarget::Store: storeToFrame(e); break;
    case PressTarget::Nothing: break;
    }
}

}  // namespace

void leftButtonHandler(Editor& e) { followPress(e, MouseButtonBit::Left, e.v.leftColor, fillLeftSwatch); }
void rightButtonHandler(Editor& e) { followPress(e, MouseButtonBit::Right, e.v.rightColor, fillRightSwatch); }

void storeToFrame(Editor& e) {
    const int k = stripBandAt(e.v.pointerY);
    if (k < 0 || k >= kStripCells) return;
    hidePointer(e);
    FrameArea f = frameAreaOf(e, 0, k + whole(e.v.stripOffset));
    captureBlock(e, kViewer.x1, kViewer.y1, kViewer.x2, kViewer.y2, f.buffer, f.startWord);
    putBlock(e, stripCell(k).x1, stripCell(k).y1, f.buffer, f.startWord, PutAction::Replace);
    showPointer(e);
}

}  // namespace flim
