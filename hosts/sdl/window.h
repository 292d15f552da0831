// The window itself: opening it, pumping its events into the machine,
// pacing the waits between polls, and showing the visible page when it
// changed (through the presenter). One thread: every call comes from
// SdlHost, inside the Machine's calls into the host. Private to hosts/sdl.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "hosts/common/input.h"
#include "hosts/common/pacing.h"
#include "hosts/common/placement.h"
#include "hosts/sdl/present.h"
#include "platform/machine.h"

struct SDL_Window;

namespace flim {

struct WindowOptions {
    // Inner size asked for; shrunk to fit the desktop, keeping 4:3.
    int width = 1280;
    int height = 960;
    Scaling scaling = Scaling::Sharp;
};

struct HostWindow {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    WindowOptions options;

    SDL_Window* window = nullptr;
    std::string title = "Flimmerkin";
    // On X11: the connection, to sleep on precisely, and the window as the
    // server knows it, to ask its real size; the presenter draws into it.
    int displayFd = -1;
    void* xDisplay = nullptr;
    unsigned long xWindow = 0;
    double pixelsPerPoint = 1;  // window pixels in a point of SDL's mouse positions
    // SDL's event pump costs a dozen reads of the connection even when
    // nothing came; it is skipped while the connection and the client
    // library's queue stay empty, unless a wake-up (a signal too) asks for it.
    bool pumpNext = true;
    bool quietSinceSleep = false;  // the last sleep ran out with nothing to read
    double lastPumpMs = 0;
    ClickLatch clicks;

    // The facts a poll's rest is decided on (pollRest); the pointer's own
    // moves are no drawing of the program.
    uint64_t pointerVersions = 0;  // picture versions that were the pointer's moves
    uint64_t pixelsVersionAtPoll = ~uint64_t{0};
    bool pointerVisibleAtPoll = false;
    bool inputSincePoll = false;  // a move, a key or a button since the last poll
    uint64_t programVersionShown = ~uint64_t{0};  // when the picture was last looked at
    // No wait goes past this: the host has something of its own to do then.
    double hostDeadlineMs = kNoDeadline;

    bool graphics = false;  // the program is in the graphics mode
    bool shown = false;     // the window is on the desktop
    double frameMs = 1000.0 / 60;
    PictureLook look;  // forced: the window lost its picture (exposed, resized)
    Presenter presenter;

    // The key that went down last was taken as a non-text key, so the text
    // some systems still send for it is not typed as well.
    bool swallowText = false;

    // For the bench (FLIMMERK_WINDOW_STATS): pointer moves, and the time
    // from an input to the next picture handed to the window.
    bool statsWanted = false;
    uint64_t pointerMoves = 0;
    double inputSinceMs = -1;
    double latencySumMs = 0, latencyMaxMs = 0;
    uint64_t latencies = 0, lateLatencies = 0;  // the late ones took over a refresh
};

double windowNowMs(const HostWindow& w);
// Opens the display and prepares the still hidden window; false, with a line
// on stderr that says why, when there is none.
bool openWindow(HostWindow& w);
void closeWindow(HostWindow& w);
// The X server refused the window or another client destroyed it: SDL must
// not be asked to let it go.
bool windowLost(const HostWindow& w);
// Now, or when the window opens.
void setWindowTitle(HostWindow& w, const std::string& title);
// The window appears with the first picture shown after this, so the
// adapter probe's brief visit to the graphics mode does not flash it.
void showGraphics(HostWindow& w);
void hideGraphics(HostWindow& w);
// Input into the machine and the picture onto the window until the deadline
// or until a key or a button came.
void windowWait(HostWindow& w, Machine& pc, double deadlineMs);
// The wait of a mouse poll due at dueMs, as long as pollRest says.
void windowPollWait(HostWindow& w, Machine& pc, double dueMs);

}  // namespace flim
