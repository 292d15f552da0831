// The browser page: the emulated PC shown on the page's canvas, with the
// mouse, the keyboard, performance.now() as the clock, Web Audio as the
// speaker and a text panel of the page as the console; the picture zoomed
// by the page's pinches and wheel (hosts/common/zoom), without the arrow
// while touch is in use. The page itself (site/main.js) is reached through
// the few functions of page.js. Created by the web program's entry
// (editor/web_main.cpp); the Machine is its only caller.
//
// Waits give the browser its turn: the program's own loop stays as it is,
// and every wait of the host unwinds to the browser's event loop (ASYNCIFY)
// until a timer, an event of the page or one message-channel tick brings it
// back.
#pragma once
#include <memory>
#include <string_view>

#include "platform/host.h"
#include "platform/machine.h"

namespace flim {

struct PageState;  // the page's picture, events and timing (web_host.cpp)

class WebHost : public Host {
public:
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    bool graphicsAvailable() override { return true; }
    bool mousePresent() override { return true; }
    double nowMs() override;
    void waitUntil(Machine& pc, double deadlineMs) override;
    // A poll waits for its millisecond through a timer (the browser makes
    // that four) while the program draws or a button is held, and otherwise
    // rests until the page has an event: an idle editor costs nothing.
    void pollWait(Machine& pc, double dueMs) override;
    void enterGraphics() override;
    void leaveGraphics() override;
    void consoleWrite(std::string_view text) override;
    void consoleClear() override;
    void tone(int hz, double ms) override;
    void bell() override;
    // The page's title, as the window's: "NAME.CLI - Flimmerkin", "*" while unsaved.
    void describeWork(std::string_view name, bool unsaved) override;

private:
    std::unique_ptr<PageState> s_;
};

}  // namespace flim
