// The clip store: six clip slots of eight frame areas and the copy buffer,
// reserved once at start; and the clips' context, which carries them.
// Used by start-up, the frame strip, painting, clip files and playback.
#pragma once
#include <array>
#include <cstdint>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "devices/blocks.h"
#include "devices/context.h"
#include "formats/clip.h"

namespace flim {

constexpr int kClipSlots = 6;

struct ClipStore {
    WordBuffer copyBuffer{0};
    std::array<WordBuffer, kClipSlots> slots{WordBuffer{0}, WordBuffer{0}, WordBuffer{0},
                                              WordBuffer{0}, WordBuffer{0}, WordBuffer{0}};
    // What a Save Clip of slot 0 writes, as it was when last loaded from or
    // saved to a file (or the fresh clip); the ending compares it.
    std::vector<uint8_t> filedClip;
    // The file it was last loaded from or saved to; empty before either.
    std::string filedName;
    // How it was filed last, and how many times: a caller that looks now
    // and then sees by the count that another filing came.
    enum class Filing : uint8_t { Start, Load, Save };
    Filing lastFiling = Filing::Start;
    unsigned filings = 0;
};

// The copy buffer, then slots 0 to 5; "Out of memory" when they cannot be had.
void reserveStore(ClipStore& store);

struct ClipContext : DeviceContext {
    using DeviceContext::DeviceContext;
    ClipStore store;
};

// Where frame j of slot s lives: its slot's buffer and the first word of its area.
struct FrameArea {
    std::span<uint8_t> buffer;
    size_t startWord;
};
FrameArea frameAreaOf(ClipContext& e, int slot, int frame);

}  // namespace flim
