// The display service: graphics mode with two pages, the text grid, the
// drawing primitives, the keyboard, tones and the timed wait; and the
// editor's page helpers on top of them. Everything the editor draws goes
// through here, on the active page.
#pragma once
#include <string>
#include <string_view>

#include "devices/context.h"

namespace flim {

// --- platform operations ------------------------------------------------------
void setGraphicsMode(DeviceContext& d);
void setTextMode(DeviceContext& d);
void setTextGrid(DeviceContext& d, int columns, int rows);
void clearScreen(DeviceContext& d);
void selectPages(DeviceContext& d, int active, int visible);
void copyPage(DeviceContext& d, int source, int destination);
void setTextCursor(DeviceContext& d, int row, int column);
void printText(DeviceContext& d, std::string_view text);
void printLine(DeviceContext& d, std::string_view text);
void printNumber(DeviceContext& d, float value);
// The text printNumber writes, without its trailing blank.
std::string numberText(float value);

void drawLine(DeviceContext& d, int x1, int y1, int x2, int y2, int colour);
void drawBox(DeviceContext& d, int x1, int y1, int x2, int y2, int colour);
void fillBox(DeviceContext& d, int x1, int y1, int x2, int y2, int colour);
void setPixel(DeviceContext& d, int x, int y, int colour);
int readPixel(DeviceContext& d, int x, int y);
void drawCircle(DeviceContext& d, int x, int y, int radius, int colour);
void floodFill(DeviceContext& d, int x, int y, int fill, int border);

// "" when no key waits; one character; or "\0" and the scan code.
std::string readKey(DeviceContext& d);
// The letters a-z upper-cased and nothing else, as the editor reads keys
// and lists linked clips.
std::string upperCaseLetters(std::string text);
// One character, waiting for it; an extended key gives 0, then its scan code.
char waitForKey(DeviceContext& d);
void playTone(DeviceContext& d, int hz, int ticks);
void ringBell(DeviceContext& d);
// Until n seconds (18n + n/5 ticks) pass or a key goes down; the key stays
// in the buffer. n = 0 waits for a key alone.
void waitSeconds(DeviceContext& d, int n);

// --- the editor's page helpers --------------------------------------------------
void enterGraphicsMode(DeviceContext& d);
void setPages(DeviceContext& d, float active, float visible);
void swapPages(DeviceContext& d);
void beginOffscreen(DeviceContext& d);
void endOffscreen(DeviceContext& d);

}  // namespace flim
