// The real window: the emulated PC shown in an SDL2 window, with the mouse,
// the keyboard, the wall clock, a square-wave speaker and the terminal as the
// text console. Created by FLIMMERK's main; the Machine is its only caller.
// No SDL type appears here: the window and the speaker are private to
// hosts/sdl (window.h, speaker.h).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "hosts/common/placement.h"
#include "platform/host.h"

namespace flim {

struct SdlHostOptions {
    // Inner size of the window asked for; shrunk to fit the desktop, keeping 4:3.
    int windowWidth = 1280;
    int windowHeight = 960;
    Scaling scaling = Scaling::Sharp;
};

// The scaling a user asked for in FLIMMERK_SCALING ("sharp" or "nearest");
// the default, with a line on stderr, for anything else.
Scaling scalingFromEnvironment();

struct HostWindow;
struct Speaker;

class SdlHost : public Host {
public:
    SdlHost();
    explicit SdlHost(SdlHostOptions options);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the display (once) and prepares the still hidden window.
    bool graphicsAvailable() override;
    bool mousePresent() override { return true; }
    double nowMs() override;
    void waitUntil(Machine& pc, double deadlineMs) override;
    void pollWait(Machine& pc, double dueMs) override;
    void enterGraphics() override;
    void leaveGraphics() override;
    void consoleWrite(std::string_view text) override;
    void consoleClear() override;
    // Standard output is a terminal.
    bool consoleWatched() override;
    // In SDL's message box (notice_box.h).
    void showNotice(std::string_view text) override;
    void tone(int hz, double ms) override;
    void bell() override;
    // The window's title: "NAME.CLI - Flimmerkin", "*" in front while unsaved.
    void describeWork(std::string_view name, bool unsaved) override;

private:
    void lookAtSpeaker();

    bool videoTried_ = false;
    bool videoOk_ = false;
    std::unique_ptr<HostWindow> window_;
    std::unique_ptr<Speaker> speaker_;
};

}  // namespace flim
