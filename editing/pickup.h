// Pick Up: the next click takes a paint colour from the picture itself.
#pragma once
#include "clips/store.h"

namespace flim {

void pickUp(ClipContext& e);

}  // namespace flim
