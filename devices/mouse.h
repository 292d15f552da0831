// The mouse driver interface: reset, show, hide, poll, scale. Every loop of
// the editor polls through pollMouse; drawing hides and shows the pointer.
#pragma once
#include "devices/context.h"

namespace flim {

// 1 when a driver answers the reset, 0 otherwise; the pointer is hidden after it.
int mouseReset(Devices& d);
void showPointer(Devices& d);
void hidePointer(Devices& d);
// Refreshes pointerX, pointerY, leftDown and rightDown. A poll also gives
// the host its moment to let time pass and input in.
void pollMouse(Devices& d);
void setMouseScale(Devices& d, float x, float y);

}  // namespace flim
