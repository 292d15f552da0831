/*
 * Moves frames of slot 0 between the clip store and the strip cells on the active page.
 */
#include "clips/strip.h"

#include "devices/display.h"
#include "devices/mouse.h"
#include "screen/geometry.h"
#include "screen/labels.h"

namespace flim {

// Each frame captures the same cell, so that cell must already be drawn, and empty, on the active
// page.
void initFrames(ClipContext& e) {
    for (int j = 0; j < kFramesPerClip; ++j) {
        FrameArea f = frameAreaOf(e, 0, j);
        const Box cell = stripCell(0);
        captureBlock(e, cell.x1, cell.y1, cell.x2, cell.y2, f.buffer, f.startWord);
    }
}

void scrollStrip(ClipContext& e, float direction) {
    if (direction == 1) {
        e.vars.stripOffset += 1;
        if (e.vars.stripOffset > 3) e.vars.stripOffset = 3;
    } else if (direction == -1) {
        e.vars.stripOffset += -1;
        if (e.vars.stripOffset < 0) e.vars.stripOffset = 0;
    }
    // Page 1 shows a copy of the old picture while page 0 is redrawn. At offset 3 the fifth cell
    // takes frame index 7, labelled 8.
    hidePointer(e);
    copyPage(e, 0, 1);
    setPages(e, 0, 1);
    fillBox(e, kStripLabelColumn.x1, kStripLabelColumn.y1, kStripLabelColumn.x2, kStripLabelColumn.y2, 0);
    int offset = whole(e.vars.stripOffset);
    for (int k = 0; k < kStripCells; ++k) {
        FrameArea f = frameAreaOf(e, 0, offset + k);
        putBlock(e, stripCell(k).x1, stripCell(k).y1, f.buffer, f.startWord, PutAction::Replace);
        drawLabel(e, kStripLabelX, stripLabelY(k), numberText(static_cast<float>(offset + k + 1)));
    }
    setPages(e, 0, 0);
    showPointer(e);
}

}  // namespace flim
