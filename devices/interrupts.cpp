#include "devices/interrupts.h"

namespace flim {

void callInterrupt(Devices& d, int& number, const RegisterRecord& in, RegisterRecord& out) {
    if (number < 0 || number > 255) {
        number = -1;
        return;
    }
    Registers r{in.ax, in.bx, in.cx, in.dx, in.bp, in.si, in.di, in.flags};
    d.pc.interrupt(number, r);
    out = RegisterRecord{r.ax, r.bx, r.cx, r.dx, r.bp, r.si, r.di, r.flags};
}

}  // namespace flim
