#include "editing/paint.h"

#include <cmath>

#include "clips/strip.h"
#include "devices/display.h"
#include "devices/mouse.h"

namespace flim {
namespace {

void paintCell(Editor& e, float colour) {
    int c = static_cast<int>(std::floor((e.v.pointerX - 69) / 8));
    int r = static_cast<int>(std::floor((e.v.pointerY - 25) / 6));
    hidePointer(e);
    fillBox(e, cellLeft(c), cellTop(r), cellLeft(c) + 6, cellTop(r) + 4, whole(colour));
    setPixel(e, kViewerX + c, kViewerY + r, whole(colour));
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

void fillLeftSwatch(Editor& e, int colour) { fillBox(e, 461, 51, 499, 79, colour); }
void fillRightSwatch(Editor& e, int colour) { fillBox(e, 506, 51, 545, 79, colour); }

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
    // The bands are 55 pixels tall while the cells lie 53 apart: a click near
    // the top of a lower cell stores into the cell above.
    int k = static_cast<int>(std::floor((e.v.pointerY - 23) / 55));
    if (k < 0 || k > 4) return;
    hidePointer(e);
    FrameArea f = frameAreaOf(e, 0, k + whole(e.v.stripOffset));
    captureBlock(e, kViewerX, kViewerY, kViewerX + 47, kViewerY + 46, f.buffer, f.startWord);
    putBlock(e, kStripX, stripCellY(k), f.buffer, f.startWord, kPutReplace);
    showPointer(e);
}

}  // namespace flim
