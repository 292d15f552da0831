// The host interface over the window (window.h), the speaker (speaker.h) and
// the terminal.
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "hosts/common/input.h"
#include "hosts/common/work_title.h"
#include "hosts/sdl/notice_box.h"
#include "platform/cp437.h"
#include "hosts/sdl/speaker.h"
#include "hosts/sdl/window.h"

namespace flim {

// Passes the machine's calls on to a window and a speaker that it owns, and sends console text to
// standard output. The window is opened at the first request for graphics, and the outcome is kept
// in videoOk_. While that is false, waits are plain sleeps and notices are dropped, but tones and
// console text still work.
SdlHost::SdlHost() : SdlHost(SdlHostOptions{}) {}

SdlHost::SdlHost(SdlHostOptions options)
    : window_(std::make_unique<HostWindow>()), speaker_(std::make_unique<Speaker>()) {
    window_->options = {options.windowWidth, options.windowHeight, options.scaling};
}

// Names match exactly, so "Sharp" gets the message; an unset variable gives the default silently.
Scaling scalingFromEnvironment() {
    const char* name = std::getenv("FLIMMERK_SCALING");
    if (!name || std::strcmp(name, "sharp") == 0) return Scaling::Sharp;
    if (std::strcmp(name, "nearest") == 0) return Scaling::Nearest;
    std::fprintf(stderr, "Flimmerkin: FLIMMERK_SCALING is \"sharp\" or \"nearest\", not \"%s\"\n", name);
    return Scaling::Sharp;
}

SdlHost::~SdlHost() {
    closeSpeaker(*speaker_);
    closeWindow(*window_);
    // After X trouble closeWindow leaves the window undestroyed, and SDL_Quit would make the
    // requests about it that closeWindow avoided.
    if (!windowLost(*window_)) SDL_Quit();
}

bool SdlHost::graphicsAvailable() {
    if (!videoTried_) {
        // Set before the attempt, so a failure is remembered too and openWindow does not run
        // again.
        videoTried_ = true;
        videoOk_ = openWindow(*window_);
    }
    return videoOk_;
}

double SdlHost::nowMs() { return windowNowMs(*window_); }

void SdlHost::waitUntil(Machine& pc, double deadlineMs) {
    if (!videoOk_) {
        // Text mode without a window: nothing can arrive, time just passes.
        constexpr double kLongestWaitMs = 250;
        // With the deadline 1000 ms away this sleeps 250 ms and returns early, so the caller has
        // to loop; a deadline already past gives no sleep.
        double ms = std::min(deadlineMs - nowMs(), kLongestWaitMs);
        if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        return;
    }
    // Comes before the wait, which takes the earlier of deadlineMs and the hostDeadlineMs set
    // here.
    lookAtSpeaker();
    windowWait(*window_, pc, deadlineMs);
}

void SdlHost::pollWait(Machine& pc, double dueMs) {
    if (!videoOk_) return waitUntil(pc, dueMs);
    lookAtSpeaker();
    windowPollWait(*window_, pc, dueMs);
}

void SdlHost::lookAtSpeaker() {
    // An open speaker is let go after a while of silence, so while it is open
    // the waits come back now and then to see; otherwise nothing of the
    // host's own ends a wait.
    constexpr double kSpeakerLookMs = 500;
    double now = nowMs();
    closeIdleSpeaker(*speaker_, now);
    // Read after the closing above, which may have set device to 0. With it still open at 2000 ms,
    // the wait ends by 2500.
    window_->hostDeadlineMs = speaker_->device ? now + kSpeakerLookMs : kNoDeadline;
}

void SdlHost::enterGraphics() {
    if (graphicsAvailable()) showGraphics(*window_);
}

void SdlHost::leaveGraphics() {
    if (videoOk_) hideGraphics(*window_);
}

void SdlHost::consoleWrite(std::string_view text) {
    std::string out = cp437ToUtf8(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void SdlHost::consoleClear() {
    if (!isatty(STDOUT_FILENO)) return;
    std::fputs("\033[H\033[2J", stdout);
    std::fflush(stdout);
}

bool SdlHost::consoleWatched() { return isatty(STDOUT_FILENO) == 1; }

void SdlHost::showNotice(std::string_view text) {
    if (videoOk_) showNoticeBox(*window_, cp437ToUtf8(text));
}

void SdlHost::tone(int hz, double ms) { speakerTone(*speaker_, hz, ms); }

void SdlHost::bell() { tone(kBellHz, kBellMs); }

void SdlHost::describeWork(std::string_view name, bool unsaved) {
    // Works before the window is open too: the title is stored and used when it is created.
    setWindowTitle(*window_, workTitle(name, unsaved));
}

}  // namespace flim
