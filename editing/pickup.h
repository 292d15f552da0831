// Pick Up: the next click takes a paint colour from the picture itself.
#pragma once
#include <string>

#include "clips/store.h"

namespace flim {

void pickUp(Editor& e);

// Upper-cases the letters a-z only, as every key read by the editor is.
std::string upperCaseKey(std::string key);

}  // namespace flim
