// The logo file: a memory image of one image block, which the editor reads
// into a buffer of 941 words at start. Used by the editor screen (screen/)
// and by mklogo, which makes the file.
#pragma once
#include <cstddef>

namespace flim {

constexpr size_t kLogoWords = 941;

}  // namespace flim
