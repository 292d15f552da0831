// What the terminal keeps of a fatal error once the window has closed. Called
// by runFlimmerk at its end.
#pragma once
#include <string>

#include "platform/errors.h"

namespace flim {

// The message on a line of its own; a failure that came from a file names
// the file and the folder it was looked for in instead, followed by how to
// start the editor where its files are.
std::string fatalErrorNote(const FatalError& fatal);

}  // namespace flim
