// The replay runner's shot as PNG: an indexed picture of 4 bits a pixel with
// the 16 palette colours, the same colour numbers as the PPM shot of the
// same moment, and small.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "pictures/png.h"
#include "tests/support/decoders.h"
#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

TEST(Shot, PngIsIndexedWithThePaletteAndHoldsThePagesColourNumbers) {
    test::WorkDir dir;
    dir.addLogo();
    test::writeFile("s.replay", "key Shift\nwait 100\nclick left 69 26\nshot a.png\nshot a.ppm\n");
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({"s.replay"}, out, err), 0) << err.str();
    test::DecodedPng png = test::decodePng("a.png");
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, kScreenWidth);
    EXPECT_EQ(png.height, kScreenHeight);
    EXPECT_EQ(png.bitDepth, 4);
    EXPECT_EQ(png.colourType, 3);  // palette
    ASSERT_EQ(png.palette.size(), 16u);
    for (size_t c = 0; c < 16; ++c) EXPECT_EQ(png.palette[c], kPaletteRGB[c]) << c;
    EXPECT_FALSE(png.hasTime);
    test::Page page = test::readShot("a.ppm");
    ASSERT_EQ(page.size(), png.indices.size());
    EXPECT_TRUE(test::samePage(test::Page(png.indices.begin(), png.indices.end()), page));
    EXPECT_LT(std::filesystem::file_size("a.png"), 16000u);
}

}  // namespace
}  // namespace flim
