#include "clips/strip.h"

#include "devices/display.h"
#include "devices/mouse.h"
#include "screen/labels.h"

namespace flim {

void initFrames(Editor& e) {
    for (int j = 0; j < kFramesPerClip; ++j) {
        FrameArea f = frameAreaOf(e, 0, j);
        captureBlock(e, 580, 23, 629, 69, f.buffer, f.startWord);
    }
}

void scrollStrip(Editor& e, float direction) {
    if (direction == 1) {
        e.v.stripOffset += 1;
        if (e.v.stripOffset > 3) e.v.stripOffset = 3;
    } else if (direction == -1) {
        e.v.stripOffset += -1;
        if (e.v.stripOffset < 0) e.v.stripOffset = 0;
    }
    hidePointer(e);
    copyPage(e, 0, 1);
    setPages(e, 0, 1);
    fillBox(e, 547, 42, 568, 312, 0);
    int offset = whole(e.v.stripOffset);
    for (int k = 0; k < 5; ++k) {
        FrameArea f = frameAreaOf(e, 0, offset + k);
        putBlock(e, kStripX, stripCellY(k), f.buffer, f.startWord, PutAction::Replace);
        drawLabel(e, 545, 42 + 53 * k, numberText(static_cast<float>(offset + k + 1)));
    }
    setPages(e, 0, 0);
    showPointer(e);
}

}  // namespace flim
