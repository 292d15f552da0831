// Pictures in and out of flimmerk-clip: the GIF of a run of frames through
// giflib's encoder, the animated WebP through libwebp's, and GIFs and PNGs
// read back as RGBA frames through giflib's decoder and libpng (the RGBA
// picture and the match of a colour to the 16 EGA colours are
// formats/clip_import's). Used by the converter (tools/clip/tool) and its
// benchmarks.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/clip_import.h"
#include "tools/clip/files.h"
#include "pictures/indexed_image.h"

namespace flim {

// An animated GIF of pictures of one size: one global table of the 16
// palette colours in order, no local tables. Without a clear colour (-1)
// the first frame is the whole canvas, each later one the rectangle in
// which it differs from the one before, drawn over it; with colour `clear`
// (0 to 15) that index is transparent, each frame is the rectangle of what
// it paints and is cleared (disposed to the background) before the next.
// delayCs is the GIF's unit of 10 ms; plays 0 loops forever, 1 plays once
// (no loop extension), N plays N times.
std::vector<uint8_t> encodeGif(const std::vector<IndexedImage>& frames, int delayCs, int plays, int clear = -1);
// The same made a frame at a time: frameAt(k) gives frame k of count, and
// only it and the one before are held, the GIF's bytes going to sink as
// they are made.
void writeGif(int count, const std::function<IndexedImage(int)>& frameAt, int delayCs, int plays,
              const ByteSink& sink, int clear = -1);
// The same as an animated WebP through libwebp's animation encoder,
// lossless with every colour exact: each colour number its palette colour,
// `clear` (-1 none) fully transparent. delayMs to the millisecond; plays
// 0 loops forever, N plays N times (N at most 65535).
std::vector<uint8_t> encodeWebp(const std::vector<IndexedImage>& frames, int delayMs, int plays, int clear = -1);

// A PNG of any kind, or nothing with the reason in error. Its size is
// judged from its header before a pixel is decoded: a file under 1 MB
// decodes to at most 4 million pixels (16 MB).
std::optional<RgbaImage> decodePng(std::span<const uint8_t> file, std::string& error);
// Every frame of a GIF as the canvas shows it after that frame; pixels no
// frame has painted yet have alpha 0. A screen larger than the limits, an
// image reaching beyond the screen or more images than the limit are
// refused before anything of their size is allocated (or, when enough,
// the images after the limit are not read).
struct GifLimits {
    int width = 0, height = 0, frames = 0;
    bool enough = false;  // the first frames images are all wanted: the rest is not read
};
// The reason decodeGif gives for more images than the limit.
std::string gifTooManyImages(const GifLimits& limits);
std::optional<std::vector<RgbaImage>> decodeGif(std::span<const uint8_t> file, const GifLimits& limits,
                                                std::string& error);

}  // namespace flim
