// What the terminal keeps of a fatal error once the window has closed. Called
// by runFlimmerk at its end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace flim {

// How the editor was started, which decides what the note tells to do:
// FLIMMERK run by hand in some folder, scripts/start.sh in a checkout, the
// installed launcher flimmerkin, or the web page.
enum class StartedBy : uint8_t { Folder, Checkout, Launcher, Page };
// The launcher and scripts/start.sh name themselves in FLIMMERKIN_STARTED_BY
// ("launcher", "checkout"); any other value, or none, is Folder.
StartedBy startedByName(std::string_view name);

// The message on a line of its own; a failure that came from a file names
// the file and the folder it was looked for in instead, followed by what to
// do about it: for the logo, whether it is missing, damaged or unreadable,
// and how to get a good one the way the editor was started.
std::string fatalErrorNote(const FatalError& fatal, StartedBy startedBy);

}  // namespace flim
