#include "devices/fatal.h"

#include "devices/display.h"

namespace flim {

void reportFatal(DeviceContext& d, DosFailure failure) {
    if (d.pc.inGraphicsMode()) {
        // The message goes where the user can see it, whatever page was shown.
        d.pc.selectPages(d.pc.visiblePage(), d.pc.visiblePage());
    }
    if (d.pc.cursorColumn() != 1) d.pc.newLine();
    printLine(d, messageOf(failure));
    printLine(d, "Hit any key to return to system");
    waitForKey(d);
}

}  // namespace flim
