#include "editor/loop.h"

#include <cmath>
#include <string>

#include "clips/files.h"
#include "clips/playback.h"
#include "clips/strip.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "editing/copyframe.h"
#include "editing/paint.h"
#include "editing/pickup.h"
#include "editor/undo.h"
#include "platform/errors.h"

namespace flim {
namespace {

enum class Command { LoadClip, PlayClip, CopyFrame, PickUp, SaveClip, FrameDelay, LinkClip, Exit };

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

const CommandCell* commandAt(int column, int row) {
    for (const CommandCell& c : kCommands)
        if (c.column == column && c.row == row) return &c;
    return nullptr;
}

const CommandCell* commandForKey(const std::string& key) {
    for (const CommandCell& c : kCommands)
        if (key.size() == 1 && key[0] == c.key) return &c;
    return nullptr;
}

int floorOf(float v) { return static_cast<int>(std::floor(v)); }

// Playing and saving change nothing undo should take back.
CommandChange changeOf(Command c) {
    return c == Command::PlayClip || c == Command::SaveClip ? CommandChange::NotUndoable : CommandChange::Undoable;
}

}  // namespace

void updateReadout(Editor& e) {
    float x = e.v.pointerX, y = e.v.pointerY;
    if (!inGrid(x, y)) return;
    setTextCursor(e, 39, 59);
    printText(e, "X:");
    printNumber(e, std::floor((x - 69) / 8));
    setTextCursor(e, 39, 66);
    printText(e, "Y:");
    printNumber(e, std::floor((y - 25) / 6));
}

void commandLoop(Editor& e) {
    for (;;) {
        pollBetweenCommands(e);
        updateReadout(e);
        if (e.v.leftDown == 1) leftButtonHandler(e);
        if (e.v.rightDown == 1) rightButtonHandler(e);
        std::string currentKey = upperCaseLetters(readKey(e));
        if (!currentKey.empty()) e.v.rightDown = 1;

        // Pick Up comes back here, to the dispatch test, without a new poll.
        for (bool again = true; again;) {
            again = false;
            if (e.v.leftDown != 1 && e.v.rightDown != 1) break;
            const CommandCell* cell = commandAt(floorOf((e.v.pointerX - 61) / 116), floorOf((e.v.pointerY - 314) / 18));
            if (const CommandCell* byKey = commandForKey(currentKey))
                cell = byKey;
            else
                currentKey.clear();
            if (cell) {
                beginCommand(e);
                switch (cell->command) {
                case Command::LoadClip:
                    loadClip(e);
                    e.v.stripOffset = 1;
                    scrollStrip(e, -1);
                    break;
                case Command::PlayClip: playClip(e); break;
                case Command::CopyFrame: copyFrame(e); break;
                case Command::PickUp:
                    pickUp(e);
                    again = true;
                    break;
                case Command::SaveClip: saveClip(e); break;
                case Command::FrameDelay: setFrameDelay(e); break;
                case Command::LinkClip: linkClip(e); break;
                case Command::Exit:
                    hidePointer(e);
                    throw ProgramEnd{0};
                }
                endCommand(e, changeOf(cell->command));
                if (again) continue;
            }
            float x = e.v.pointerX, y = e.v.pointerY;
            if (x > 568 && x < 604 && y > 288 && y < 314) scrollStrip(e, -1);
            if (x > 604 && x <= 639 && y > 288 && y < 314) scrollStrip(e, +1);
        }
    }
}

}  // namespace flim
