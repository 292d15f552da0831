// Software interrupts with register records: the way to the mouse driver
// (33h) and the BIOS video query (10h), with the machine's RegisterRecord.
// Used by devices/mouse and EGATEST.
#pragma once
#include "devices/context.h"

namespace flim {

// Performs interrupt number with the registers of in and stores them as the
// interrupt left them into out (in and out may be one record). A number above
// 255 performs nothing and becomes -1.
void callInterrupt(DeviceContext& d, int& number, const RegisterRecord& in, RegisterRecord& out);

}  // namespace flim
