/*
 * Turns clip files into slots of frames and frames back into clip files. Reading goes from the
 * header through the length check to a fresh slot that the file's data is laid over; the slot is
 * handed out only if its frames pass checkSlot. A refusal travels in the verdict, from which the
 * message text is made. Writing starts from the same fresh slot.
 */
#include "formats/clip.h"

#include <algorithm>

namespace flim {

// The sizes are written out in these texts, so a change to the slot, frame or header constants
// must be repeated here. 22016 is eight frame areas of 2752 bytes.
std::string_view clipRefusalReason(ClipRefusal refusal) {
    switch (refusal) {
    case ClipRefusal::None: return "";
    case ClipRefusal::ShortHeader: return "the file is shorter than its 7-byte header";
    case ClipRefusal::LongerThanSlot: return "the length field is above the 22016 bytes of a clip slot";
    case ClipRefusal::ShortData: return "the file ends before the length its header gives";
    case ClipRefusal::FrameLargerThanArea: return "a frame's block is larger than its 2752-byte frame area";
    case ClipRefusal::FrameTooLargeToShow: return "a frame is larger than the 60x115 pixels a strip cell can show";
    }
    return "";
}

ClipVerdict checkSlot(std::span<const uint8_t> slot) {
    for (int j = 0; j < kFramesPerClip; ++j) {
        BlockSize s = blockSizeAt(slot, static_cast<size_t>(j) * kFrameWords);
        // The area limit is the tighter one for wide frames: 60x85 takes 4 + 4 * 8 * 85 = 2724
        // bytes and fits, while 60x86 takes 2756 and is refused.
        if (blockBytes(s.width, s.height) > kFrameBytes) return {ClipRefusal::FrameLargerThanArea, j, s};
        // Still needed after the area test: an 8x200 block takes only 804 bytes but is taller than
        // a cell can show.
        if (s.width > kMaxFrameWidth || s.height > kMaxFrameHeight) return {ClipRefusal::FrameTooLargeToShow, j, s};
    }
    return {};
}

std::vector<uint8_t> freshSlot() {
    std::vector<uint8_t> slot(kSlotBytes, 0);
    std::vector<uint8_t> cell(static_cast<size_t>(kStripCellWidth * kStripCellHeight), kEmptyCellColour);
    std::vector<uint8_t> block = packBlock(cell, kStripCellWidth, kStripCellHeight);
    for (int j = 0; j < kFramesPerClip; ++j)
        std::copy(block.begin(), block.end(), slot.begin() + static_cast<long>(frameOffset(j)));
    return slot;
}

ClipFile readClipFile(std::span<const uint8_t> file) {
    ClipFile clip;
    clip.fileBytes = file.size();
    // A file shorter than the header keeps the default header values, since the copy would read
    // past its end.
    if (file.size() >= kMemoryImageHeader) {
        std::array<uint8_t, kMemoryImageHeader> head;
        std::copy_n(file.begin(), kMemoryImageHeader, head.begin());
        clip.header = parseMemoryImageHeader(head);
    }
    switch (memoryImageRefusal(file.size(), clip.header.length, kSlotBytes)) {
    case ImageRefusal::None: break;
    case ImageRefusal::ShortHeader: clip.verdict.refusal = ClipRefusal::ShortHeader; return clip;
    case ImageRefusal::LongerThanRoom: clip.verdict.refusal = ClipRefusal::LongerThanSlot; return clip;
    case ImageRefusal::ShortData: clip.verdict.refusal = ClipRefusal::ShortData; return clip;
    }
    std::vector<uint8_t> slot = freshSlot();
    // A short clip keeps the fresh cells behind its data: 8256 bytes fill three frame areas and
    // leave frames 4 to 8 empty. The switch above has already refused lengths beyond the slot or
    // the file.
    std::copy_n(file.begin() + kMemoryImageHeader, clip.header.length, slot.begin());
    clip.verdict = checkSlot(slot);
    // On any refusal clip.slot stays empty, so callers must look at the verdict or the size before
    // using it.
    if (clip.verdict.refusal == ClipRefusal::None) clip.slot = std::move(slot);
    return clip;
}

std::string clipRefusalDetail(const ClipFile& clip) {
    std::string detail(clipRefusalReason(clip.verdict.refusal));
    switch (clip.verdict.refusal) {
    case ClipRefusal::None: break;
    case ClipRefusal::ShortHeader: detail += " (" + std::to_string(clip.fileBytes) + " bytes)"; break;
    case ClipRefusal::LongerThanSlot: detail += " (length " + std::to_string(clip.header.length) + ")"; break;
    case ClipRefusal::ShortData:
        // The subtraction cannot wrap, as a file without a whole header has its own refusal. A
        // 107-byte file with length 22016 gives "100 of 22016 data bytes".
        detail += " (" + std::to_string(clip.fileBytes - kMemoryImageHeader) + " of " +
                  std::to_string(clip.header.length) + " data bytes)";
        break;
    case ClipRefusal::FrameLargerThanArea:
    case ClipRefusal::FrameTooLargeToShow:
        detail += " (frame " + std::to_string(clip.verdict.frame + 1) + ": " + std::to_string(clip.verdict.size.width) +
                  "x" + std::to_string(clip.verdict.size.height) + ")";
        break;
    }
    return detail;
}

// Frames count from 0, and the slot must have passed checkSlot: unpackBlock relies on its caller
// for the block fitting in the bytes.
IndexedImage frameOf(std::span<const uint8_t> slot, int frame) {
    BlockSize s = blockSizeAt(slot, static_cast<size_t>(frame) * kFrameWords);
    return {s.width, s.height, unpackBlock(slot.subspan(frameOffset(frame), kFrameBytes))};
}

std::vector<uint8_t> clipFileOf(const std::array<std::vector<uint8_t>, kFramesPerClip>& frames) {
    // Each stored block lies over the older, wider one, whose tail stays.
    std::vector<uint8_t> slot = freshSlot();
    for (int j = 0; j < kFramesPerClip; ++j) {
        // An empty entry leaves the fresh cell in place; any other must hold a full viewer
        // picture, kViewerWidth x kViewerHeight colours.
        if (frames[static_cast<size_t>(j)].empty()) continue;
        std::vector<uint8_t> block = packBlock(frames[static_cast<size_t>(j)], kViewerWidth, kViewerHeight);
        std::copy(block.begin(), block.end(), slot.begin() + static_cast<long>(frameOffset(j)));
    }
    MemoryImageHeader header;
    // The header's length and the bytes copied below must be the same count, or readClipFile would
    // refuse the file or drop its end.
    header.length = static_cast<uint16_t>(kClipFileData);
    auto head = memoryImageHeaderBytes(header);
    std::vector<uint8_t> file(kClipFileBytes);
    std::copy(head.begin(), head.end(), file.begin());
    std::copy_n(slot.begin(), kClipFileData, file.begin() + kMemoryImageHeader);
    return file;
}

}  // namespace flim
