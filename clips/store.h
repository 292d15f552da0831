// The clip store: six clip slots of eight frame areas and the copy buffer,
// reserved once at start; and the editor's context, which carries them.
// Used by start-up, the frame strip, painting, clip files and playback.
#pragma once
#include <array>
#include <cstddef>
#include <span>

#include "devices/blocks.h"
#include "devices/context.h"
#include "formats/clip.h"

namespace flim {

constexpr int kClipSlots = 6;

struct ClipStore {
    WordBuffer copyBuffer{0};
    std::array<WordBuffer, kClipSlots> slots{WordBuffer{0}, WordBuffer{0}, WordBuffer{0},
                                              WordBuffer{0}, WordBuffer{0}, WordBuffer{0}};
};

// The copy buffer, then slots 0 to 5; "Out of memory" when they cannot be had.
void reserveStore(ClipStore& store);

struct Editor : Devices {
    using Devices::Devices;
    ClipStore store;
};

// Where frame j of slot s lives: its slot's buffer and the first word of its area.
struct FrameArea {
    std::span<uint8_t> buffer;
    size_t startWord;
};
FrameArea frameAreaOf(Editor& e, int slot, int frame);

}  // namespace flim
