// The mouse driver interface: reset, show, hide, poll, scale. Every loop of
// the editor polls through pollMouse; drawing hides and shows the pointer.
#pragma once
#include "devices/context.h"

namespace flim {

// 1 when a driver answers the reset, 0 otherwise; the pointer is hidden after it.
int mouseReset(DeviceContext& d);
void showPointer(DeviceContext& d);
void hidePointer(DeviceContext& d);
// Refreshes pointerX, pointerY, leftDown and rightDown. A poll also gives
// the host its moment to let time pass and input in.
void pollMouse(DeviceContext& d);
void setMouseScale(DeviceContext& d, float x, float y);

}  // namespace flim
