/*
 * Copies the strip cell a click picks into the viewer and rebuilds the enlarged grid from it. The
 * screen itself is the source: the grid reads the viewer's pixels back, so the viewer must be
 * drawn first.
 */
#include "editing/copyframe.h"

#include "devices/display.h"
#include "devices/mouse.h"
#include "screen/geometry.h"
#include "screen/labels.h"

namespace flim {

void copyFrame(ClipContext& e) {
    // A button let go before polling starts is not taken as the choice.
    waitSeconds(e, 1);
    do pollMouse(e);
    while (e.vars.leftDown != 1 && e.vars.rightDown != 1);

    // Only the height of the click counts, in the bands of storing a frame.
    const int k = stripBandAt(e.vars.pointerY);
    if (k < 0 || k >= kStripCells) return;
    const Box cell = stripCell(k);
    hidePointer(e);
    captureBlock(e, cell.x1, cell.y1, cell.x2, cell.y2, e.store.copyBuffer, 0);
    putBlock(e, kViewer.x1, kViewer.y1, e.store.copyBuffer.bytes, 0, PutAction::Replace);
    refreshGrid(e);
    showPointer(e);
}

void refreshGrid(ClipContext& e) {
    hidePointer(e);
    openMessageBox(e, kRefreshing.left, kRefreshing.right, kRefreshing.textX, kRefreshing.text);
    for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            // Cell (3, 2) takes the pixel 3 right and 2 down of the viewer's corner.
            const Box cell = gridCell(c, r);
            fillBox(e, cell.x1, cell.y1, cell.x2, cell.y2, readPixel(e, kViewer.x1 + c, kViewer.y1 + r));
        }
    closeMessageBox(e);
}

}  // namespace flim
