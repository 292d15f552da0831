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
void setGraphicsMode(Devices& d);
void setTextMode(Devices& d);
void setTextGrid(Devices& d, int columns, int rows);
void clearScreen(Devices& d);
void selectPages(Devices& d, int active, int visible);
void copyPage(Devices& d, int source, int destination);
void setTextCursor(Devices& d, int row, int column);
void printText(Devices& d, std::string_view text);
void printLine(Devices& d, std::string_view text);
void printNumber(Devices& d, float value);
// The text printNumber writes, without its trailing blank.
std::string numberText(float value);

void drawLine(Devices& d, int x1, int y1, int x2, int y2, int colour);
void drawBox(Devices& d, int x1, int y1, int x2, int y2, int colour);
void fillBox(Devices& d, int x1, int y1, int x2, int y2, int colour);
void setPixel(Devices& d, int x, int y, int colour);
int readPixel(Devices& d, int x, int y);
void drawCircle(Devices& d, int x, int y, int radius, int colour);
void floodFill(Devices& d, int x, int y, int fill, int border);

// "" when no key waits; one character; or "\0" and the scan code.
std::string readKey(Devices& d);
// The letters a-z upper-cased and nothing else, as the editor reads keys
// and lists linked clips.
std::string upperCaseLetters(std::string text);
// One character, waiting for it; an extended key gives 0, then its scan code.
char waitForKey(Devices& d);
void playTone(Devices& d, int hz, int ticks);
void ringBell(Devices& d);
// Until n seconds (18n + n/5 ticks) pass or a key goes down; the key stays
// in the buffer. n = 0 waits for a key alone.
void waitSeconds(Devices& d, int n);

// --- the editor's page helpers --------------------------------------------------
void enterGraphicsMode(Devices& d);
void setPages(Devices& d, float active, float visible);
void swapPages(Devices& d);
void beginOffscreen(Devices& d);
void endOffscreen(Devices& d);

}  // namespace flim
