// The window: SDL's video and events, one thread, every call inside the
// Machine's calls into the host, mostly in windowWait, which is where input
// is pumped in and where the picture is shown when it changed.
#include "hosts/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "hosts/common/input.h"
#include "hosts/common/pacing.h"
#include "hosts/common/scaler.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/x_endings.h"
#include "pictures/png.h"
#include "platform/errors.h"

namespace flim {

double windowNowMs(const HostWindow& w) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w.start).count();
}

namespace {

void setDefaultHints() {
    // A 640x350 picture needs no GPU; SDL's GL paths (and a software GL on
    // machines without one) cost tens of megabytes and idle CPU. Without
    // framebuffer acceleration the window's surface is plain shared memory
    // of the X server.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // An idle editor is no reason to keep the screen awake.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
}

volatile std::sig_atomic_t statsAsked = 0;

void askForStats(int) { statsAsked = 1; }

// SDL makes a quit of SIGINT and SIGTERM; closing the terminal the editor
// was started from (SIGHUP) ends it the same way, as a closed window does,
// so that the ending keeps an unsaved clip.
volatile std::sig_atomic_t hangUp = 0;

void noteHangUp(int) { hangUp = 1; }

// How the pictures reach the window, for the stats.
const char* drawnThrough(const Presenter& p) {
    if (!p.xGC) return "through SDL's surface";
    return p.xBitsPerPixel == 16 ? "through X at 16 bits" : "through X at 32 bits";
}

void printStats(HostWindow& s) {
    const PresentCounts& c = s.presenter.counts;
    std::fprintf(stderr,
                 "window stats: %.0f ms, %llu presents, %llu rects, %llu pixels, %llu pointer moves, "
                 "input to picture %.2f ms mean, %.2f ms max (%llu, %llu over a refresh), refresh %.2f ms, %s\n",
                 windowNowMs(s), static_cast<unsigned long long>(c.presents),
                 static_cast<unsigned long long>(c.rects), static_cast<unsigned long long>(c.pixels),
                 static_cast<unsigned long long>(s.pointerMoves),
                 s.latencies ? s.latencySumMs / static_cast<double>(s.latencies) : 0.0, s.latencyMaxMs,
                 static_cast<unsigned long long>(s.latencies), static_cast<unsigned long long>(s.lateLatencies),
                 s.frameMs, drawnThrough(s.presenter));
}

void closeVideo(HostWindow& s) {
    closePresenter(s.presenter);
    // A window the server refused or another client destroyed is left to
    // SDL as it is: a request about it would fail, and the program ends.
    if (xTroubled()) return;
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    s.xDisplay = nullptr;
    s.displayFd = -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void readRefreshRate(HostWindow& s) {
    SDL_DisplayMode mode;
    int display = s.window ? SDL_GetWindowDisplayIndex(s.window) : 0;
    if (display < 0) display = 0;
    int hz = SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    s.frameMs = 1000.0 / (hz > 0 ? hz : 60);
}

// The window's inner size: the wish, shrunk to the desktop's usable area
// (leaving room for a title bar) at 4:3.
void windowSize(const WindowOptions& o, int& w, int& h) {
    w = std::max(o.width, 64);
    h = std::max(o.height, 48);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    if (w <= usable.w && h <= usable.h) return;
    PictureRect fit = pictureRect(std::max(usable.w - 16, 64), std::max(usable.h - 48, 48));
    w = fit.w;
    h = fit.h;
}

// The size the window really has, in pixels, and how many pixels a point of
// SDL's mouse positions is. SDL's own idea of the size can be wrong: without
// a window manager a switch to full screen makes SDL believe the window
// covers the screen while it keeps its size.
void realSize(HostWindow& s, int& w, int& h) {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(s.window, &pointsW, &pointsH);
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(s.window, &w, &h);
#else
    w = pointsW;
    h = pointsH;
#endif
    s.pixelsPerPoint = pointsW > 0 ? static_cast<double>(w) / pointsW : 1.0;
    if (!s.xDisplay) return;
    XWindowAttributes a;
    if (XGetWindowAttributes(static_cast<Display*>(s.xDisplay), s.xWindow, &a)) {
        w = a.width;
        h = a.height;
    }
}

// Only drivers that put a window in front of someone. Left alone, SDL falls
// back to its offscreen driver when there is no display, and the editor would
// run unseen instead of refusing.
void chooseVideoDrivers() {
    std::string drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) drivers += ",wayland";
    drivers += ",KMSDRM";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

// Whether an X server answers at this display: SDL, failing, names only the
// drivers it tried.
bool displayAnswers(const char* name) {
    Display* d = XOpenDisplay(name);
    if (d) XCloseDisplay(d);
    return d != nullptr;
}

bool openVideo(HostWindow& s) {
    setDefaultHints();
    chooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The program then refuses with its adapter message, which to
        // somebody on a terminal without a display names the wrong cause.
        const char* display = std::getenv("DISPLAY");
        if (display && !std::getenv("WAYLAND_DISPLAY") && !displayAnswers(display))
            std::fprintf(stderr, "Flimmerkin: cannot open the display %s\n", display);
        else if (display || std::getenv("WAYLAND_DISPLAY"))
            std::fprintf(stderr, "Flimmerkin: no window: %s\n", SDL_GetError());
        else
            std::fprintf(stderr, "Flimmerkin: no display to open a window on (DISPLAY is not set)\n");
        return false;
    }
    int w, h;
    windowSize(s.options, w, h);
    s.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!s.window) {
        std::fprintf(stderr, "Flimmerkin: no window: %s\n", SDL_GetError());
        closeVideo(s);
        return false;
    }
    s.presenter.scaling = s.options.scaling;
    SDL_SetWindowMinimumSize(s.window, 160, 120);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    readRefreshRate(s);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11) {
        s.displayFd = ConnectionNumber(info.info.x11.display);
        s.xDisplay = info.info.x11.display;
        s.xWindow = info.info.x11.window;
        presentThroughX11(s.presenter, s.xDisplay, s.xWindow);
        watchXConnection(s.xWindow);
        // For the window destroyed by another client, which SDL does not tell.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
#ifdef __linux__
    // The kernel lets a sleep run over by up to 50 us by default, which a
    // frame of 17 ms feels as 0.3% of its length.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    std::signal(SIGHUP, noteHangUp);
    if (std::getenv("FLIMMERK_WINDOW_STATS")) {
        s.statsWanted = true;
        std::signal(SIGUSR1, askForStats);
        printStats(s);
    }
    return true;
}

void mouseAt(HostWindow& s, Machine& pc, int wx, int wy) {
    // Through the layout the picture was drawn with, or will be drawn with
    // first.
    const PictureLayout& l = s.presenter.layout;
    PictureRect r = l.rect;
    if (l.windowWidth == 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(s.window, &w, &h);
        r = pictureRect(w, h);
    }
    int x, y;
    windowToScreen(r, (wx + 0.5) * s.pixelsPerPoint, (wy + 0.5) * s.pixelsPerPoint, x, y);
    uint64_t before = pc.pictureVersion();
    pc.mouseMoved(x, y);
    s.pointerVersions += pc.pictureVersion() - before;
}

std::optional<MouseButtonBit> buttonBit(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseButtonBit::Left;
    case SDL_BUTTON_RIGHT: return MouseButtonBit::Right;
    case SDL_BUTTON_MIDDLE: return MouseButtonBit::Middle;
    default: return std::nullopt;
    }
}

void toggleFullScreen(HostWindow& s) {
    constexpr uint32_t kFull = SDL_WINDOW_FULLSCREEN_DESKTOP;
    bool full = (SDL_GetWindowFlags(s.window) & kFull) == kFull;
    SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    s.pumpNext = true;
    s.look.forced = true;
}

// The visible page as flimNNNN.png, the first number not taken yet, and
// beside it flimNNNN-640x480.png, the page at 4:3 as the window shows it
// (through its scaler), without the pointer as the first.
void saveScreenshot(const HostWindow& s, const Machine& pc) {
    constexpr int kSeenWidth = 640, kSeenHeight = 480;
    for (int n = 1; n <= 9999; ++n) {
        char name[16], seenName[24];
        std::snprintf(name, sizeof name, "flim%04d.png", n);
        std::error_code ec;
        if (std::filesystem::exists(name, ec) || ec) continue;
        const uint8_t* page = pc.pagePixels(pc.visiblePage());
        if (!writePicture(name, page, kScreenWidth, kScreenHeight)) {
            std::fprintf(stderr, "Flimmerkin: cannot write %s\n", name);
            return;
        }
        PictureRows rows;
        for (int y = 0; y < kScreenHeight; ++y) rows[y] = page + static_cast<size_t>(y) * kScreenWidth;
        std::array<uint32_t, 16> palette{};
        for (size_t c = 0; c < palette.size(); ++c)
            palette[c] = uint32_t{kPaletteRGB[c][0]} << 16 | uint32_t{kPaletteRGB[c][1]} << 8 | kPaletteRGB[c][2];
        PictureRect r;
        std::vector<uint32_t> seen = scaledPicture(rows, kSeenWidth, kSeenHeight, s.options.scaling, palette, r);
        std::vector<uint8_t> rgb(seen.size() * 3);
        for (size_t i = 0; i < seen.size(); ++i)
            for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<uint8_t>(seen[i] >> (16 - 8 * c));
        std::snprintf(seenName, sizeof seenName, "flim%04d-%dx%d.png", n, kSeenWidth, kSeenHeight);
        if (!writeRgbPicture(seenName, rgb.data(), r.w, r.h))
            std::fprintf(stderr, "Flimmerkin: cannot write %s\n", seenName);
        return;
    }
}

void noteInput(HostWindow& s, double now) {
    if (s.inputSinceMs < 0) s.inputSinceMs = now;
}

// What one event was to the wait it arrived in: a key only when it put
// something into the machine.
EventRole handleEvent(HostWindow& s, Machine& pc, const SDL_Event& e, double now) {
    switch (e.type) {
    case SDL_QUIT:
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            readRefreshRate(s);
            s.look.forced = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            releaseAllButtons(s.clicks, pc);
            break;
        case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED:
            s.look.forced = true;
            break;
        default:
            break;
        }
        return EventRole::Other;
    case SDL_SYSWMEVENT:
        // Destroyed by another client: as if closed.
        if (e.syswm.msg->subsystem == SDL_SYSWM_X11 && windowDestroyedBy(&e.syswm.msg->msg.x11.event))
            throw ProgramEnd{0};
        return EventRole::Other;
    case SDL_DISPLAYEVENT:
        readRefreshRate(s);
        s.look.forced = true;
        return EventRole::Other;
    case SDL_MOUSEMOTION:
        mouseAt(s, pc, e.motion.x, e.motion.y);
        ++s.pointerMoves;
        if (pc.pointerVisible()) noteInput(s, now);
        return EventRole::Move;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        std::optional<MouseButtonBit> button = buttonBit(e.button.button);
        if (!button) return EventRole::Other;
        mouseAt(s, pc, e.button.x, e.button.y);
        noteInput(s, now);
        if (e.type == SDL_MOUSEBUTTONDOWN)
            pressButton(s.clicks, pc, *button);
        else
            releaseButton(s.clicks, pc, *button);
        return EventRole::Button;
    }
    case SDL_KEYDOWN: {
        KeyDelivery d = deliverKey(pc, sdlKey(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0));
        s.swallowText = d.taken;
        if (d.action == HostAction::FullScreen) toggleFullScreen(s);
        if (d.action == HostAction::Screenshot) saveScreenshot(s, pc);
        // A shift key alone shows nothing, so it starts no wait for a picture.
        if (d.input && d.taken) noteInput(s, now);
        return d.input ? EventRole::Key : EventRole::Other;
    }
    case SDL_TEXTINPUT:
        if (std::exchange(s.swallowText, false) || !deliverText(pc, e.text.text)) return EventRole::Other;
        noteInput(s, now);
        return EventRole::Key;
    default:
        return EventRole::Other;
    }
}

// Shows what changed of the picture, looking at most once a refresh.
// Returns when a picture may still wait to be shown (infinity: none waits).
double presentIfDue(HostWindow& s, const Machine& pc, bool& presented) {
    presented = false;
    constexpr double kNone = HUGE_VAL;
    if (!s.graphics) return kNone;
    if (!s.shown) {
        SDL_ShowWindow(s.window);
        s.pumpNext = true;
        s.shown = true;
        s.look.forced = true;
    }
    // The version grows with drawing on the visible page, also with drawing
    // that leaves it as it was (a box filled in its own colour): the page
    // itself is looked at once a refresh at most.
    uint64_t version = pc.pictureVersion();
    double now = windowNowMs(s);
    LookDue due = pictureLookDue(s.look, version, now);
    if (!due.now) return due.atMs;
    const bool forced = s.look.forced;
    s.look = afterLook(version, now, s.frameMs);
    int w = 0, h = 0;
    uint64_t programVersion = version - s.pointerVersions;
    Redraw redraw = forced                                     ? Redraw::Everything
                    : programVersion != s.programVersionShown ? Redraw::Changes
                                                               : Redraw::Pointer;
    s.programVersionShown = programVersion;
    if (forced) {
        realSize(s, w, h);
    } else {
        w = s.presenter.layout.windowWidth;
        h = s.presenter.layout.windowHeight;
    }
    presented = presentPicture(s.presenter, s.window, pc, redraw, w, h);
    if (presented) {
        if (s.inputSinceMs >= 0) {
            double latency = windowNowMs(s) - s.inputSinceMs;
            s.latencySumMs += latency;
            s.latencyMaxMs = std::max(s.latencyMaxMs, latency);
            ++s.latencies;
            if (latency > s.frameMs) ++s.lateLatencies;
            s.inputSinceMs = -1;
        }
    }
    return kNone;
}

// Every event that has arrived, into the machine. Input: a key or a button
// came; any: some event came.
void pumpEvents(HostWindow& s, Machine& pc, double now, bool& input, bool& any) {
    // Now and then a pump regardless, for what SDL does on its own schedule
    // (focus changes, signals turned into a quit).
    constexpr double kPumpAnywayMs = 100;
    bool quiet = s.quietSinceSleep;
    s.quietSinceSleep = false;
    bool pump = s.displayFd < 0 || s.pumpNext || now - s.lastPumpMs >= kPumpAnywayMs;
    // Events the client library read while SDL talked to the server wait in
    // its queue, out of sight of a look at the socket.
    if (!pump) pump = XEventsQueued(static_cast<Display*>(s.xDisplay), QueuedAlready) > 0;
    if (!pump && !quiet) {
        pollfd p{s.displayFd, POLLIN, 0};
        pump = poll(&p, 1, 0) > 0;
    }
    if (pump) {
        SDL_PumpEvents();
        s.lastPumpMs = now;
        s.pumpNext = false;
    }
    // SDL's own queue can hold events it made itself (a switch to full
    // screen resizes at once). The batch stops where endsBatch says; the
    // rest stay queued for the next wait.
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        EventRole role = handleEvent(s, pc, e, now);
        input |= endsWait(role);
        any |= role != EventRole::Other;
        s.inputSincePoll |= answersPoll(role);
        if (endsBatch(role)) break;
    }
}

// Sleeps until the display has something to say or ms have passed (for
// ever when ms is infinite). On X11 this is one poll on the connection, to
// the microsecond: an editor polling its mouse every millisecond then costs
// little and keeps its time. SDL's own wait pumps several times around a
// whole-millisecond sleep.
void sleepForEvents(HostWindow& s, double ms) {
    if (ms <= 0) return;
    if (s.displayFd >= 0) {
        // Events the client library has read already would never wake the
        // poll on the socket.
        if (XEventsQueued(static_cast<Display*>(s.xDisplay), QueuedAlready) > 0) {
            s.pumpNext = true;
            return;
        }
        pollfd p{s.displayFd, POLLIN, 0};
        timespec t{};
        if (std::isfinite(ms)) {
            auto ns = static_cast<long long>(ms * 1e6);
            t = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        }
        // Woken by data or by a signal (SDL makes a quit of SIGTERM): pump.
        if (ppoll(&p, 1, std::isfinite(ms) ? &t : nullptr, nullptr) != 0)
            s.pumpNext = true;
        else
            s.quietSinceSleep = true;
    } else {
        // A rest shorter than SDL's millisecond rounds up, never to 0, which
        // would return at once and spin; an endless one is an hour at a time.
        constexpr double kHourMs = 3.6e6;
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(std::min(ms, kHourMs)))));
    }
}

enum class WakeOn : uint8_t { Input, AnyEvent };

// Until the deadline, input (or any event) or the host's own deadline (its
// callers loop).
void wait(HostWindow& s, Machine& pc, double deadlineMs, WakeOn wakeOn) {
    deadlineMs = std::min(deadlineMs, s.hostDeadlineMs);
    // Not at every pump: the pump after a picture (a moved pointer is one)
    // would let a quick click go before the program saw it.
    releaseLatched(s.clicks, pc);
    keepWorkOf(&pc.link);
    for (;;) {
        if (hangUp) throw ProgramEnd{0};
        endOnXTrouble();
        if (statsAsked) {
            statsAsked = 0;
            printStats(s);
        }
        bool input = false, any = false;
        pumpEvents(s, pc, windowNowMs(s), input, any);
        bool presented;
        double pictureDue = presentIfDue(s, pc, presented);
        if (presented && !input) pumpEvents(s, pc, windowNowMs(s), input, any);
        if (input || (any && wakeOn == WakeOn::AnyEvent)) return;
        double now = windowNowMs(s);
        if (now >= deadlineMs) return;
        sleepForEvents(s, std::min(deadlineMs, pictureDue) - now);
    }
}

}  // namespace

bool openWindow(HostWindow& w) { return openVideo(w); }

void closeWindow(HostWindow& w) {
    if (w.statsWanted && w.window) printStats(w);
    closeVideo(w);
}

bool windowLost(const HostWindow&) { return xTroubled(); }

void setWindowTitle(HostWindow& w, const std::string& title) {
    w.title = title;
    if (w.window) SDL_SetWindowTitle(w.window, title.c_str());
}

void showGraphics(HostWindow& w) {
    w.graphics = true;
    w.look.forced = true;
}

void hideGraphics(HostWindow& w) {
    w.graphics = false;
    if (w.shown) {
        SDL_HideWindow(w.window);
        w.pumpNext = true;
        w.shown = false;
    }
}

void windowWait(HostWindow& s, Machine& pc, double deadlineMs) { wait(s, pc, deadlineMs, WakeOn::Input); }

void windowPollWait(HostWindow& s, Machine& pc, double dueMs) {
    PollFacts facts;
    facts.nowMs = windowNowMs(s);
    facts.dueMs = dueMs;
    facts.drew = pc.pixelsVersion() != s.pixelsVersionAtPoll || pc.pointerVisible() != s.pointerVisibleAtPoll;
    facts.answered = std::exchange(s.inputSincePoll, false);
    facts.keyWaiting = pc.keyWaiting();
    facts.refreshMs = s.frameMs;
    facts.programDeadlineMs = pc.wakeDeadline();
    s.pixelsVersionAtPoll = pc.pixelsVersion();
    s.pointerVisibleAtPoll = pc.pointerVisible();
    PollRest rest = pollRest(facts);
    wait(s, pc, rest.untilMs, rest.wakeOnAnyEvent ? WakeOn::AnyEvent : WakeOn::Input);
}

}  // namespace flim
