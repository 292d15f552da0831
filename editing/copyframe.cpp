#include "editing/copyframe.h"

#include <cmath>

#include "clips/strip.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "editing/paint.h"
#include "screen/labels.h"

namespace flim {

void copyFrame(Editor& e) {
    waitSeconds(e, 1);
    do pollMouse(e);
    while (e.v.leftDown != 1 && e.v.rightDown != 1);

    // Only the height of the click counts, in the same 55-pixel bands as
    // storing a frame.
    int k = static_cast<int>(std::floor((e.v.pointerY - 23) / 55));
    if (k < 0 || k > 4) return;
    hidePointer(e);
    captureBlock(e, kStripX, stripCellY(k), kStripX + 49, stripCellY(k) + 46, e.store.copyBuffer, 0);
    putBlock(e, kViewerX, kViewerY, e.store.copyBuffer.bytes, 0, PutAction::Replace);
    refreshGrid(e);
    showPointer(e);
}

void refreshGrid(Editor& e) {
    hidePointer(e);
    openMessageBox(e, kRefreshing.left, kRefreshing.right, kRefreshing.textX, kRefreshing.text);
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 47; ++r)
            fillBox(e, cellLeft(c), cellTop(r), cellLeft(c) + 6, cellTop(r) + 4, readPixel(e, kViewerX + c, kViewerY + r));
    closeMessageBox(e);
}

}  // namespace flim
