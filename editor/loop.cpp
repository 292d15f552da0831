#include "editor/loop.h"

#include "clips/files.h"
#include "clips/playback.h"
#include "clips/strip.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "editing/copyframe.h"
#include "editing/paint.h"
#include "editing/pickup.h"
#include "editor/recovery.h"
#include "editor/title.h"
#include "editor/undo.h"
#include "platform/errors.h"
#include "screen/geometry.h"

namespace flim {
namespace {

struct CommandCell {
    int column, row;
    char key;
    Command command;
};

constexpr CommandCell kCommands[] = {
    {0, 0, 'L', Command::LoadClip}, {1, 0, 'A', Command::PlayClip},   {2, 0, 'C', Command::CopyFrame},
    {3, 0, 'P', Command::PickUp},   {0, 1, 'S', Command::SaveClip},   {1, 1, 'D', Command::FrameDelay},
    {2, 1, 'K', Command::LinkClip}, {3, 1, '\x11', Command::Exit},
};

enum class KeyPass : uint8_t { Unkeyed, Keyed };

void runCommand(Editor& e, Command command) {
    switch (command) {
    case Command::LoadClip:
        // Whatever the load came to, the strip starts at frame 1 again.
        loadClip(e);
        e.vars.stripOffset = 1;
        scrollStrip(e, -1);
        break;
    case Command::PlayClip: playClip(e); break;
    case Command::CopyFrame: copyFrame(e); break;
    case Command::PickUp: pickUp(e); break;
    case Command::SaveClip: saveClip(e); break;
    case Command::FrameDelay: setFrameDelay(e); break;
    case Command::LinkClip: linkClip(e); break;
    case Command::Exit:
        hidePointer(e);
        throw ProgramEnd{0};
    }
}

// Playing and saving change nothing undo should take back.
CommandChange changeOf(Command c) {
    return c == Command::PlayClip || c == Command::SaveClip ? CommandChange::NotUndoable : CommandChange::Undoable;
}

// The arrow test of a dispatching pass. A key steps at once, each press of
// it; a held button as heldArrowSteps says, and until its next step the
// loop rests in a timed wait, which input ends, instead of polling on.
void stripArrows(Editor& e, KeyPass pass) {
    const StripArrow arrow = stripArrowAt(e.vars.pointerX, e.vars.pointerY);
    const int step = arrow == StripArrow::Up ? -1 : arrow == StripArrow::Down ? +1 : 0;
    if (pass == KeyPass::Keyed) {
        if (step != 0) scrollStrip(e, static_cast<float>(step));
        return;
    }
    // A command that polled may have seen the button go.
    const bool held = e.vars.leftDown == 1 || e.vars.rightDown == 1;
    if (heldArrowSteps(e.heldArrow, held ? step : 0, e.pc.nowMs())) {
        scrollStrip(e, static_cast<float>(step));
    } else if (e.heldArrow.step != 0) {
        // Undo may act here as in the loop's own polls.
        e.pc.link.allowHistory(true);
        e.pc.waitForInput(e.heldArrow.nextStepMs);
        e.pc.link.allowHistory(false);
    }
}

}  // namespace

bool heldArrowSteps(Editor::HeldArrow& held, int step, double nowMs) {
    if (step == 0) {
        held = {};
        return false;
    }
    if (held.step != step) {
        held = {step, nowMs + kArrowRepeatDelayMs};
        return true;
    }
    if (nowMs < held.nextStepMs) return false;
    // The steps keep their beat; after a stall, one step and the beat anew.
    held.nextStepMs += kArrowRepeatMs;
    if (held.nextStepMs <= nowMs) held.nextStepMs = nowMs + kArrowRepeatMs;
    return true;
}

std::optional<Command> selectCommand(float pointerX, float pointerY, const std::string& key) {
    const std::string upper = upperCaseLetters(key);
    for (const CommandCell& c : kCommands)
        if (upper.size() == 1 && upper[0] == c.key) return c.command;
    const int column = commandColumnAt(pointerX), row = commandRowAt(pointerY);
    for (const CommandCell& c : kCommands)
        if (c.column == column && c.row == row) return c.command;
    return std::nullopt;
}

StripArrow stripArrowAt(float x, float y) {
    if (onUpArrow(x, y)) return StripArrow::Up;
    if (onDownArrow(x, y)) return StripArrow::Down;
    return StripArrow::None;
}

void updateReadout(Editor& e) {
    float x = e.vars.pointerX, y = e.vars.pointerY;
    if (!inGrid(x, y)) return;
    setTextCursor(e, kReadoutRow, kReadoutXColumn);
    printText(e, "X:");
    printNumber(e, static_cast<float>(gridColumnAt(x)));
    setTextCursor(e, kReadoutRow, kReadoutYColumn);
    printText(e, "Y:");
    printNumber(e, static_cast<float>(gridRowAt(y)));
}

std::optional<Command> runPass(Editor& e) {
    const bool mayChange = pollBetweenCommands(e);
    if (e.vars.leftDown != 1 && e.vars.rightDown != 1) e.heldArrow = {};
    updateReadout(e);
    if (e.vars.leftDown == 1) leftButtonHandler(e);
    if (e.vars.rightDown == 1) rightButtonHandler(e);
    const std::string currentKey = readKey(e);
    // After the handlers, so a key dispatches like a click but paints nothing.
    if (!currentKey.empty()) e.vars.rightDown = 1;

    std::optional<Command> ran;
    // Pick Up comes back here, to the dispatch test, without a new poll or key.
    while (e.vars.leftDown == 1 || e.vars.rightDown == 1) {
        if (std::optional<Command> command = selectCommand(e.vars.pointerX, e.vars.pointerY, currentKey)) {
            beginCommand(e);
            runCommand(e, *command);
            endCommand(e, changeOf(*command));
            ran = command;
            if (*command == Command::PickUp) continue;
        }
        stripArrows(e, currentKey.empty() ? KeyPass::Unkeyed : KeyPass::Keyed);
        break;
    }
    // A pass without a button, a key, an undo or a filing leaves the clip as
    // the pass before it did, and the looks at its 22000 bytes are spared
    // (an idle editor makes a pass a millisecond).
    if (mayChange || !currentKey.empty() || e.store.filings != e.recovery.filingsSeen) {
        keepRecoveryCurrent(e);
        describeClip(e);
    }
    return ran;
}

void commandLoop(Editor& e) {
    for (;;) runPass(e);
}

}  // namespace flim
