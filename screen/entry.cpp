/*
 * Runs a text field on the graphics screen. enterText saves the picture under the field and loops
 * over keys; drawEntryField shows the fresh row of placeholders, and later keys repaint through
 * drawLabel. Text is ORed onto the picture, so the saved background goes back before changed text
 * is drawn.
 */
#include "screen/entry.h"

#include "devices/blocks.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "screen/labels.h"

namespace flim {
namespace {

constexpr size_t kFieldBufferWords = 2885;

void signalFullField(DeviceContext& d) {
    playTone(d, 440, 1);
    playTone(d, 880, 1);
    playTone(d, 440, 1);
}

}  // namespace

void drawEntryField(DeviceContext& d, int x, int y, std::string_view text) {
    text = text.substr(0, 80);
    WordBuffer rendered(kFieldBufferWords);
    hidePointer(d);
    setPages(d, 1, 0);
    // Colour 0 around the glyphs keeps the picture between the letters when they are ORed on; the
    // text must be captured before copyPage overwrites this page.
    fillBox(d, 0, 0, 639, 10, 0);
    setTextCursor(d, 1, 1);
    printLine(d, text);
    captureBlock(d, 0, 0, 8 * static_cast<int>(text.size()), 8, rendered, 0);
    copyPage(d, 0, 1);
    putBlock(d, x, y, rendered.bytes, 0, PutAction::Or);
    setPages(d, 0, 1);
    copyPage(d, 1, 0);
    setPages(d, 0, 0);
    showPointer(d);
}

std::string enterText(DeviceContext& d, int x, int y, int n) {
    hidePointer(d);
    d.vars.entryCancelled = 0;
    WordBuffer background(kFieldBufferWords);
    captureBlock(d, x, y, x + 8 * n, y + 8, background, 0);

    std::string text;
    // The 1-based cell for the next character; cells from p on hold placeholders. With n = 8 and
    // "AB" typed p is 3, and Backspace clears index 1.
    int p = 1;
    auto reset = [&] {
        ringBell(d);
        text.assign(static_cast<size_t>(n), kPlaceholder);
        drawEntryField(d, x, y, text);
        p = 1;
    };
    reset();
    for (;;) {
        auto ch = static_cast<unsigned char>(waitForKey(d));
        if (ch == 13) break;
        if (ch == 27) {
            d.vars.entryCancelled = 1;
            putBlock(d, x, y, background.bytes, 0, PutAction::Replace);
            showPointer(d);
            return {};
        }
        if (ch == 8) {
            if (p < 2) {
                reset();
                continue;
            }
            text[static_cast<size_t>(p - 2)] = kPlaceholder;
            --p;
        }
        // Tested after Enter, Esc and Backspace, so a full field (p = n + 1) can still be
        // accepted, left or shortened.
        if (p > n) {
            signalFullField(d);
            continue;
        }
        if (ch > 31) text[static_cast<size_t>(p++ - 1)] = static_cast<char>(ch);
        beginOffscreen(d);
        putBlock(d, x, y, background.bytes, 0, PutAction::Replace);
        drawLabel(d, x, y, text);
        endOffscreen(d);
    }
    putBlock(d, x, y, background.bytes, 0, PutAction::Replace);
    showPointer(d);
    return text.substr(0, text.find(kPlaceholder));
}

}  // namespace flim
