// A clip's thumbnail for file managers: its first stored frame as an
// indexed PNG no larger than SIZE on either side. Pixels stay whole: the
// frame is enlarged by the largest whole number that fits, or, for sizes
// below one frame, sampled without blending.
#include <algorithm>

#include "pictures/png.h"
#include "tools/clip/commands.h"
#include "tools/clip/files.h"
#include "tools/clip/tool.h"

namespace flim {

namespace {

// A frame Store to Frame has written, not the capture of an empty strip
// cell that every frame of a fresh clip starts as.
bool stored(const IndexedImage& f) {
    return !(f.width == kStripCellWidth && f.height == kStripCellHeight &&
             std::all_of(f.pixels.begin(), f.pixels.end(), [](uint8_t c) { return c == kEmptyCellColour; }));
}

IndexedImage sampled(const IndexedImage& p, int width, int height) {
    IndexedImage out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.pixels[static_cast<size_t>(y * width + x)] =
                p.pixels[static_cast<size_t>((y * p.height / height) * p.width + x * p.width / width)];
    return out;
}

}  // namespace

int runThumbnail(const ClipOptions& o, std::ostream& out) {
    LoadedClip clip = loadClip(o.inputs[0]);
    auto first = std::find_if(clip.frames.begin(), clip.frames.end(), stored);
    const IndexedImage& frame = first == clip.frames.end() ? clip.frames.front() : *first;
    const int scale = std::max(1, o.size / kViewerWidth);
    IndexedImage picture = picturesOf({{frame}}, scale).front();
    if (o.size < kViewerWidth)
        picture = sampled(picture, o.size, std::max(1, (o.size * kViewerHeight + kViewerWidth / 2) / kViewerWidth));
    writeOutputs({{o.output, indexedPng(picture, o.transparent)}}, o.inputs, out);
    return 0;
}

}  // namespace flim
