/*
 * Answers each query with a constant and drops all output; waitUntil returns at once and nowMs
 * stays 0, however long the program asks to wait.
 */
#include "hosts/script/quiet_host.h"

namespace flim {

bool QuietHost::graphicsAvailable() { return true; }
bool QuietHost::mousePresent() { return true; }
double QuietHost::nowMs() { return 0; }
void QuietHost::waitUntil(Machine&, double) {}
void QuietHost::enterGraphics() {}
void QuietHost::leaveGraphics() {}
void QuietHost::consoleWrite(std::string_view) {}
void QuietHost::consoleClear() {}
void QuietHost::tone(int, double) {}
void QuietHost::bell() {}

}  // namespace flim
