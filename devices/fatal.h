// Fatal errors as the program shows them: the message, "Hit any key to
// return to system", a wait for a key. Called from the program's entry.
#pragma once
#include "devices/context.h"
#include "platform/errors.h"

namespace flim {

// Shows the message on the screen the user is looking at and waits for a key.
void reportFatal(DeviceContext& d, DosFailure failure);

}  // namespace flim
