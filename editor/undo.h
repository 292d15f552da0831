// Undo and redo of the editor, the host keys Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z).
// The history watches everything the editor shows and holds: the display
// page shown between commands (page 0), the clip slots, the copy buffer and
// the shared variables of the picture (not the pointer and buttons of the
// last poll, nor the readout of the pointer's cell). The command loop calls
// it at three points; the program's own procedures know nothing of it.
//
// A step is one press of the buttons that painted, took a palette colour or
// stored the viewer (from the pass that sees a button down to the pass that
// sees them all up, or to a command that interrupts it), or one run of an
// undoable command. Everything else that changes in between (the readout,
// the strip arrows, Save Clip's name, a playback) is drift: undo and redo
// put back the state as it was right before / after a step, drift included.
#pragma once
#include <cstdint>

#include "editor/editor.h"

namespace flim {

// The command loop's own mouse poll: the one moment the undo and redo keys
// count. They act here, before the handlers; then the press is followed.
// True when the clip may change in this pass: a step was undone or redone,
// or a button is held.
bool pollBetweenCommands(Editor& e);

// Around every command the loop runs.
enum class CommandChange : uint8_t { Undoable, NotUndoable };
void beginCommand(Editor& e);
void endCommand(Editor& e, CommandChange change);

// Whether the button handlers act on the pointer's place with these buttons:
// such a press is a step of its own.
bool handlersAct(float x, float y, bool leftDown, bool rightDown);

}  // namespace flim
