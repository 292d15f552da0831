/*
 * Runs one interrupt on a local copy of the registers; a refused number leaves out untouched.
 */
#include "devices/interrupts.h"

namespace flim {

void callInterrupt(DeviceContext& d, int& number, const RegisterRecord& in, RegisterRecord& out) {
    if (number < 0 || number > 255) {
        number = -1;
        return;
    }
    RegisterRecord r = in;
    d.pc.interrupt(number, r);
    out = r;
}

}  // namespace flim
