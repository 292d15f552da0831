/*
 * Supplies the drawing, text, key, sound and page routines that work on the machine through the
 * device context. Drawing goes to the active page, colours are clamped to 0-15 and pixels off the
 * screen are left out. vars.activePage and vars.visiblePage mirror the machine's page choice, so
 * page changes should go through setPages or swapPages rather than selectPages alone.
 * beginOffscreen and endOffscreen form a pair around drawing that should appear all at once.
 */
#include "devices/display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "devices/mouse.h"
#include "platform/number_text.h"

namespace flim {
namespace {

uint8_t colourOf(int c) { return static_cast<uint8_t>(std::clamp(c, 0, 15)); }

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

}  // namespace

void setGraphicsMode(DeviceContext& d) { d.pc.setGraphicsMode(); }
void setTextMode(DeviceContext& d) { d.pc.setTextMode(); }
// The editor only asks for the 80x43 grid of 8x8 cells, which is the one the
// machine has.
void setTextGrid(DeviceContext&, int, int) {}
void clearScreen(DeviceContext& d) { d.pc.clearScreen(); }
void selectPages(DeviceContext& d, int active, int visible) { d.pc.selectPages(active, visible); }
void copyPage(DeviceContext& d, int source, int destination) { d.pc.copyPage(source, destination); }
void setTextCursor(DeviceContext& d, int row, int column) { d.pc.setCursor(row, column); }
void printText(DeviceContext& d, std::string_view text) { d.pc.print(text); }

void printLine(DeviceContext& d, std::string_view text) {
    d.pc.print(text);
    d.pc.newLine();
}

// A number that is not negative gets a blank in the sign's place: 12 gives " 12". Whole values
// below ten million are written as plain digits; the rest, infinity included, go to shortestText.
std::string numberText(float value) {
    std::string sign = value < 0 ? "-" : " ";
    float magnitude = std::fabs(value);
    if (magnitude == std::floor(magnitude) && magnitude < 1e7f) {
        char digits[32];
        auto r = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude));
        return sign + std::string(digits, r.ptr);
    }
    return sign + shortestText(magnitude);
}

void printNumber(DeviceContext& d, float value) { d.pc.print(numberText(value) + " "); }

// Drawing what is there already leaves the picture as it was: the loop that
// paints the cell under a held button on every pass gives the host nothing
// to show, and lets it rest until the pointer moves.
void setPixel(DeviceContext& d, int x, int y, int colour) {
    if (!onScreen(x, y)) return;
    const int at = y * kScreenWidth + x;
    if (d.pc.pagePixels(d.pc.activePage())[at] != colourOf(colour)) d.pc.drawPixels()[at] = colourOf(colour);
}

int readPixel(DeviceContext& d, int x, int y) {
    if (!onScreen(x, y)) return -1;
    return d.pc.pagePixels(d.pc.activePage())[y * kScreenWidth + x];
}

// Steps from the first point to the second, with err tracking the distance from the ideal line; a
// pass may move in x, y or both. From (0,0) to (4,2) err starts at 2 and the points are (0,0),
// (1,1), (2,1), (3,2), (4,2). Points off the screen are walked but not written, so the visible
// part keeps its slope.
void drawLine(DeviceContext& d, int x1, int y1, int x2, int y2, int colour) {
    uint8_t c = colourOf(colour);
    uint8_t* page = d.pc.drawPixels();
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (onScreen(x1, y1)) page[y1 * kScreenWidth + x1] = c;
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void drawBox(DeviceContext& d, int x1, int y1, int x2, int y2, int colour) {
    drawLine(d, x1, y1, x2, y1, colour);
    drawLine(d, x1, y2, x2, y2, colour);
    drawLine(d, x1, y1, x1, y2, colour);
    drawLine(d, x2, y1, x2, y2, colour);
}

void fillBox(DeviceContext& d, int x1, int y1, int x2, int y2, int colour) {
    int left = std::max(0, std::min(x1, x2)), right = std::min(kScreenWidth - 1, std::max(x1, x2));
    int top = std::max(0, std::min(y1, y2)), bottom = std::min(kScreenHeight - 1, std::max(y1, y2));
    // Clamping a box that lies wholly off the screen leaves its edges crossed, which means there
    // is nothing to fill.
    if (left > right || top > bottom) return;
    const uint8_t c = colourOf(colour);
    const size_t width = static_cast<size_t>(right - left + 1);
    const uint8_t* seen = d.pc.pagePixels(d.pc.activePage());
    bool same = true;
    for (int y = top; y <= bottom && same; ++y) {
        const uint8_t* row = seen + y * kScreenWidth + left;
        same = std::all_of(row, row + width, [c](uint8_t p) { return p == c; });
    }
    if (same) return;
    uint8_t* page = d.pc.drawPixels();
    for (int y = top; y <= bottom; ++y) std::memset(page + y * kScreenWidth + left, c, width);
}

void drawCircle(DeviceContext& d, int x, int y, int radius, int colour) {
    // Horizontal radius as given, vertical radius scaled by the pixel aspect
    // of the mode; points close enough together that the outline is closed.
    double rx = radius, ry = radius * 187.0 / 256.0;
    // A radius of 10 takes 80 points and reaches about 7 rows up and down. The minimum of 16 also
    // covers radius 0, where they all fall on the centre.
    int steps = std::max(16, 8 * radius);
    for (int i = 0; i < steps; ++i) {
        double t = 2.0 * std::numbers::pi * i / steps;
        setPixel(d, x + static_cast<int>(std::lround(rx * std::cos(t))),
                 y + static_cast<int>(std::lround(ry * std::sin(t))), colour);
    }
}

// Fills outward from the start until it meets the border colour, whatever other colours lie
// between. An explicit stack replaces recursion, which could go very deep on a full page.
void floodFill(DeviceContext& d, int x, int y, int fill, int border) {
    if (!onScreen(x, y)) return;
    uint8_t f = colourOf(fill), b = colourOf(border);
    uint8_t* page = d.pc.drawPixels();
    std::vector<uint8_t> seen(kPagePixels, 0);
    std::vector<int> todo{y * kScreenWidth + x};
    while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        // A pixel can be pushed by several neighbours before it is taken off. Without the seen
        // mark, filled pixels would keep pushing each other for ever, as only the border colour
        // stops the spread.
        if (seen[at] || page[at] == b) continue;
        seen[at] = 1;
        page[at] = f;
        int px = at % kScreenWidth, py = at / kScreenWidth;
        if (px > 0) todo.push_back(at - 1);
        if (px < kScreenWidth - 1) todo.push_back(at + 1);
        if (py > 0) todo.push_back(at - kScreenWidth);
        if (py < kScreenHeight - 1) todo.push_back(at + kScreenWidth);
    }
}

// Returns at once: empty with no key waiting, one character for an ordinary key, and a zero
// followed by the scan code for an extended one.
std::string readKey(DeviceContext& d) {
    if (!d.pc.keyWaiting()) return {};
    Key k = d.pc.takeKey();
    if (k.code != 0) return std::string(1, static_cast<char>(k.code));
    return std::string{'\0', static_cast<char>(k.scan)};
}

std::string upperCaseLetters(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Blocks until there is a key. After a returned 0 the caller must call again for the scan code,
// which comes from pendingScan without waiting.
char waitForKey(DeviceContext& d) {
    if (d.pendingScan >= 0) {
        char scan = static_cast<char>(d.pendingScan);
        d.pendingScan = -1;
        return scan;
    }
    while (!d.pc.keyWaiting()) d.pc.waitForInput(std::numeric_limits<double>::infinity());
    Key k = d.pc.takeKey();
    if (k.code == 0) d.pendingScan = k.scan;
    return static_cast<char>(k.code);
}

void playTone(DeviceContext& d, int hz, int ticks) { d.pc.playTone(hz, ticks); }
void ringBell(DeviceContext& d) { d.pc.ringBell(); }

void waitSeconds(DeviceContext& d, int n) {
    // Approximates 18.2 ticks a second in whole numbers: 3 seconds give 54 + 1 = 55 ticks, 5 give
    // 90 + 1 = 91. For n = 0 there is no deadline and only a key press ends the wait.
    int64_t count = 18LL * n + std::lround(n / 5.0);
    double deadline = n == 0 ? std::numeric_limits<double>::infinity()
                             : static_cast<double>(d.pc.ticks() + count) * 1000.0 / kTicksPerSecond;
    // Presses are counted rather than taken, so this wait leaves the key itself for a later read.
    uint64_t downs = d.pc.keyDowns();
    while (d.pc.keyDowns() == downs && d.pc.nowMs() < deadline) d.pc.waitForInput(deadline);
}

void enterGraphicsMode(DeviceContext& d) {
    setGraphicsMode(d);
    setTextGrid(d, 80, 43);
    clearScreen(d);
    setPages(d, 0, 0);
}

void setPages(DeviceContext& d, float active, float visible) {
    d.vars.activePage = active;
    d.vars.visiblePage = visible;
    selectPages(d, whole(active), whole(visible));
}

// Exchanges the shared variables first and then passes them on, so the page just drawn is shown
// and the other becomes the one to draw on.
void swapPages(DeviceContext& d) {
    std::swap(d.vars.activePage, d.vars.visiblePage);
    selectPages(d, whole(d.vars.activePage), whole(d.vars.visiblePage));
}

// Page 1 starts as a copy of page 0, so drawing may change just a part of the picture while page 0
// stays on show.
void beginOffscreen(DeviceContext& d) {
    hidePointer(d);
    copyPage(d, 0, 1);
    setPages(d, 1, 0);
}

// Shows the finished page 1 before copying it over page 0, so the copying is not seen; afterwards
// page 0 is again both drawn on and shown.
void endOffscreen(DeviceContext& d) {
    setPages(d, 0, 1);
    copyPage(d, 1, 0);
    setPages(d, 0, 0);
    showPointer(d);
}

}  // namespace flim
