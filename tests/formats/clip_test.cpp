// The clip layout: which files are refused and why (the same rules the
// editor's Load Clip applies), the frames of an accepted file, and the fresh
// editor's slot that a file without all its data falls back on.
#include "formats/clip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/blocks.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using Bytes = std::vector<uint8_t>;

// Seven bytes in front of the slot data: signature 0xFD, segment and offset 0, then the length
// exactly as given, even when it disagrees with the data that follows.
Bytes header(uint16_t length) {
    auto h = memoryImageHeaderBytes({0xFD, 0, 0, length});
    return Bytes(h.begin(), h.end());
}

// A clip file whose frame j is the block made by block(j).
Bytes clipWith(const std::function<Bytes(int)>& block, uint16_t length = kClipFileData) {
    // Starting from zeros leaves the gap between the end of each block and the next frame's offset
    // at 0. A block has to fit from its offset to the end of the slot, as the copy below does not
    // check.
    Bytes slot(kSlotBytes, 0);
    for (int j = 0; j < kFramesPerClip; ++j) {
        Bytes b = block(j);
        std::copy(b.begin(), b.end(), slot.begin() + static_cast<long>(frameOffset(j)));
    }
    // The cap keeps the copy below from reading past the slot; the header still states the
    // uncapped length. The default 22000 drops the last 16 of the slot's 22016 bytes, which lie
    // behind the pixels of a 48 x 47 last frame.
    Bytes file(kMemoryImageHeader + std::min<size_t>(length, kSlotBytes));
    Bytes head = header(length);
    std::copy(head.begin(), head.end(), file.begin());
    std::copy_n(slot.begin(), file.size() - kMemoryImageHeader, file.begin() + kMemoryImageHeader);
    return file;
}

// Built with the test encoder rather than packBlock, so a mistake in the packer cannot hide one in
// the reader.
Bytes solid(int w, int h, int colour) {
    return test::encodeBlock(w, h, [&](int, int) { return colour; });
}

// Converting each char to uint8_t keeps bytes above 0x7F intact even where char is signed.
Bytes fixture(const std::string& name) {
    std::string s = test::readFile(std::string(test::kFixtures) + "/" + name);
    return Bytes(s.begin(), s.end());
}

TEST(ClipLayout, DamagedFilesAreRefusedWithTheirReasonAndFrame) {
    Bytes good = clipWith([](int j) { return solid(48, 47, j + 1); });
    // Swaps in one block and leaves the other seven frames valid, so the refusal can only come
    // from the frame under test.
    auto withFrame = [&](int frame, Bytes block) {
        return clipWith([&](int j) { return j == frame ? block : solid(48, 47, j + 1); });
    };
    Bytes headerOfHuge = good;
    // Byte 7 is where the slot starts, so this is the low byte of frame 2's width word: 48 becomes
    // 64 and the pixel bytes stay. At 64 pixels a row takes 4 x 8 bytes, so the block would need 4
    // + 47 x 32 = 1508 of the frame's 2752 bytes.
    headerOfHuge[7 + frameOffset(2)] = 64;  // 64 x 47 pixels: fits the area, not a cell
    struct Case {
        const char* name;
        Bytes file;
        ClipRefusal refusal;
        // Counted from 0; -1 when the verdict is not about a particular frame.
        int frame;
    } cases[] = {
        {"the editor's own file", good, ClipRefusal::None, -1},
        {"cut.CLI", fixture("cut.CLI"), ClipRefusal::ShortData, -1},
        {"stub.CLI", fixture("stub.CLI"), ClipRefusal::ShortHeader, -1},
        {"empty file", {}, ClipRefusal::ShortHeader, -1},
        {"toolong.CLI", fixture("toolong.CLI"), ClipRefusal::LongerThanSlot, -1},
        {"garbage.CLI", fixture("garbage.CLI"), ClipRefusal::FrameLargerThanArea, 2},
        {"zerolen.CLI: nothing copied", fixture("zerolen.CLI"), ClipRefusal::None, -1},
        {"a whole slot of 22016 bytes", clipWith([](int) { return solid(48, 47, 3); }, 22016), ClipRefusal::None, -1},
        {"one byte short", Bytes(good.begin(), good.end() - 1), ClipRefusal::ShortData, -1},
        {"bytes after the data are not read",
         [&] {
             // The header still says 22000, so the extra byte of value 1 lies beyond the stated
             // length.
             Bytes b(good.size() + 1, 1);
             std::copy(good.begin(), good.end(), b.begin());
             return b;
         }(),
         ClipRefusal::None, -1},
        {"a frame as wide as a strip cell shows", withFrame(5, solid(60, 47, 1)), ClipRefusal::None, -1},
        {"a frame one pixel wider", withFrame(5, solid(61, 10, 1)), ClipRefusal::FrameTooLargeToShow, 5},
        {"a frame as tall as the lowest cell shows", withFrame(7, solid(8, 115, 1)), ClipRefusal::None, -1},
        {"a frame one row taller", withFrame(7, solid(8, 116, 1)), ClipRefusal::FrameTooLargeToShow, 7},
        {"a header claiming 64 columns", headerOfHuge, ClipRefusal::FrameTooLargeToShow, 2},
        {"an empty block", withFrame(0, solid(0, 0, 0)), ClipRefusal::None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipFile clip = readClipFile(c.file);
        EXPECT_EQ(clip.verdict.refusal, c.refusal);
        EXPECT_EQ(clip.verdict.frame, c.frame);
        // A refused file yields no slot at all, and exactly the refused ones have a reason to
        // show.
        EXPECT_EQ(clip.slot.empty(), c.refusal != ClipRefusal::None);
        EXPECT_EQ(clipRefusalReason(c.refusal).empty(), c.refusal == ClipRefusal::None);
    }
}

TEST(ClipLayout, FramesOfAnAcceptedFileAreItsBlocksPixels) {
    // The colour depends on column, row and frame, so a mixed-up row or frame shows: frame 3 at x
    // 5, y 2 is 5 + 4 + 3 = 12.
    Bytes file =
        clipWith([](int j) { return test::encodeBlock(48, 47, [j](int x, int y) { return (x + 2 * y + j) % 16; }); });
    ClipFile clip = readClipFile(file);
    ASSERT_EQ(clip.verdict.refusal, ClipRefusal::None);
    EXPECT_EQ(clip.header.signature, 0xFD);
    EXPECT_EQ(clip.header.length, 22000);
    for (int j = 0; j < kFramesPerClip; ++j) {
        IndexedImage f = frameOf(clip.slot, j);
        // The size has to be right before the loop runs, because it indexes the pixels as 47 rows
        // of 48.
        ASSERT_EQ(f.width, 48);
        ASSERT_EQ(f.height, 47);
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(f.pixels[static_cast<size_t>(y * 48 + x)], (x + 2 * y + j) % 16) << j << " " << x << "," << y;
    }
}

// The file holds all 2752 bytes its header promises, so it is accepted rather than refused as
// short. Only frame 0 comes from it.
TEST(ClipLayout, AShortLengthLeavesTheFreshFramesBehindIt) {
    // One frame's worth of data: frames 2-8 are the fresh editor's.
    ClipFile clip = readClipFile(clipWith([](int) { return solid(48, 47, 4); }, 2752));
    ASSERT_EQ(clip.verdict.refusal, ClipRefusal::None);
    EXPECT_EQ(frameOf(clip.slot, 0).pixels, Bytes(48 * 47, 4));
    for (int j = 1; j < kFramesPerClip; ++j) {
        IndexedImage f = frameOf(clip.slot, j);
        EXPECT_EQ(f.width, 50);
        // Comparing the whole vector also fixes the height: 50 x 47 pixels, all colour 8.
        EXPECT_EQ(f.pixels, Bytes(50 * 47, 8));
    }
}

TEST(MemoryImageLayout, HeaderFieldsAreLittleEndianWords) {
    // 22000 is 0x55F0, hence the final bytes F0, 55.
    auto b = memoryImageHeaderBytes({0xFD, 0x1234, 0, 22000});
    EXPECT_EQ(Bytes(b.begin(), b.end()), (Bytes{0xFD, 0x34, 0x12, 0, 0, 0xF0, 0x55}));
    // Six different bytes after the signature make a swapped byte or field visible; 1, 2 reads as
    // 0x0201. Parsing hands back a signature other than 0xFD unchanged.
    MemoryImageHeader h = parseMemoryImageHeader({0x00, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(h.signature, 0);
    EXPECT_EQ(h.segment, 0x0201);
    EXPECT_EQ(h.offset, 0x0403);
    EXPECT_EQ(h.length, 0x0605);
}

}  // namespace
}  // namespace flim
