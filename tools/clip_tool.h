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

// The frames in playing order, each at the clip's frame size of 48x47 (a
// larger block cut to its first 48 columns and 47 rows, a smaller one padded
// with colour 0) and scaled by a whole number.
std::vector<IndexedImage> picturesOf(const std::vector<std::vector<IndexedImage>>& clips, int scale);
// The pictures in a grid of the given columns, empty cells in colour 0.
IndexedImage sheetOf(const std::vector<IndexedImage>& frames, int columns);

}  // namespace flim
