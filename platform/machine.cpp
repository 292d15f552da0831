// The emulated PC. Pages hold one colour number a byte; the planar layout
// the adapter really had only matters inside image blocks, which convert.
#include "platform/machine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/errors.h"
#include "platform/font.h"

namespace flim {

// Carries out the emulated PC's video, text, mouse, keyboard, timing and speaker calls on top of a
// Host. Drawing goes into byte-per-pixel pages, and asking for a writable pointer to the visible
// page is what marks the picture as changed. The host feeds keys and mouse state in while the
// program waits, and the program reads them back through the key queue and the mouse interrupt.
// The waits also end early for the link's due work, which runs on the program's side once the host
// has returned.
int biosCodeForKB(int kb) {
    switch (kb) {
    case 64: return 0;
    case 128: return 1;
    case 192: return 2;
    default: return 3;
    }
}

Machine::Machine(Host& h, MachineConfig c)
    : host(h),
      config(c),
      link(h),
      driverInstalled_(c.mouseDriver && h.mousePresent()) {
    for (auto& p : pages_) p.assign(kPagePixels, 0);
}

// --- video -------------------------------------------------------------------

void Machine::setGraphicsMode() {
    // Tested before anything is touched, so a refusal leaves mode, pages and cursor as they were.
    if (!host.graphicsAvailable()) throw FatalError{DosFailure::IllegalFunctionCall};
    for (auto& p : pages_) std::fill(p.begin(), p.end(), uint8_t{0});
    active_ = visible_ = 0;
    row_ = column_ = 1;
    // The host is told only on a real switch from text; setting the mode again just clears the
    // pages and resets the cursor.
    if (!graphics_) host.enterGraphics();
    graphics_ = true;
    pixelsChanged();
}

void Machine::setTextMode() {
    if (graphics_) host.leaveGraphics();
    graphics_ = false;
    row_ = column_ = 1;
}

void Machine::checkPage(int page) const {
    if (page < 0 || page >= pagesOffered()) throw FatalError{DosFailure::IllegalFunctionCall};
}

void Machine::selectPages(int active, int visible) {
    // Both numbers are checked before either is stored, so a bad visible page cannot leave the
    // active one already switched.
    checkPage(active);
    checkPage(visible);
    active_ = active;
    if (visible_ != visible) pixelsChanged();
    visible_ = visible;
}

void Machine::copyPage(int source, int destination) {
    checkPage(source);
    checkPage(destination);
    if (source == destination) return;
    std::memcpy(pages_[destination].data(), pages_[source].data(), kPagePixels);
    if (destination == visible_) pixelsChanged();
}

// Counts as a change as soon as it is called on the visible page, whether or not the caller then
// writes; call it only when about to draw.
uint8_t* Machine::drawPixels() {
    if (active_ == visible_) pixelsChanged();
    return pages_[active_].data();
}

uint8_t* Machine::restorePixels(int page) {
    if (page == visible_) pixelsChanged();
    return pages_[page].data();
}

// --- text --------------------------------------------------------------------

void Machine::setCursor(int row, int column) {
    row_ = std::clamp(row, 1, kTextRows);
    column_ = std::clamp(column, 1, kTextColumns);
}

void Machine::scrollTextUp() {
    uint8_t* p = drawPixels();
    const int rowBytes = 8 * kScreenWidth;
    // The ranges overlap by all but one text row, hence memmove.
    std::memmove(p, p + rowBytes, static_cast<size_t>((kTextRows - 1) * rowBytes));
    std::memset(p + (kTextRows - 1) * rowBytes, 0, rowBytes);
}

void Machine::newLine() {
    column_ = 1;
    if (row_ < kTextRows) {
        ++row_;
    } else if (graphics_) {
        scrollTextUp();
    }
    if (!graphics_) host.consoleWrite("\n");
}

void Machine::drawGlyph(uint8_t ch) {
    // Text that is already there (the coordinate readout, rewritten on every
    // pass) leaves the picture unchanged, so the host has nothing to show.
    const Glyph& g = kFont8x8[ch];
    uint8_t cell[8][8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cell[y][x] = (g[y] & (0x80 >> x)) ? 15 : 0;
    // Cursor positions count from 1. With 640 pixels a row, row 2, column 3 gives 1 * 8 * 640 + 2
    // * 8 = 5136.
    const int at = (row_ - 1) * 8 * kScreenWidth + (column_ - 1) * 8;
    bool same = true;
    // Compares through pages_ directly, because drawPixels() would already report a change.
    for (int y = 0; y < 8 && same; ++y) same = std::memcmp(pages_[active_].data() + at + y * kScreenWidth, cell[y], 8) == 0;
    if (same) return;
    uint8_t* p = drawPixels() + at;
    for (int y = 0; y < 8; ++y) std::memcpy(p + y * kScreenWidth, cell[y], 8);
}

void Machine::print(std::string_view text) {
    if (!graphics_) {
        host.consoleWrite(text);
        // In text mode the column is only tracked, stopping at the last one; the console does its
        // own wrapping.
        column_ = std::min(kTextColumns, column_ + static_cast<int>(text.size()));
        return;
    }
    for (char c : text) {
        drawGlyph(static_cast<uint8_t>(c));
        // Wraps as soon as the last column is filled, so a character in the bottom right corner
        // scrolls the screen at once.
        if (++column_ > kTextColumns) newLine();
    }
}

void Machine::clearScreen() {
    row_ = column_ = 1;
    if (!graphics_) {
        host.consoleClear();
        return;
    }
    std::memset(drawPixels(), 0, kPagePixels);
}

// --- interrupts ----------------------------------------------------------------

void Machine::mouseDriver(RegisterRecord& r) {
    if (!driverInstalled_) return;  // nothing answers the vector: AX stays as it was
    switch (r.ax) {
    case 0:
        r.ax = 0xFFFF;
        r.bx = 2;
        pointerLevel_ = -1;
        break;
    case 1:
        // Shows stop at 0 while hides add up: from 0, two hides give -2, and two shows are needed
        // to return to 0.
        if (pointerLevel_ < 0) ++pointerLevel_;
        ++version_;
        break;
    case 2:
        --pointerLevel_;
        ++version_;
        break;
    case 3:
        r.bx = buttons_;
        r.cx = static_cast<uint16_t>(mouseX_);
        r.dx = static_cast<uint16_t>(mouseY_);
        break;
    default:
        break;
    }
}

void Machine::interrupt(int number, RegisterRecord& r) {
    if (number == 0x33) {
        // Only BL selects the subfunction, so BH is masked off; the answer then replaces all of
        // BX.
        mouseDriver(r);
    } else if (number == 0x10 && r.ax == 0x1200 && (r.bx & 0xFF) == 0x10) {
        r.bx = static_cast<uint16_t>(config.biosCode);
    }
}

// --- keyboard --------------------------------------------------------------------

Key Machine::takeKey() {
    Key k = keys_.front();
    keys_.pop_front();
    return k;
}

void Machine::keyPressed(Key k) {
    // Counted even when the buffer is full and the key itself is dropped.
    ++keyDowns_;
    // The BIOS buffer holds 15 keys; further ones are lost.
    if (keys_.size() < 15) keys_.push_back(k);
}

void Machine::keyWentDown() { ++keyDowns_; }

// --- mouse from the host --------------------------------------------------------

void Machine::mouseMoved(int x, int y) {
    mouseX_ = std::clamp(x, 0, kScreenWidth - 1);
    mouseY_ = std::clamp(y, 0, kScreenHeight - 1);
    // A hidden pointer's move changes nothing on the screen, so only the position is kept.
    if (pointerVisible()) ++version_;
}

void Machine::buttonDown(MouseButtonBit b) { buttons_ = static_cast<uint8_t>(buttons_ | bitOf(b)); }
void Machine::buttonUp(MouseButtonBit b) { buttons_ = static_cast<uint8_t>(buttons_ & ~bitOf(b)); }

// --- time --------------------------------------------------------------------------

int64_t Machine::ticks() { return static_cast<int64_t>(std::floor(nowMs() * kTicksPerSecond / 1000.0)); }

void Machine::sleepUntil(double deadlineMs) {
    while (nowMs() < deadlineMs) {
        // The host may return early, hence the loop. With a deadline of 1000 and work due at 400,
        // the first wait ends by 400, the work runs and is cleared, and the next wait aims at 1000
        // unless new work was set.
        host.waitUntil(*this, std::min(deadlineMs, link.dueWorkMs()));
        link.runDueWork(nowMs());
    }
}

void Machine::pollPause() {
    // Polls are at least a millisecond apart: a loop of polls idles the host,
    // while a poll after a longer wait (a frame of playback) costs nothing.
    double due = lastPoll_ + 1.0, now = nowMs();
    // After a poll at 100, one at 100.2 waits until 101, while one at 130 passes its own time as
    // due. The host is called either way, so input still gets in.
    host.pollWait(*this, due > now ? due : now);
    lastPoll_ = nowMs();
    // A wake time is used once: the first poll at or past it clears it, otherwise it would keep
    // cutting later rests short.
    if (lastPoll_ >= wakeBy_) wakeBy_ = std::numeric_limits<double>::infinity();
    link.runDueWork(nowMs());
}

// The earliest request wins; a later time never postpones one already set.
void Machine::wakeBy(double ms) { wakeBy_ = std::min(wakeBy_, ms); }

void Machine::waitForInput(double deadlineMs) {
    // A single wait without a loop: it may end through input, due work or an early return, so the
    // caller must check what it was waiting for.
    host.waitUntil(*this, std::min(deadlineMs, link.dueWorkMs()));
    link.runDueWork(nowMs());
}

// --- speaker -----------------------------------------------------------------------

void Machine::playTone(int hz, int tickCount) {
    double ms = tickCount * 1000.0 / kTicksPerSecond;
    tones_.push_back({false, hz, tickCount});
    host.tone(hz, ms);
    // The host only queues the tone, so the program itself waits out its length here, with due
    // work still running on time.
    sleepUntil(nowMs() + ms);
}

void Machine::ringBell() {
    tones_.push_back({true, 0, 0});
    host.bell();
}

}  // namespace flim
