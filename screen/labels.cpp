/*
 * Draws text over the picture and builds message boxes with it. A box is drawn on page 1 over a
 * copy of page 0 and then brought into view; opening leaves the picture on page 0 alone, so
 * closing only has to show that page again.
 */
#include "screen/labels.h"

#include "devices/blocks.h"
#include "devices/display.h"
#include "devices/mouse.h"

namespace flim {
namespace {

constexpr size_t kLabelBufferWords = 2885;

}  // namespace

void drawLabel(DeviceContext& d, int x, int y, std::string_view text) {
    text = text.substr(0, 80);
    int n = static_cast<int>(text.size());
    WordBuffer strip(kLabelBufferWords), rendered(kLabelBufferWords);
    hidePointer(d);
    captureBlock(d, 0, 0, 639, 8, strip, 0);
    fillBox(d, 0, 0, 639, 8, 0);
    setTextCursor(d, 1, 1);
    printLine(d, text);
    captureBlock(d, 0, 0, 8 * n, 8, rendered, 0);
    // The strip goes back before the label is placed; the other way round, restoring it would wipe
    // a label that lies in rows 0-8.
    putBlock(d, 0, 0, strip.bytes, 0, PutAction::Replace);
    putBlock(d, x, y, rendered.bytes, 0, PutAction::Or);
    showPointer(d);
}

void waitClickOrKey(DeviceContext& d) {
    for (;;) {
        pollMouse(d);
        if (d.vars.leftDown == 1 || d.vars.rightDown == 1) return;
        if (!readKey(d).empty()) return;
    }
}

void openMessageBox(DeviceContext& d, int left, int right, int textX, std::string_view text) {
    copyPage(d, 0, 1);
    setPages(d, 1, 0);
    drawBox(d, left, 164, right, 186, 15);
    fillBox(d, left + 1, 165, right - 1, 185, 9);
    drawLabel(d, textX, 171, text);
    swapPages(d);
}

void closeMessageBox(DeviceContext& d) {
    setPages(d, 0, 0);
    showPointer(d);
}

// 18 characters give width 167, left 241, right 407 and textX 248, the same as kFileNotFound. The
// box holds only a view, so the text must outlive it.
MessageBox messageBoxFor(std::string_view text) {
    int width = 8 * static_cast<int>(text.size()) + 23;
    int left = 324 - width / 2;
    return {left, left + width - 1, left + 7, text};
}

void showMessage(DeviceContext& d, const MessageBox& box) {
    openMessageBox(d, box.left, box.right, box.textX, box.text);
    waitClickOrKey(d);
    closeMessageBox(d);
}

}  // namespace flim
