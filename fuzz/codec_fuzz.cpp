// Fuzz target: the clip codec alone (formats/clip), as the editor and the
// converter read a .CLI file. An accepted file gives eight frames that fit
// every place a frame is shown; frames of the viewer's size written back
// with clipFileOf read back the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    flim::ClipFile clip = flim::readClipFile(std::span<const uint8_t>(data, size));
    if (clip.verdict.refusal != flim::ClipRefusal::None) {
        if (!clip.slot.empty()) std::abort();
        return 0;
    }
    if (clip.slot.size() != flim::kSlotBytes) std::abort();
    std::array<std::vector<uint8_t>, flim::kFramesPerClip> frames;
    bool allViewerSized = true;
    for (int j = 0; j < flim::kFramesPerClip; ++j) {
        flim::IndexedImage f = flim::frameOf(clip.slot, j);
        if (f.width > flim::kMaxFrameWidth || f.height > flim::kMaxFrameHeight ||
            f.pixels.size() != static_cast<size_t>(f.width * f.height))
            std::abort();
        for (uint8_t p : f.pixels)
            if (p > 15) std::abort();
        allViewerSized = allViewerSized && f.width == flim::kViewerWidth && f.height == flim::kViewerHeight;
        frames[static_cast<size_t>(j)] = std::move(f.pixels);
    }
    if (!allViewerSized) return 0;
    flim::ClipFile again = flim::readClipFile(flim::clipFileOf(frames));
    if (again.verdict.refusal != flim::ClipRefusal::None) std::abort();
    for (int j = 0; j < flim::kFramesPerClip; ++j)
        if (flim::frameOf(again.slot, j).pixels != frames[static_cast<size_t>(j)]) std::abort();
    return 0;
}
