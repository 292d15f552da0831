/*
 * Plays slots by putting each frame into the viewer on the page that is not shown and then
 * swapping the two pages. playSlot raises vars.stopPlayback; playClip clears it before each round
 * and tests it between slots. The typed delay goes through numberValue into vars.frameDelay, which
 * idleSteps turns into the pause after a frame.
 */
#include "clips/playback.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "devices/display.h"
#include "devices/mouse.h"
#include "screen/entry.h"
#include "screen/geometry.h"

namespace flim {
namespace {

// One idle step lasts a millisecond: the default delay of 100 shows ten
// frames a second.
constexpr double kIdleStepMs = 1.0;

}  // namespace

int64_t idleSteps(float frameDelay) {
    if (!(frameDelay >= 1)) return 0;
    // Infinity, which numberValue can return, must not reach the integer cast: 9e99 typed in the
    // field ends here as kLongestDelay.
    if (frameDelay > 16777216.0f) return kLongestDelay;
    return static_cast<int64_t>(frameDelay);
}

float numberValue(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    size_t start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    std::string number = text.substr(start, i - start);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t expDigits = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // strtod does not know the exponent letter d, so 1d2 is passed on as 1e2. A letter with no
        // digits after it is dropped: 5e reads as 5.
        if (j > expDigits) number += "e" + text.substr(i + 1, j - i - 1);
    }
    double value = std::strtod(number.c_str(), nullptr);
    // Beyond single precision the delay is as long as can be.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
    return static_cast<float>(value);
}

void playSlot(ClipContext& e, int slot) {
    for (int j = 0; j < kFramesPerClip; ++j) {
        FrameArea f = frameAreaOf(e, slot, j);
        putBlock(e, kViewer.x1, kViewer.y1, f.buffer, f.startWord, PutAction::Replace);
        swapPages(e);
        int64_t steps = idleSteps(e.vars.frameDelay);
        if (steps > 0) e.pc.sleepUntil(e.pc.nowMs() + static_cast<double>(steps) * kIdleStepMs);
        pollMouse(e);
        // The stop is only noted here; the slot's remaining frames are still shown before playClip
        // looks at the flag.
        if (!readKey(e).empty() || e.vars.rightDown == 1) e.vars.stopPlayback = 1;
    }
}

void playClip(ClipContext& e) {
    WordBuffer backup(kFrameWords);
    hidePointer(e);
    copyPage(e, 0, 1);
    setPages(e, 1, 0);
    captureBlock(e, kViewer.x1, kViewer.y1, kViewer.x2, kViewer.y2, backup, 0);
    for (bool playing = true; playing;) {
        e.vars.stopPlayback = 0;
        playSlot(e, 0);
        if (e.vars.stopPlayback == 1) break;
        for (int s = 1; s <= 5; ++s) {
            // linkCount includes slot 0, so a count of 3 plays slots 1 and 2 here.
            if (e.vars.linkCount > static_cast<float>(s)) {
                playSlot(e, s);
                if (e.vars.stopPlayback == 1) {
                    playing = false;
                    break;
                }
            }
        }
    }
    // Both pages first take the picture on show, so page 1 can stay visible while the viewer's old
    // contents go back onto page 0.
    copyPage(e, whole(e.vars.visiblePage), 0);
    copyPage(e, 0, 1);
    setPages(e, 0, 1);
    putBlock(e, kViewer.x1, kViewer.y1, backup.bytes, 0, PutAction::Replace);
    setPages(e, 0, 0);
    showPointer(e);
}

void setFrameDelay(ClipContext& e) {
    setTextCursor(e, 1, 1);
    printLine(e, "Enter Delay:");
    std::string typed = enterText(e, 96, 0, 4);
    float value = numberValue(typed);
    fillBox(e, 0, 0, 200, 8, 0);
    // Empty or unreadable text gives 0 and keeps the old delay.
    if (value != 0) e.vars.frameDelay = value;
}

}  // namespace flim
