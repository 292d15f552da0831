// flimmerk-clip: clips to GIFs, PNG sheets with their JSON and frame PNGs,
// and art back to clips. clipMain runs one command line with its own
// standard output and error and returns the exit status; the converter's
// main and the tests call it.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "tools/clip_images.h"

namespace flim {

int clipMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The frames in playing order, each padded with colour 0 to the largest
// frame's size and scaled by a whole number.
std::vector<Picture> picturesOf(const std::vector<std::vector<Frame>>& clips, int scale);
// The pictures in a grid of the given columns, empty cells in colour 0.
Picture sheetOf(const std::vector<Picture>& frames, int columns);

}  // namespace flim
