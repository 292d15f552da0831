// The block layout as bytes: rows of four plane rows, the leftmost pixel in
// the top bit, spare bits 0; packing and unpacking agree with a plain
// bit-by-bit reading of the layout at every width.
#include "formats/blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/pictures.h"

namespace flim {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(BlockLayout, OnePixelOfColour13IsOneBitInPlanes023) {
    Bytes block = packBlock(Bytes{13}, 1, 1);
    EXPECT_EQ(block, (Bytes{1, 0, 1, 0, 0x80, 0x00, 0x80, 0x80}));
    EXPECT_EQ(unpackBlock(block), Bytes{13});
}

TEST(BlockLayout, PackingMatchesTheLayoutBitByBitAtEveryWidth) {
    std::mt19937 random(7);
    for (int w : {1, 2, 7, 8, 9, 15, 16, 17, 47, 48, 50, 60, 63, 64, 65}) {
        SCOPED_TRACE("width " + std::to_string(w));
        const int h = 5;
        Bytes pixels(static_cast<size_t>(w * h));
        for (auto& p : pixels) p = static_cast<uint8_t>(random() % 16);
        Bytes block = packBlock(pixels, w, h);
        Bytes reference = test::encodeBlock(w, h, [&](int x, int y) { return pixels[static_cast<size_t>(y * w + x)]; });
        ASSERT_EQ(block, reference);
        EXPECT_EQ(block.size(), blockBytes(w, h));
        EXPECT_EQ(blockSizeAt(block, 0).width, w);
        EXPECT_EQ(blockSizeAt(block, 0).height, h);
        EXPECT_EQ(unpackBlock(block), pixels);
    }
}

TEST(BlockLayout, UnpackingIgnoresTheSpareBitsOfARow) {
    Bytes block = packBlock(Bytes{5, 10, 15}, 3, 1);
    for (size_t plane = 0; plane < 4; ++plane) block[kBlockHeader + plane] |= 0x1F;
    EXPECT_EQ(unpackBlock(block), (Bytes{5, 10, 15}));
}

TEST(BlockLayout, AHeaderNeedsFourBytesFromTheStartWord) {
    Bytes buffer = {48, 0, 47, 0, 50, 0};
    EXPECT_EQ(blockSizeAt(buffer, 0).width, 48);
    EXPECT_EQ(blockSizeAt(buffer, 1).width, 47);
    EXPECT_EQ(blockSizeAt(buffer, 2).width, 0);
    EXPECT_EQ(blockSizeAt(buffer, 9).height, 0);
}

}  // namespace
}  // namespace flim
