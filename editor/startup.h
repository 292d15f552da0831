// Start-up: reserving the store, the adapter and mouse checks with their
// refusals, the shared variables, the graphics mode, the word on recovery
// copies left by ended sessions, the title screen and the clip given on
// the command line.
#pragma once
#include "editor/editor.h"

namespace flim {

// Runs start-up to the moment the command loop takes over. A refusal ends
// the program (ProgramEnd with status 0) after its message.
void startUp(Editor& e);

// The title screen and its wait of 10 seconds or one key.
void showTitle(Editor& e);

// What start-up does after the title: the editor screen, the clip's eight
// frames from the empty strip cell, the pointer and the mouse scale. The
// benchmarks start the editor here, without the title's wait.
void prepareEditor(Editor& e);

}  // namespace flim
