// The command loop: poll, readout, paint handlers, one key, dispatch of
// the eight commands, the strip arrows. Entered once after start-up; the
// program ends from inside it.
#pragma once
#include "clips/store.h"

namespace flim {

[[noreturn]] void commandLoop(Editor& e);
// The pointer's cell in the edit grid at text row 39, while it is over the grid.
void updateReadout(Editor& e);

}  // namespace flim
