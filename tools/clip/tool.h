// flimmerk-clip: clips to GIFs, PNG sheets with their JSON, frame PNGs and
// thumbnails, and art back to clips. clipMain runs one command line with its
// own standard output and error and returns the exit status; the
// converter's main and the tests call it. The pictures a clip's frames make
// and the sheet's layout are formats/clip_pictures.h's.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "formats/clip_pictures.h"
#include "tools/clip/images.h"

namespace flim {

int clipMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace flim
