// The pictures of a clip for the page's downloads (site/export.js): the
// clip file read by the editor's own code, its frames laid out as
// flimmerk-clip lays them out, handed to the page as colour numbers.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "formats/clip_pictures.h"

namespace {

// What the page reads: four 32-bit numbers (0 or a refusal, width, height,
// count of pictures), then the pictures' colour numbers one after the other;
// after a refusal, its reason as text instead.
std::vector<uint8_t> result;

void put(int32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    result.insert(result.end(), bytes, bytes + 4);
}

}  // namespace

// The clip's 8 frames scaled by `scale` (columns 0), or their sheet of that
// many columns.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* flim_clip_pictures(const uint8_t* file, int size, int scale,
                                                                   int columns) {
    using namespace flim;
    result.clear();
    ClipFile clip = readClipFile(std::span<const uint8_t>(file, static_cast<size_t>(size)));
    if (clip.verdict.refusal != ClipRefusal::None) {
        put(1);
        put(0);
        put(0);
        put(0);
        std::string reason = "Bad file mode: " + std::string(clipRefusalReason(clip.verdict.refusal));
        result.insert(result.end(), reason.begin(), reason.end());
        result.push_back(0);
        return result.data();
    }
    std::vector<IndexedImage> frames;
    for (int j = 0; j < kFramesPerClip; ++j) frames.push_back(frameOf(clip.slot, j));
    std::vector<IndexedImage> pictures = picturesOf({frames}, scale);
    if (columns > 0) pictures = {sheetOf(pictures, columns)};
    put(0);
    put(pictures[0].width);
    put(pictures[0].height);
    put(static_cast<int32_t>(pictures.size()));
    for (const IndexedImage& p : pictures) result.insert(result.end(), p.pixels.begin(), p.pixels.end());
    return result.data();
}
