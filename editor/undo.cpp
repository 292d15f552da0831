#include "editor/undo.h"

#include <array>
#include <cstring>
#include <span>

#include "devices/mouse.h"
#include "editing/paint.h"
#include "platform/host_link.h"
#include "screen/geometry.h"

namespace flim {
namespace {

// The shared variables undo puts back, in the order they are watched.
// Left out with the pointer and the buttons: entryCancelled and
// stopPlayback, which tell how the last entry or playback ended (a
// cancelled command is no step).
constexpr float SharedVars::*kWatchedVars[] = {
    &SharedVars::leftColor,   &SharedVars::rightColor, &SharedVars::linkCount,  &SharedVars::frameDelay,
    &SharedVars::stripOffset, &SharedVars::activePage, &SharedVars::visiblePage,
};
constexpr size_t kVarBytes = sizeof kWatchedVars / sizeof kWatchedVars[0] * sizeof(float);
constexpr size_t kRegionCount = 1 + 1 + kClipSlots + 1;

// The watched bytes of the editor as the history sees them, in one order:
// page 0, the copy buffer, slots 0 to 5, the variables. Page 1 is left out:
// it is the working copy of message boxes, the entry field, playback and the
// strip, each of which writes it (most by copying page 0 into it) before
// reading or showing any of it, and ends with page 0 both drawn on and
// shown. What page 1 holds between commands is never seen, so it is no part
// of a step, and an undo leaves it as it is.
class Watched {
public:
    explicit Watched(Editor& e) {
        size_t n = 0;
        regions_[n++] = {e.pc.pagePixels(0), static_cast<size_t>(kPagePixels)};
        regions_[n++] = e.store.copyBuffer.bytes;
        for (auto& slot : e.store.slots) regions_[n++] = slot.bytes;
        uint8_t* at = vars_.data();
        for (auto var : kWatchedVars) {
            std::memcpy(at, &(e.vars.*var), sizeof(float));
            at += sizeof(float);
        }
        regions_[n] = vars_;
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
    operator Regions() const { return regions_; }

private:
    std::array<uint8_t, kVarBytes> vars_{};
    std::array<std::span<const uint8_t>, kRegionCount> regions_;
};

// The coordinate readout under the grid ("X: 47 Y: 46 ", six columns from
// each label) shows the pointer, not the picture: it is left out of the
// history, so an undo never shows an old position.
constexpr int kReadoutX = 8 * (kReadoutXColumn - 1), kReadoutWidth = 8 * (kReadoutYColumn + 6 - kReadoutXColumn);
constexpr int kReadoutY = 8 * (kReadoutRow - 1), kReadoutHeight = 8;

void readoutIntoCheckpoint(Editor& e) {
    for (int y = kReadoutY; y < kReadoutY + kReadoutHeight; ++y) {
        const size_t inPage = static_cast<size_t>(y) * kScreenWidth + kReadoutX;
        std::memcpy(e.history.checkpoint.data() + inPage, e.pc.pagePixels(0) + inPage, kReadoutWidth);
    }
}

// The editor takes the history's checkpoint as its state; page 0 is
// written only when it differs, so an unchanged picture is not shown again.
void putCheckpointBack(Editor& e) {
    readoutIntoCheckpoint(e);
    const uint8_t* at = e.history.checkpoint.data();
    if (std::memcmp(e.pc.pagePixels(0), at, kPagePixels) != 0) std::memcpy(e.pc.restorePixels(0), at, kPagePixels);
    at += kPagePixels;
    auto takeBack = [&at](std::vector<uint8_t>& bytes) {
        std::memcpy(bytes.data(), at, bytes.size());
        at += bytes.size();
    };
    takeBack(e.store.copyBuffer.bytes);
    for (auto& slot : e.store.slots) takeBack(slot.bytes);
    for (auto var : kWatchedVars) {
        std::memcpy(&(e.vars.*var), at, sizeof(float));
        at += sizeof(float);
    }
}

void startIfNew(Editor& e) {
    if (historyStarted(e.history)) return;
    startHistory(e.history, Watched(e));
}

void beginWatchedStep(Editor& e) {
    readoutIntoCheckpoint(e);
    beginStep(e.history, Watched(e));
}

void endWatchedStep(Editor& e, StepEnd end) {
    readoutIntoCheckpoint(e);
    endStep(e.history, Watched(e), end);
}

void endPress(Editor& e) {
    endWatchedStep(e, e.pressActed ? StepEnd::Record : StepEnd::Discard);
    e.pressActed = false;
}

}  // namespace

bool handlersAct(float x, float y, bool leftDown, bool rightDown) {
    return (leftDown && pressTarget(x, y, MouseButtonBit::Left) != PressTarget::Nothing) ||
           (rightDown && pressTarget(x, y, MouseButtonBit::Right) != PressTarget::Nothing);
}

bool pollBetweenCommands(Editor& e) {
    e.pc.link.allowHistory(true);
    pollMouse(e);
    e.pc.link.allowHistory(false);
    startIfNew(e);

    std::vector<HistoryStep> keys = e.pc.link.takeHistoryKeys();
    bool moved = false;
    if (!keys.empty()) {
        // A press still going on ends here and is undone first.
        if (e.history.stepOpen) endPress(e);
        for (HistoryStep key : keys) moved = (key == HistoryStep::Undo ? undoStep(e.history) : redoStep(e.history)) || moved;
        if (moved) putCheckpointBack(e);
    }

    const bool left = e.vars.leftDown == 1, right = e.vars.rightDown == 1;
    if (left || right) {
        if (!e.history.stepOpen) {
            beginWatchedStep(e);
            e.pressActed = false;
        }
        if (handlersAct(e.vars.pointerX, e.vars.pointerY, left, right)) e.pressActed = true;
    } else if (e.history.stepOpen) {
        endPress(e);
    }
    return moved || left || right;
}

void beginCommand(Editor& e) {
    startIfNew(e);
    if (e.history.stepOpen) endPress(e);
    beginWatchedStep(e);
}

void endCommand(Editor& e, CommandChange change) {
    endWatchedStep(e, change == CommandChange::Undoable ? StepEnd::Record : StepEnd::Discard);
}

}  // namespace flim
