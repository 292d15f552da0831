// FLIMMERK as a function: start-up, the command loop, and how the program
// ends. main() of the real program and the replay runner both call it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/ending.h"

namespace flim {

// Runs the editor on e's machine and returns its exit status: 0 for every
// normal ending, 1 after a fatal error. MachineStopped passes through. How
// it was started picks the advice after a fatal error.
int runFlimmerk(Editor& e, StartedBy startedBy = StartedBy::Folder);

// For a clip given on the command line (FLIMMERK PATH): makes the clip's
// folder the current one and returns the name the DOS file services know
// the clip by there, for Editor::clipAtStart. Throws std::system_error
// when the folder cannot be entered.
std::string enterClipFolder(const std::string& hostPath);

// The shared variables by name, for the replay runner's state and expect.
std::vector<std::pair<std::string, double>> sharedVariables(const Editor& e);
// Their names alone, for checking a script before it runs.
std::vector<std::string> sharedVariableNames();

}  // namespace flim
