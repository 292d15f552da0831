// The real window: the emulated PC shown in an SDL2 window, with the mouse,
// the keyboard, the wall clock, a square-wave speaker and the terminal as the
// text console. Created by FLIMMERK's main; the Machine is its only caller.
//
// Also offers the host's pure translations (picture placement, keys, code
// page 437) so that tests can check them without a display.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/machine.h"

namespace flim {

struct SdlHostOptions {
    // Inner size of the window asked for; shrunk to fit the desktop, keeping 4:3.
    int windowWidth = 1280;
    int windowHeight = 960;
};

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
    // Polls a millisecond apart while the user or the program does
    // something, further apart (10 ms) after a quarter of a second of polls
    // in a row without input or a new picture: an idle editor then wakes a
    // hundred times a second, and the next input still ends the rest.
    void pollWait(Machine& pc, double dueMs) override;
    // The window appears with the first picture shown after this, so the
    // adapter probe's brief visit to the graphics mode does not flash it.
    void enterGraphics() override;
    void leaveGraphics() override;
    void consoleWrite(std::string_view text) override;
    void consoleClear() override;
    void tone(int hz, double ms) override;
    void bell() override;

    struct State;

private:
    std::unique_ptr<State> s_;
};

// --- translations ------------------------------------------------------------

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where the 640x350 picture goes in a window of the given size: the largest
// centred 4:3 rectangle, the rest black bars.
PictureRect pictureRect(int windowWidth, int windowHeight);

// A point of the window to the screen pixel under it, clamped to the screen.
void windowToScreen(const PictureRect& r, double wx, double wy, int& x, int& y);

// What the BIOS puts into the keyboard buffer for a key that does not come
// as text: Enter, Esc, Ctrl+letter, the cursor and function keys (code 0 and
// the scan code)... `keycode` and `mods` are SDL's SDL_Keycode and SDL_Keymod.
// Nothing for keys that type text or that the BIOS has no code for.
std::optional<Key> biosKey(int32_t keycode, uint16_t mods);

// Text typed (UTF-8) as code page 437 codes; characters without one are dropped.
std::string utf8ToCp437(std::string_view text);
// Code page 437 bytes as UTF-8 for the terminal.
std::string cp437ToUtf8(std::string_view bytes);

// The host's own arrow pointer, drawn over a picture of one 32-bit value per
// pixel: `black` and `white` are the pixel values of those colours.
void drawPointer(uint32_t* pixels, int width, int height, int hotX, int hotY, uint32_t black,
                 uint32_t white);

}  // namespace flim
