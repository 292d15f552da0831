#include "hosts/sdl/x_endings.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/errors.h"

namespace flim {
namespace {

enum class XTrouble : uint8_t { Nothing, WindowGone, Refused };

// Xlib calls its handlers with no room for a context of ours: the one
// window's facts live here.
unsigned long watchedWindow = 0;
HostLink* keeperLink = nullptr;
XTrouble trouble = XTrouble::Nothing;
std::string troubleText;

// The library must not be returned to, and no exception may pass through
// it: the work is kept from here, and the program ends here.
int connectionLost(Display*) {
    trouble = XTrouble::WindowGone;
    std::fflush(stdout);
    std::fputs("Flimmerkin: the connection to the X server was lost; the editor ends.\n", stderr);
    if (keeperLink) keeperLink->keepWork();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

int errorOnConnection(Display* display, XErrorEvent* e) {
    // After the first trouble, whatever the ending still asks fails too.
    if (trouble != XTrouble::Nothing) return 0;
    if ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == watchedWindow) {
        trouble = XTrouble::WindowGone;
        return 0;
    }
    char text[256] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    troubleText = text;
    trouble = XTrouble::Refused;
    return 0;
}

}  // namespace

void watchXConnection(unsigned long window) {
    watchedWindow = window;
    XSetIOErrorHandler(connectionLost);
    XSetErrorHandler(errorOnConnection);
}

void keepWorkOf(HostLink* link) { keeperLink = link; }

bool xTroubled() { return trouble != XTrouble::Nothing; }

void endOnXTrouble() {
    static bool told = false;
    switch (trouble) {
    case XTrouble::Nothing: return;
    case XTrouble::WindowGone: throw ProgramEnd{0};
    case XTrouble::Refused:
        if (!told)
            std::fprintf(stderr, "Flimmerkin: the X server refused the window (%s); the editor ends.\n",
                         troubleText.c_str());
        told = true;
        throw ProgramEnd{1};
    }
}

bool windowDestroyedBy(const void* xEvent) {
    const auto* e = static_cast<const XEvent*>(xEvent);
    if (e->type != DestroyNotify || e->xdestroywindow.window != watchedWindow) return false;
    trouble = XTrouble::WindowGone;
    return true;
}

}  // namespace flim
