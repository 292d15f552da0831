// The browser page. One thread: every call into the page happens inside the
// Machine's calls into the host; between them the page's own script gathers
// events for the next look.
#include "hosts/web/web_host.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/picture_changes.h"
#include "platform/cp437.h"
#include "hosts/common/input.h"
#include "hosts/common/pacing.h"
#include "hosts/common/placement.h"
#include "hosts/common/scaler.h"
#include "hosts/common/work_title.h"
#include "hosts/common/zoom.h"
#include "hosts/web/page_keys.h"
#include "pictures/palette.h"

// The page's side, in page.js.
extern "C" {
double flim_page_now();
// Hands the browser its turn until ms have passed (0: until it has looked
// at its queue of tasks once) or an event of the page arrived.
void flim_page_sleep(double ms);
// The next event of the page into nums and text; its kind, 0 when none.
int flim_page_next_event(double* nums, char* text, int capacity);
// Makes the canvas w by h device pixels, covering the stage from its top
// left corner; its picture is to be drawn anew.
void flim_page_place(int w, int h);
// Puts the part x, y, w, h of the canvas's picture (the whole canvas in
// canvas bytes: red, green, blue, alpha) onto the canvas.
void flim_page_present(const uint8_t* rgba, int x, int y, int w, int h);
void flim_page_graphics(int shown);
void flim_page_console(const char* utf8, int clearFirst);
void flim_page_tone(int hz, double ms);
void flim_page_title(const char* utf8);
void flim_page_fullscreen();
// Offers the 640x350 picture as a PNG file of that name.
void flim_page_screenshot(const uint8_t* rgba, const char* name);
// The picture's zoom (1: it fits the stage) and where it lies on the stage,
// in device pixels, once it changed.
void flim_page_view(double zoom, int x, int y, int w, int h);
}

namespace flim {
namespace {

constexpr double kNever = HUGE_VAL;

}  // namespace

struct PageState {
    double start = flim_page_now();
    // The stage in device pixels, the part of the picture zoomed into it,
    // and the picture laid out on it: none until the page has said how large
    // the stage is.
    int stageWidth = 0, stageHeight = 0;
    ZoomView view;
    PictureLayout layout;
    // While touch is in use the editor's arrow is not drawn: the finger
    // covers the point it shows, and it would stay where a finger lifted.
    bool touch = false;

    uint64_t pixelsVersionAtPoll = ~uint64_t{0};  // the shown page's version at the last poll
    bool pointerVisibleAtPoll = false;
    uint64_t events = 0;         // events of the page taken so far
    bool inputSincePoll = false;  // a move, a key or a button since the last poll
    ClickLatch clicks;

    bool graphics = false;
    PictureLook look;
    // Colour numbers with the pointer over them: what the canvas shows, and
    // what it is to show next.
    std::vector<uint8_t> shown = std::vector<uint8_t>(kPagePixels), next = std::vector<uint8_t>(kPagePixels);
    std::array<uint32_t, 16> palette{};  // canvas byte order: R, G, B, A
    std::vector<uint32_t> rgba;  // the canvas's pixels: the stage's, bars included
    int screenshots = 0;
};

namespace {

// Browsers run a timer no sooner than asked and often a millisecond or two
// later, so a wait that must end on time sleeps through a timer only up to
// this much before its end and covers the rest with single turns.
constexpr double kTimerSlackMs = 2.5;
// The browser draws a frame 60 times a second; a picture is shown at most
// that often, so every one shown gets its frame.
constexpr double kFrameMs = 1000.0 / 60;
// The longest sleep through one timer: an hour.
constexpr double kLongestSleepMs = 3.6e6;

double elapsed(const PageState& s) { return flim_page_now() - s.start; }

// Shows what changed of the picture, pointer included; false when nothing did.
bool present(PageState& s, const Machine& pc, bool forced) {
    composePicture(pc.pagePixels(pc.visiblePage()), pc.pointerVisible() && !s.touch, pc.mouseX(), pc.mouseY(),
                   s.next.data());
    std::vector<ScreenArea> areas;
    if (forced)
        areas.push_back({0, 0, kScreenWidth - 1, kScreenHeight - 1});
    else
        areas = changedAreas(s.shown.data(), s.next.data());
    PictureRows rows;
    for (int y = 0; y < kScreenHeight; ++y) rows[y] = s.next.data() + y * kScreenWidth;
    const int width = s.layout.windowWidth;
    for (const ScreenArea& a : areas) {
        WindowArea w = windowAreaOf(s.layout, a.x1, a.y1, a.x2, a.y2);
        if (w.w <= 0 || w.h <= 0) continue;
        drawPictureArea(s.layout, rows, s.palette, w, s.rgba.data(), width);
        // Drawn whole, the canvas gets its bars too.
        if (forced) w = {0, 0, width, s.layout.windowHeight};
        flim_page_present(reinterpret_cast<const uint8_t*>(s.rgba.data()), w.x, w.y, w.w, w.h);
    }
    s.shown.swap(s.next);
    return !areas.empty();
}

// Shows the picture when it changed, looking at most once a frame. Returns
// when a picture may still wait to be shown (kNever: none waits).
double presentIfDue(PageState& s, const Machine& pc) {
    if (!s.graphics || s.layout.rect.w <= 0 || s.layout.rect.h <= 0) return kNever;
    const uint64_t version = pc.pictureVersion();
    const double now = elapsed(s);
    LookDue due = pictureLookDue(s.look, version, now);
    if (!due.now) return due.atMs;
    const bool forced = s.look.forced;
    s.look = afterLook(version, now, kFrameMs);
    present(s, pc, forced);
    return kNever;
}

// The picture laid out anew on the stage for the view, to be drawn whole,
// bars and all.
void layOut(PageState& s) {
    const PictureRect r = zoomedRect(s.view, s.stageWidth, s.stageHeight);
    s.layout = layoutPictureAt(s.stageWidth, s.stageHeight, r, Scaling::Sharp);
    std::fill(s.rgba.begin(), s.rgba.end(), s.palette[0]);
    s.look.forced = true;
    flim_page_view(s.view.zoom, r.x, r.y, r.w, r.h);
}

// x, y in device pixels of the stage.
void mouseAt(PageState& s, Machine& pc, double x, double y) {
    int sx, sy;
    windowToScreen(s.layout.rect, x, y, sx, sy);
    pc.mouseMoved(sx, sy);
}

MouseButtonBit buttonOf(double button) {
    // MouseEvent.button: 0 main, 1 middle (the wheel), 2 secondary.
    if (button == 0) return MouseButtonBit::Left;
    if (button == 2) return MouseButtonBit::Right;
    return MouseButtonBit::Middle;
}

// The visible page, without the pointer, as the next flimNNNN.png.
void saveScreenshot(PageState& s, const Machine& pc) {
    std::vector<uint32_t> rgba(kPagePixels);
    const uint8_t* page = pc.pagePixels(pc.visiblePage());
    for (int i = 0; i < kPagePixels; ++i) rgba[i] = s.palette[page[i] & 15];
    char name[16];
    std::snprintf(name, sizeof name, "flim%04d.png", ++s.screenshots % 10000);
    flim_page_screenshot(reinterpret_cast<const uint8_t*>(rgba.data()), name);
}

// A key of the page: code is KeyboardEvent.code, text what it types (one
// character, or nothing). True when it is input that ends a wait.
bool handleKey(PageState& s, Machine& pc, int bits, bool repeat, std::string_view code,
               std::string_view text) {
    KeyDelivery d = deliverKey(pc, pageKey(code, bits, repeat, text));
    if (d.action == HostAction::FullScreen) flim_page_fullscreen();
    if (d.action == HostAction::Screenshot) saveScreenshot(s, pc);
    return d.input;
}

// What an event of the page is to the pacing.
EventRole roleOf(PageEvent kind) {
    switch (kind) {
    case PageEvent::Move: return EventRole::Move;
    case PageEvent::ButtonDown: case PageEvent::ButtonUp: return EventRole::Button;
    case PageEvent::Key: return EventRole::Key;
    default: return EventRole::Other;
    }
}

// The events that have arrived, into the machine, up to where endsBatch
// stops the batch (a button's change, as in the window); the rest wait for
// the program's next look. True when one ends a wait (endsWait).
bool takeEvents(PageState& s, Machine& pc) {
    bool delivered = false;
    double n[4];
    char text[64];
    // A pinch comes as many zooms: the picture is laid out once for them.
    bool viewChanged = false;
    auto viewSettled = [&] {
        if (viewChanged) layOut(s);
        viewChanged = false;
    };
    for (;;) {
        auto kind = static_cast<PageEvent>(flim_page_next_event(n, text, sizeof text));
        if (kind == PageEvent::None) break;
        ++s.events;
        s.inputSincePoll |= answersPoll(roleOf(kind));
        switch (kind) {
        case PageEvent::None: break;
        case PageEvent::Resize: {
            // The same part of the picture stays in the middle of the stage.
            s.stageWidth = std::max(static_cast<int>(n[0]), 0);
            s.stageHeight = std::max(static_cast<int>(n[1]), 0);
            // The canvas covers the whole stage, bars and all: a canvas placed
            // at a fraction of a CSS pixel would be moved to a device pixel of
            // the browser's choosing, not always the one meant.
            s.rgba.assign(static_cast<size_t>(s.stageWidth) * static_cast<size_t>(s.stageHeight), s.palette[0]);
            flim_page_place(s.stageWidth, s.stageHeight);
            viewChanged = true;
            break;
        }
        case PageEvent::Zoom:
            s.view = n[0] == 0 ? ZoomView{} : zoomAbout(s.view, s.stageWidth, s.stageHeight, n[0], n[1], n[2]);
            viewChanged = true;
            break;
        case PageEvent::Pan:
            s.view = panBy(s.view, s.stageWidth, s.stageHeight, n[0], n[1]);
            viewChanged = true;
            break;
        case PageEvent::Touch:
            // The arrow goes or comes back: the next picture is drawn whole.
            if (s.touch != (n[0] != 0)) s.look.forced = true;
            s.touch = n[0] != 0;
            break;
        case PageEvent::Move:
            viewSettled();
            mouseAt(s, pc, n[0], n[1]);
            break;
        case PageEvent::ButtonDown:
        case PageEvent::ButtonUp: {
            viewSettled();
            MouseButtonBit b = buttonOf(n[2]);
            mouseAt(s, pc, n[0], n[1]);
            if (kind == PageEvent::ButtonDown)
                pressButton(s.clicks, pc, b);
            else
                releaseButton(s.clicks, pc, b);
            delivered |= endsWait(EventRole::Button);
            break;
        }
        case PageEvent::Key: {
            std::string_view all(text);
            auto cut = all.find('\n');
            std::string_view code = all.substr(0, cut);
            std::string_view typed = cut == std::string_view::npos ? std::string_view{} : all.substr(cut + 1);
            // A key that put nothing into the machine is no input to wake for.
            const bool input = handleKey(s, pc, static_cast<int>(n[0]), n[1] != 0, code, typed);
            delivered |= input && endsWait(EventRole::Key);
            break;
        }
        case PageEvent::Blur:
            releaseAllButtons(s.clicks, pc);
            break;
        }
        if (endsBatch(roleOf(kind))) break;
    }
    viewSettled();
    return delivered;
}

// The browser's turn, for up to ms. A timer where the wait is long enough
// for one, single turns (each a few microseconds) for the rest of a wait
// that must end on time.
void giveTurn(double ms, bool onTime) {
    double slack = onTime ? kTimerSlackMs : 0;
    flim_page_sleep(ms > slack + 1 ? ms - slack : 0);
}

}  // namespace

WebHost::WebHost() : s_(std::make_unique<PageState>()) {
    for (size_t c = 0; c < kPaletteRGB.size(); ++c) {
        const auto& rgb = kPaletteRGB[c];
        s_->palette[c] = 0xFF000000u | uint32_t{rgb[2]} << 16 | uint32_t{rgb[1]} << 8 | rgb[0];
    }
}

WebHost::~WebHost() = default;

double WebHost::nowMs() { return elapsed(*s_); }

void WebHost::waitUntil(Machine& pc, double deadlineMs) {
    PageState& s = *s_;
    releaseLatched(s.clicks, pc);
    for (;;) {
        bool delivered = takeEvents(s, pc);
        double pictureDue = presentIfDue(s, pc);
        if (delivered) return;
        double now = elapsed(s);
        if (now >= deadlineMs) return;
        double until = std::min({deadlineMs, pictureDue, now + kLongestSleepMs});
        giveTurn(until - now, until == deadlineMs);
    }
}

void WebHost::pollWait(Machine& pc, double dueMs) {
    PageState& s = *s_;
    releaseLatched(s.clicks, pc);
    PollFacts facts;
    facts.nowMs = elapsed(s);
    facts.dueMs = dueMs;
    facts.drew = pc.pixelsVersion() != s.pixelsVersionAtPoll || pc.pointerVisible() != s.pointerVisibleAtPoll;
    s.pixelsVersionAtPoll = pc.pixelsVersion();
    s.pointerVisibleAtPoll = pc.pointerVisible();
    uint64_t eventsBefore = s.events;
    takeEvents(s, pc);
    double pictureDue = presentIfDue(s, pc);
    facts.unseenEvents = s.events != eventsBefore;
    // Events the program has not seen yet answer its next poll.
    facts.answered = facts.unseenEvents ? s.inputSincePoll : std::exchange(s.inputSincePoll, false);
    facts.keyWaiting = pc.keyWaiting();
    facts.refreshMs = kFrameMs;
    facts.programDeadlineMs = pc.wakeDeadline();
    // A browser's timer of more than 2^31 ms fires at once.
    facts.hostDeadlineMs = facts.nowMs + kLongestSleepMs;
    // The browser's sleep ends at any event of the page; a timer it makes
    // four ms at least, which no poll needs to be on time for.
    double until = std::min(pollRest(facts).untilMs, pictureDue);
    if (until <= facts.nowMs) return;
    flim_page_sleep(std::max(until - facts.nowMs, 1.0));
    takeEvents(s, pc);
    presentIfDue(s, pc);
}

void WebHost::enterGraphics() {
    s_->graphics = true;
    s_->look.forced = true;
    flim_page_graphics(1);
}

void WebHost::leaveGraphics() {
    s_->graphics = false;
    flim_page_graphics(0);
}

void WebHost::consoleWrite(std::string_view text) { flim_page_console(cp437ToUtf8(text).c_str(), 0); }

void WebHost::consoleClear() { flim_page_console("", 1); }

void WebHost::tone(int hz, double ms) {
    if (ms > 0) flim_page_tone(hz, ms);
}

void WebHost::bell() { tone(kBellHz, kBellMs); }

void WebHost::describeWork(std::string_view name, bool unsaved) {
    flim_page_title(workTitle(name, unsaved).c_str());
}

}  // namespace flim

// The page's queue of events keeps to the host core's rule (site/main.js asks
// before it adds an event): 1 when the incoming event replaces the last one
// queued.
extern "C" EMSCRIPTEN_KEEPALIVE int flim_event_replaces_queued(int queued, int incoming) {
    using flim::PageEvent;
    const flim::EventRole last = flim::roleOf(static_cast<PageEvent>(queued));
    return flim::replacesQueued(last, flim::roleOf(static_cast<PageEvent>(incoming))) ? 1 : 0;
}
