// The window itself: opening it, pumping its events into the machine,
// pacing the waits between polls, and showing the visible page when it
// changed. One thread: every call comes from SdlHost, inside the Machine's
// calls into the host. Private to hosts/sdl.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace flim {

struct WindowOptions {
    // Inner size asked for; shrunk to fit the desktop, keeping 4:3.
    int width = 1280;
    int height = 960;
};

struct HostWindow {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    WindowOptions options;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool keepsItsPicture = false;  // the renderer draws into the window itself
    int displayFd = -1;            // the X server connection, to sleep on precisely
    // SDL's event pump costs a dozen reads of the connection even when
    // nothing came; it is skipped while the connection stays quiet. Talking
    // to the server can leave events in the client library's queue, out of
    // sight of a look at the socket, so anything that talks sets pumpNext.
    bool pumpNext = true;
    bool quietSinceSleep = false;  // the last sleep ran out with nothing to read
    double lastPumpMs = 0;
    double lastActivityMs = 0;     // the last event, picture change or free poll
    uint64_t versionAtPoll = 0;    // the picture's version at the last poll
    uint8_t pressedThisPump = 0;   // buttons gone down in the batch being handled
    uint8_t releaseLater = 0;      // their releases, held back for one poll
    std::array<uint32_t, 16> palette{};  // in the texture's pixel format
    std::vector<uint32_t> rgb;           // one frame, pointer included

    bool graphics = false;  // the program is in the graphics mode
    bool shown = false;     // the window is on the desktop
    double frameMs = 1000.0 / 60;
    double nextLookMs = 0;
    bool forced = true;  // the window lost its picture (exposed, resized)
    uint64_t seenVersion = ~uint64_t{0};
    std::vector<uint8_t> shownPage = std::vector<uint8_t>(kPagePixels);
    bool shownPointer = false;
    int shownX = -1, shownY = -1;

    // The key that went down last was taken as a non-text key, so the text
    // some systems still send for it is not typed as well.
    bool swallowText = false;
};

double windowNowMs(const HostWindow& w);
// Opens the display and prepares the still hidden window; false (and a line
// on stderr when a display was named) when there is none.
bool openWindow(HostWindow& w);
void closeWindow(HostWindow& w);
// The window appears with the first picture shown after this, so the
// adapter probe's brief visit to the graphics mode does not flash it.
void showGraphics(HostWindow& w);
void hideGraphics(HostWindow& w);
// Input into the machine and the picture onto the window until the deadline
// or until a key or a button came.
void windowWait(HostWindow& w, Machine& pc, double deadlineMs);
// The wait of a mouse poll due at dueMs: polls a millisecond apart while the
// user or the program does something, further apart (10 ms) after a quarter
// of a second of polls in a row without input or a new picture, so an idle
// editor wakes a hundred times a second and the next input still ends the
// rest.
void windowPollWait(HostWindow& w, Machine& pc, double dueMs);

}  // namespace flim
