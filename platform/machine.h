// The emulated PC: EGA pages with a text grid, the mouse driver behind
// interrupt 33h, the BIOS video query behind interrupt 10h, the keyboard
// buffer, the 18.2 Hz clock and the speaker. Used by devices/ (the program's
// side) and by the hosts (which feed input in and show the visible page).
// What the program and the host tell each other beside the PC goes through
// its link (platform/host_link.h).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/host_link.h"

namespace flim {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kPagePixels = kScreenWidth * kScreenHeight;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 43;
constexpr double kTicksPerSecond = 18.2;

// What the machine has: display memory, the BIOS's answer to the EGA query,
// and whether a mouse driver is loaded.
struct MachineConfig {
    int adapterKB = 256;
    int biosCode = 3;  // BX of interrupt 10h AX=1200h BL=10h
    bool mouseDriver = true;  // and the host must have a mouse for it
};
int biosCodeForKB(int kb);

// The registers that cross a software interrupt.
struct RegisterRecord {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
};

// One entry of the keyboard buffer: an ordinary character (code != 0), or an
// extended key (code 0 and its scan code).
struct Key {
    uint8_t code = 0;
    uint8_t scan = 0;
};

struct ToneRecord {
    bool bell = false;
    int hz = 0;
    int ticks = 0;
};

// The bits of the driver's button status (BX of function 3).
enum class MouseButtonBit : uint8_t { Left = 1, Right = 2, Middle = 4 };
constexpr MouseButtonBit kMouseButtons[] = {MouseButtonBit::Left, MouseButtonBit::Right, MouseButtonBit::Middle};
constexpr uint8_t bitOf(MouseButtonBit b) { return static_cast<uint8_t>(b); }

class Machine {
public:
    Machine(Host& host, MachineConfig config);

    Host& host;
    const MachineConfig config;
    // The program's channel to the host beside the PC.
    HostLink link;

    // --- video -------------------------------------------------------------
    // Illegal function call (a FatalError) when there is no display.
    void setGraphicsMode();
    void setTextMode();
    bool inGraphicsMode() const { return graphics_; }
    int pagesOffered() const { return config.adapterKB >= 256 ? 2 : 1; }
    // Pages other than 0/1 or not offered by the adapter: FatalError.
    void selectPages(int active, int visible);
    void copyPage(int source, int destination);
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }
    // Pixels of the active page for drawing (one colour number a byte).
    uint8_t* drawPixels();
    const uint8_t* pagePixels(int page) const { return pages_[page].data(); }
    // Either page, for putting a whole earlier picture back (undo).
    uint8_t* restorePixels(int page);

    // --- text grid (graphics mode) / console (text mode) -------------------
    void setCursor(int row, int column);
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // Prints code page 437 bytes at the cursor: white on black cells in
    // graphics mode, the console in text mode.
    void print(std::string_view text);
    void newLine();
    // Clears the active page (or the console) and homes the cursor.
    void clearScreen();

    // --- software interrupts (33h mouse driver, 10h BIOS video) -----------
    void interrupt(int number, RegisterRecord& regs);
    int pointerLevel() const { return pointerLevel_; }
    bool pointerVisible() const { return driverInstalled_ && pointerLevel_ == 0; }

    // --- keyboard ----------------------------------------------------------
    bool keyWaiting() const { return !keys_.empty(); }
    Key takeKey();
    // Counts every key that went down, shift keys included.
    uint64_t keyDowns() const { return keyDowns_; }

    // --- time ----------------------------------------------------------------
    double nowMs() { return host.nowMs(); }
    int64_t ticks();
    // Time passes (ended early by nothing).
    void sleepUntil(double deadlineMs);
    // One look at the host for a poll: lets input in; polls in a row are a
    // millisecond apart.
    void pollPause();
    // A poll may rest while nothing changes; a program that has something to
    // do at a time of its own asks to be woken by then. The earliest time
    // asked wins; it is forgotten once a poll has come back at or after it.
    // Due work (HostLink::setDueWork) counts as asked for as long as it is
    // due.
    void wakeBy(double ms);
    double wakeDeadline() const { return std::min(wakeBy_, link.dueWorkMs()); }
    // Waits until input arrives or the deadline passes (or a little before
    // either: callers wait again). Every wait ends by the link's due work
    // and runs it.
    void waitForInput(double deadlineMs);

    // --- speaker -------------------------------------------------------------
    // Sounds a tone of its full length; the program waits for it.
    void playTone(int hz, int ticks);
    void ringBell();
    const std::vector<ToneRecord>& toneLog() const { return tones_; }

    // --- what the hosts tell the machine ------------------------------------
    void mouseMoved(int x, int y);
    void buttonDown(MouseButtonBit b);
    void buttonUp(MouseButtonBit b);
    void keyPressed(Key k);  // goes down and enters the buffer
    void keyWentDown();      // a shift key: goes down, enters nothing

    // --- what the hosts show -------------------------------------------------
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    uint8_t mouseButtons() const { return buttons_; }
    bool buttonHeld(MouseButtonBit b) const { return (buttons_ & bitOf(b)) != 0; }
    // Grows whenever the visible picture may have changed.
    uint64_t pictureVersion() const { return version_; }
    // The part of that which is the pages themselves (not the pointer): grows
    // when the shown page's pixels may have changed or the other page is shown.
    uint64_t pixelsVersion() const { return pixelsVersion_; }

private:
    void drawGlyph(uint8_t ch);
    void scrollTextUp();
    void checkPage(int page) const;
    void mouseDriver(RegisterRecord& r);
    void pixelsChanged() { ++version_, ++pixelsVersion_; }

    std::array<std::vector<uint8_t>, 2> pages_;
    bool graphics_ = false;
    int active_ = 0, visible_ = 0;
    int row_ = 1, column_ = 1;

    bool driverInstalled_;
    int pointerLevel_ = -1;
    int mouseX_ = 320, mouseY_ = 175;
    uint8_t buttons_ = 0;

    std::deque<Key> keys_;
    uint64_t keyDowns_ = 0;

    std::vector<ToneRecord> tones_;
    uint64_t version_ = 0;
    uint64_t pixelsVersion_ = 0;
    double lastPoll_ = -1e300;
    double wakeBy_ = std::numeric_limits<double>::infinity();
};

}  // namespace flim
