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

void leftButtonHandler(Editor& e) {
    float x = e.v.pointerX, y = e.v.pointerY;
    if (inGrid(x, y))
        paintCell(e, e.v.leftColor);
    else if (inPalette(x, y))
        takePaletteColour(e, e.v.leftColor, fillLeftSwatch);
}

void rightButtonHandler(Editor& e) {
    float x = e.v.pointerX, y = e.v.pointerY;
    if (inGrid(x, y))
        paintCell(e, e.v.rightColor);
    else if (inPalette(x, y))
        takePaletteColour(e, e.v.rightColor, fillRightSwatch);
    else if (inStoreArea(x, y))
        storeToFrame(e);
}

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
