// Copy Frame: a strip cell into the viewer, then the edit grid rebuilt from
// the viewer behind a busy message box.
#pragma once
#include "clips/store.h"

namespace flim {

void copyFrame(ClipContext& e);
void refreshGrid(ClipContext& e);

}  // namespace flim
