// The clip layout: a clip slot is eight frame areas of 1376 words, each
// holding one image block at its start, and a .CLI file is a memory image of
// the slot's first 22000 bytes. Here are the frame areas, the rules by which
// a damaged file is refused, the slot a freshly started editor holds and the
// file Save Clip writes from it. Used by the clip store and clip files
// (clips/) and by flimmerk-clip.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/blocks.h"
#include "formats/memimage.h"
#include "pictures/indexed_image.h"

namespace flim {

constexpr size_t kFrameWords = 1376;
constexpr size_t kFrameBytes = 2 * kFrameWords;
constexpr int kFramesPerClip = 8;
constexpr size_t kSlotWords = kFramesPerClip * kFrameWords;
constexpr size_t kSlotBytes = 2 * kSlotWords;
// Frame 7's area is cut after 2736 bytes in a file; its block still fits.
constexpr size_t kClipFileData = 22000;
constexpr size_t kClipFileBytes = kMemoryImageHeader + kClipFileData;

constexpr size_t frameOffset(int frame) { return static_cast<size_t>(frame) * kFrameBytes; }

// Store to Frame captures the viewer: every stored frame is 48x47.
constexpr int kViewerWidth = 48, kViewerHeight = 47;
// A fresh clip's frames are captures of the first strip cell, which the
// editor screen paints in colour 8 and two pixels wider than the viewer.
constexpr int kStripCellWidth = 50, kStripCellHeight = 47;
constexpr uint8_t kEmptyCellColour = 8;
// The largest frame that every place a frame is put can show: the strip
// cells start at x 580 and the lowest at y 235, on the 640x350 screen.
constexpr int kMaxFrameWidth = 640 - 580, kMaxFrameHeight = 350 - 235;

// Why a clip file is refused; the editor says "Bad file mode" to all.
enum class ClipRefusal {
    None,
    ShortHeader,          // shorter than the 7-byte header
    LongerThanSlot,       // the length field is above the slot's 22016 bytes
    ShortData,            // the file ends before its length field says
    FrameLargerThanArea,  // a frame's block claims more than its 2752 bytes
    FrameTooLargeToShow,  // a frame wider or taller than a strip cell can show
};
std::string_view clipRefusalReason(ClipRefusal refusal);

struct ClipVerdict {
    ClipRefusal refusal = ClipRefusal::None;
    int frame = -1;    // the first frame (0-7) that breaks a frame rule
    BlockSize size{};  // and the size its block header gives
};

// Whether every frame of a slot fits its area and every place it is put.
ClipVerdict checkSlot(std::span<const uint8_t> slot);

// The slot the editor's start-up leaves: each area begins with a 50x47
// block of colour 8, and nothing else has been written.
std::vector<uint8_t> freshSlot();

struct ClipFile {
    size_t fileBytes = 0;
    MemoryImageHeader header;  // all zero when the file is shorter than one
    ClipVerdict verdict;
    // A fresh slot with the file's data over it, as Load Clip leaves slot 0
    // of a freshly started editor; empty when the file is refused.
    std::vector<uint8_t> slot;
};
ClipFile readClipFile(std::span<const uint8_t> file);
// The reason a refused file is refused, with the figures that show it
// ("... (frame 3: 61x47)"); empty for an accepted one.
std::string clipRefusalDetail(const ClipFile& clip);

// The colour numbers of a frame of an accepted slot, at its block's size.
IndexedImage frameOf(std::span<const uint8_t> slot, int frame);

// The file Save Clip writes when a freshly started editor holds these
// frames, each 48x47 colour numbers stored by Store to Frame; a frame left
// empty is one the editor never stored to, as it was at the start.
std::vector<uint8_t> clipFileOf(const std::array<std::vector<uint8_t>, kFramesPerClip>& frames);

}  // namespace flim
