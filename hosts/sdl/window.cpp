// The window: SDL's video and events, one thread, every call inside the
// Machine's calls into the host, mostly in windowWait, which is where input
// is pumped in and where the picture is shown when it changed.
#include "hosts/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "hosts/common/cp437.h"
#include "hosts/common/keys.h"
#include "hosts/common/picture.h"
#include "hosts/common/placement.h"
#include "hosts/common/pointer.h"
#include "hosts/sdl/sdl_keys.h"
#include "platform/errors.h"

namespace flim {

double windowNowMs(const HostWindow& w) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w.start).count();
}

namespace {

void setDefaultHints() {
    // A 640x350 picture needs no GPU; SDL's GL paths (and a software GL on
    // machines without one) cost tens of megabytes and idle CPU.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_DEFAULT);
    // An idle editor is no reason to keep the screen awake.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
}

void closeVideo(HostWindow& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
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

// Only drivers that put a window in front of someone. Left alone, SDL falls
// back to its offscreen driver when there is no display, and the editor would
// run unseen instead of refusing.
void chooseVideoDrivers() {
    std::string drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) drivers += ",wayland";
    drivers += ",KMSDRM";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

bool openVideo(HostWindow& s) {
    setDefaultHints();
    chooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // With no display at all the program's refusal says everything.
        if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
            std::fprintf(stderr, "Flimmerkin: no window: %s\n", SDL_GetError());
        return false;
    }
    int w, h;
    windowSize(s.options, w, h);
    s.window = SDL_CreateWindow("Flimmerkin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    uint32_t format = SDL_PIXELFORMAT_ARGB8888;
    if (s.renderer) {
        // Within one pixel format the software renderer only stretches; a
        // texture in another format is converted on the way as well.
        uint32_t windowFormat = SDL_GetWindowPixelFormat(s.window);
        if (SDL_BITSPERPIXEL(windowFormat) == 24 && SDL_BYTESPERPIXEL(windowFormat) == 4)
            format = windowFormat;
        s.texture = SDL_CreateTexture(s.renderer, format, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                      kScreenHeight);
    }
    SDL_PixelFormat* pf = s.texture ? SDL_AllocFormat(format) : nullptr;
    if (!pf) {
        std::fprintf(stderr, "Flimmerkin: no window: %s\n", SDL_GetError());
        closeVideo(s);
        return false;
    }
    for (size_t c = 0; c < s.palette.size(); ++c)
        s.palette[c] = SDL_MapRGB(pf, kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]);
    SDL_FreeFormat(pf);
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    SDL_RendererInfo rendererInfo;
    s.keepsItsPicture = SDL_GetRendererInfo(s.renderer, &rendererInfo) == 0 &&
                        std::strcmp(rendererInfo.name, "software") == 0;
    SDL_SetWindowMinimumSize(s.window, 160, 120);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    s.rgb.assign(kPagePixels, 0);
    readRefreshRate(s);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s.window, &info) && info.subsystem == SDL_SYSWM_X11)
        s.displayFd = ConnectionNumber(info.info.x11.display);
    return true;
}

bool pictureDiffers(const HostWindow& s, const Machine& pc) {
    bool pointer = pc.pointerVisible();
    if (pointer != s.shownPointer) return true;
    if (pointer && (pc.mouseX() != s.shownX || pc.mouseY() != s.shownY)) return true;
    return std::memcmp(pc.pagePixels(pc.visiblePage()), s.shownPage.data(), kPagePixels) != 0;
}

void present(HostWindow& s, const Machine& pc) {
    const uint8_t* page = pc.pagePixels(pc.visiblePage());
    std::memcpy(s.shownPage.data(), page, kPagePixels);
    s.shownPointer = pc.pointerVisible();
    s.shownX = pc.mouseX();
    s.shownY = pc.mouseY();

    for (int i = 0; i < kPagePixels; ++i) s.rgb[i] = s.palette[page[i] & 15];
    if (s.shownPointer)
        drawPointer(s.rgb.data(), kScreenWidth, kScreenHeight, s.shownX, s.shownY, s.palette[0],
                    s.palette[15]);
    SDL_UpdateTexture(s.texture, nullptr, s.rgb.data(), kScreenWidth * 4);

    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    PictureRect r = pictureRect(w, h);
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    // SDL's software renderer draws straight into the window's own memory,
    // where the black bars stay until the window changes: no need to fill
    // the whole window again for every picture.
    if (s.forced || !s.keepsItsPicture) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
    SDL_RenderPresent(s.renderer);
}

void mouseAt(HostWindow& s, Machine& pc, int wx, int wy) {
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    int x, y;
    windowToScreen(pictureRect(w, h), wx + 0.5, wy + 0.5, x, y);
    pc.mouseMoved(x, y);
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
    s.forced = true;
}

// The visible page as flimNNNN.png, the first number not taken yet.
void saveScreenshot(const Machine& pc) {
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "flim%04d.png", n);
        std::error_code ec;
        if (std::filesystem::exists(name, ec) || ec) continue;
        if (!writePicture(name, pc.pagePixels(pc.visiblePage()), kScreenWidth, kScreenHeight))
            std::fprintf(stderr, "Flimmerkin: cannot write %s\n", name);
        return;
    }
}

// One event into the machine. True when it was input that may end a wait
// (a key or a button; a move only updates the position).
bool handleEvent(HostWindow& s, Machine& pc, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            readRefreshRate(s);
            s.forced = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button let go outside the window would otherwise stay down.
            for (MouseButtonBit b : kMouseButtons)
                if (pc.buttonHeld(b)) pc.buttonUp(b);
            break;
        case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: case SDL_WINDOWEVENT_MAXIMIZED:
            s.forced = true;
            break;
        default:
            break;
        }
        return false;
    case SDL_MOUSEMOTION:
        mouseAt(s, pc, e.motion.x, e.motion.y);
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        std::optional<MouseButtonBit> button = buttonBit(e.button.button);
        if (!button) return false;
        MouseButtonBit b = *button;
        mouseAt(s, pc, e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            pc.buttonDown(b);
            s.pressedThisPump = static_cast<uint8_t>(s.pressedThisPump | bitOf(b));
            s.releaseLater = static_cast<uint8_t>(s.releaseLater & ~bitOf(b));
        } else if (s.pressedThisPump & bitOf(b)) {
            // Down and up in one batch of events: the program's next poll
            // still sees the click, as it would have on the PC.
            s.releaseLater = static_cast<uint8_t>(s.releaseLater | bitOf(b));
        } else {
            pc.buttonUp(b);
        }
        return true;
    }
    case SDL_KEYDOWN: {
        NeutralKey k = neutralKey(e.key.keysym.sym, e.key.keysym.mod);
        s.swallowText = false;
        switch (hostKey(k.name, k.mods)) {
        case HostKey::ForProgram: break;
        case HostKey::FullScreen:
            if (!e.key.repeat) toggleFullScreen(s);
            s.swallowText = true;
            return false;
        case HostKey::Screenshot:
            if (!e.key.repeat) saveScreenshot(pc);
            s.swallowText = true;
            return false;
        case HostKey::Undo:
            pc.historyKey(HistoryStep::Undo);
            s.swallowText = true;
            return true;
        case HostKey::Redo:
            pc.historyKey(HistoryStep::Redo);
            s.swallowText = true;
            return true;
        }
        if (isShiftLike(k.name)) {
            if (e.key.repeat) return false;
            pc.keyWentDown();
            return true;
        }
        if (auto key = biosKey(k.name, k.mods)) {
            pc.keyPressed(*key);
            s.swallowText = true;
            return true;
        }
        return false;
    }
    case SDL_TEXTINPUT: {
        if (s.swallowText) {
            s.swallowText = false;
            return false;
        }
        std::string codes = utf8ToCp437(e.text.text);
        for (char c : codes) pc.keyPressed(Key{static_cast<uint8_t>(c), 0});
        return !codes.empty();
    }
    default:
        return false;
    }
}

// Shows the picture when it changed, looking at most once a refresh. Returns
// when a picture may still wait to be shown (infinity: none waits).
double presentIfDue(HostWindow& s, const Machine& pc, bool& presented) {
    presented = false;
    constexpr double kNone = HUGE_VAL;
    if (!s.graphics) return kNone;
    if (!s.shown) {
        SDL_ShowWindow(s.window);
        s.pumpNext = true;
        s.shown = true;
        s.forced = true;
    }
    // The version grows with drawing on the visible page, also with drawing
    // that leaves it as it was (a box filled in its own colour): the page
    // itself is looked at once a refresh at most.
    uint64_t version = pc.pictureVersion();
    if (!s.forced && version == s.seenVersion) return kNone;
    double now = windowNowMs(s);
    if (now < s.nextLookMs) return s.nextLookMs;
    s.seenVersion = version;
    s.nextLookMs = now + s.frameMs;
    if (!s.forced && !pictureDiffers(s, pc)) return kNone;
    present(s, pc);
    presented = true;
    s.forced = false;
    return kNone;
}

// Every event that has arrived, into the machine. True when one was a key or
// a button.
bool pumpEvents(HostWindow& s, Machine& pc, double now) {
    // Now and then a pump regardless, for what SDL does on its own schedule
    // (focus changes, signals turned into a quit).
    constexpr double kPumpAnywayMs = 100;
    for (MouseButtonBit b : kMouseButtons)
        if (s.releaseLater & bitOf(b)) pc.buttonUp(b);
    s.releaseLater = 0;
    s.pressedThisPump = 0;
    bool quiet = s.quietSinceSleep;
    s.quietSinceSleep = false;
    if (s.displayFd >= 0 && !s.pumpNext && now - s.lastPumpMs < kPumpAnywayMs) {
        if (quiet) return false;
        pollfd p{s.displayFd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0) return false;
    }
    SDL_PumpEvents();
    s.lastPumpMs = now;
    s.pumpNext = false;
    bool delivered = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        s.pumpNext = true;
        s.lastActivityMs = now;
        delivered |= handleEvent(s, pc, e);
    }
    return delivered;
}

// Sleeps until the display has something to say or ms have passed. On X11
// this is one poll on the connection, to the microsecond: an editor polling
// its mouse every millisecond then costs little and keeps its time. SDL's
// own wait pumps several times around a whole-millisecond sleep.
void sleepForEvents(HostWindow& s, double ms) {
    if (ms <= 0) return;
    if (s.displayFd >= 0) {
        pollfd p{s.displayFd, POLLIN, 0};
        auto ns = static_cast<long long>(ms * 1e6);
        timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        // Woken by data or by a signal (SDL makes a quit of SIGTERM): pump.
        if (ppoll(&p, 1, &t, nullptr) != 0)
            s.pumpNext = true;
        else
            s.quietSinceSleep = true;
    } else {
        // A rest shorter than SDL's millisecond rounds up, never to 0, which
        // would return at once and spin.
        SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(ms))));
    }
}

}  // namespace

bool openWindow(HostWindow& w) { return openVideo(w); }

void closeWindow(HostWindow& w) { closeVideo(w); }

void showGraphics(HostWindow& w) {
    w.graphics = true;
    w.forced = true;
}

void hideGraphics(HostWindow& w) {
    w.graphics = false;
    if (w.shown) {
        SDL_HideWindow(w.window);
        w.pumpNext = true;
        w.shown = false;
    }
}

void windowWait(HostWindow& s, Machine& pc, double deadlineMs) {
    // A single wait stays short enough for housekeeping; callers loop.
    constexpr double kLongestWaitMs = 250;
    for (;;) {
        bool delivered = pumpEvents(s, pc, windowNowMs(s));
        bool presented;
        double pictureDue = presentIfDue(s, pc, presented);
        if (presented) {
            s.pumpNext = true;
            delivered |= pumpEvents(s, pc, windowNowMs(s));
        }
        if (delivered) return;
        double now = windowNowMs(s);
        if (now >= deadlineMs) return;
        sleepForEvents(s, std::min({deadlineMs, pictureDue, now + kLongestWaitMs}) - now);
    }
}

void windowPollWait(HostWindow& s, Machine& pc, double dueMs) {
    constexpr double kQuietAfterMs = 250, kQuietPollMs = 10;
    double now = windowNowMs(s);
    // A poll that is due at once comes after a longer wait (a frame of
    // playback) and one after a change of the picture belongs to something
    // running: neither is a quiet loop of polls.
    if (dueMs <= now || pc.pictureVersion() != s.versionAtPoll) s.lastActivityMs = now;
    s.versionAtPoll = pc.pictureVersion();
    if (now - s.lastActivityMs > kQuietAfterMs) dueMs = std::max(dueMs, now + kQuietPollMs);
    windowWait(s, pc, dueMs);
}

}  // namespace flim
