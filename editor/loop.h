// The command loop: poll, readout, paint handlers, one key, dispatch of
// the eight commands, the strip arrows. Entered once after start-up; the
// program ends from inside it. The decision of a pass (which command, which
// arrow) is kept apart from its effects, for the tests and the benchmark.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "editor/editor.h"

namespace flim {

enum class Command : uint8_t { LoadClip, PlayClip, CopyFrame, PickUp, SaveClip, FrameDelay, LinkClip, Exit };

// The command a dispatching pass runs: a command key's wherever the pointer
// is, otherwise the command panel cell's under the pointer, if any. The key
// is as read: empty, one character, or code 0 and a scan code.
std::optional<Command> selectCommand(float pointerX, float pointerY, const std::string& key);

enum class StripArrow : uint8_t { None, Up, Down };
// The arrow button a dispatching pass scrolls with, asked after the command
// with the pointer where the command left it.
StripArrow stripArrowAt(float pointerX, float pointerY);

// A button held on a strip arrow steps the strip once at the press, then
// after kArrowRepeatDelayMs and every kArrowRepeatMs while it stays on that
// arrow, as a held key repeats: a click is one step however fast the loop.
constexpr double kArrowRepeatDelayMs = 400, kArrowRepeatMs = 125;
// Whether this pass steps the strip, for a button held on the arrow of the
// given step (-1 up, +1 down; 0: no button held on an arrow) at nowMs;
// keeps the press in held.
bool heldArrowSteps(Editor::HeldArrow& held, int step, double nowMs);

// One pass of the loop; the command it ran last, if it ran one (Pick Up can
// be followed by another in the same pass).
std::optional<Command> runPass(Editor& e);
// runPass without end.
[[noreturn]] void commandLoop(Editor& e);
// The pointer's cell in the edit grid at text row 39, while it is over the grid.
void updateReadout(Editor& e);

}  // namespace flim
