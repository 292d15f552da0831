// The endings the X connection can bring: the connection lost (the server
// gone, the client killed), an error of the server on the window, and the
// window destroyed by another client. Xlib's own handlers print and exit
// inside the library, which would lose the work; these keep it. Used by the
// window (window.cpp) on X11.
#pragma once
#include "platform/host_link.h"

namespace flim {

// Installs the handlers for the window. A lost connection ends the program
// from inside the library: the program's work keeper runs
// (HostLink::keepWork), one line says what happened, and the status is 1.
void watchXConnection(unsigned long window);
// The link whose work keeper a lost connection runs; the window sets it at
// each wait.
void keepWorkOf(HostLink* link);
// Throws the ending the connection's trouble calls for, if any: the window
// destroyed under the program ends it as a closed window does; an error of
// the X server on it ends it with status 1 (ProgramEnd), after one line that
// says so; the work is kept as at every ending.
void endOnXTrouble();
// Whether there was trouble: then nothing more is asked of the window.
bool xTroubled();
// Whether an X event (XEvent*) says the window was destroyed; from then on
// it counts as gone.
bool windowDestroyedBy(const void* xEvent);

}  // namespace flim
