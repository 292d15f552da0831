// Art longer than a clip, or of cells of another size, into clips: 8
// frames picked from it, a clip of every 8 named for Link Clip, cells
// placed in the 48x47 frame; and the GIF and PNG inputs that must be
// refused before they can make an empty clip or take much memory.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/clip.h"
#include "pictures/palette.h"
#include "tests/support/decoders.h"
#include "tests/support/rig.h"
#include "tests/tools/clip/support.h"
#include "tools/clip/images.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;
using test::clip;
using test::ClipRun;

// Art frame k (from 0) of w x h: colour k % 15 + 1 with a marker of colour
// 0 at (k % w, 0), so that each frame is told from its neighbours.
int artColour(int k, int x, int y, int w) { return x == k % w && y == 0 ? 0 : k % 15 + 1; }

// A sheet of n frames of w x h in rows of columns, each pixel times scale.
void writeSheet(const std::string& name, int n, int columns, int w, int h, int scale = 1) {
    const int rows = (n + columns - 1) / columns, width = columns * w * scale, height = rows * h * scale;
    std::vector<Rgba> pixels(static_cast<size_t>(width * height), test::opaqueRgba(0));
    for (int k = 0; k < n; ++k)
        for (int y = 0; y < h * scale; ++y)
            for (int x = 0; x < w * scale; ++x)
                pixels[static_cast<size_t>((k / columns * h * scale + y) * width + k % columns * w * scale + x)] =
                    test::opaqueRgba(artColour(k, x / scale, y / scale, w));
    ASSERT_TRUE(test::writeRgbaPng(name, width, height, pixels));
}

// The clip file of art frames first.. (from 0) of 48x47, count of them
// (fewer than 8 leave the rest as a fresh clip's).
std::string clipOfArt(int first, int count) {
    std::array<Bytes, kFramesPerClip> frames;
    for (int j = 0; j < count; ++j) {
        frames[static_cast<size_t>(j)].resize(48 * 47);
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 48; ++x)
                frames[static_cast<size_t>(j)][static_cast<size_t>(y * 48 + x)] =
                    static_cast<uint8_t>(artColour(first + j, x, y, 48));
    }
    Bytes file = clipFileOf(frames);
    return {file.begin(), file.end()};
}

struct LongerArt : ::testing::Test {
    test::WorkDir dir;
};

// The converter's own GIF, sheet and frames of two linked clips come back
// as the two clips, byte for byte, named so that the editor links them;
// and 8 frames of them are picked by number.
TEST_F(LongerArt, TwoLinkedClipsComeBackAsTwoClipsOrAsTheEightPicked) {
    dir.addLogo();
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({std::string(test::kFixtures) + "/all_frames.replay"}, out, err), 0) << err.str();
    writeSheet("art.png", 8, 8, 48, 47);
    ASSERT_EQ(clip({"import", "art.png", "-o", "other.CLI"}).status, 0);
    const std::string first = test::readFile("all.CLI"), second = test::readFile("other.CLI");
    ASSERT_EQ(second, clipOfArt(0, 8));

    Args frames;
    for (int k = 0; k < 16; ++k) frames.push_back("f" + std::to_string(k) + ".png");
    struct Case {
        const char* name;
        Args make, from;
    } cases[] = {
        {"GIF", {"gif", "all.CLI", "other.CLI", "-o", "two.gif"}, {"two.gif"}},
        {"GIF at 3x", {"gif", "all.CLI", "other.CLI", "-o", "two.gif", "--scale", "3"}, {"two.gif"}},
        {"sheet in a row", {"sheet", "all.CLI", "other.CLI", "-o", "two.png"}, {"two.png"}},
        {"sheet in a grid at 2x",
         {"sheet", "all.CLI", "other.CLI", "-o", "two.png", "--columns", "5", "--scale", "2"},
         {"two.png", "--columns", "5"}},
        {"frame PNGs", {"frames", "all.CLI", "other.CLI", "-o", "f{index}.png"}, frames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(clip(c.make).status, 0);
        Args split = {"import", "-o", "WALK.CLI", "--split"};
        split.insert(split.end(), c.from.begin(), c.from.end());
        ClipRun r = clip(split);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::readFile("WALK.CLI"), first);
        EXPECT_EQ(test::readFile("WALK2.CLI"), second);
        EXPECT_FALSE(fs::exists("WALK3.CLI"));
        EXPECT_NE(r.out.find("WALK.CLI WALK2.CLI: frames 1 to 16 of "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("In the editor: Load Clip (L) WALK, then Link Clip (K) WALK2; Play Clip (A)"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("flimmerk-clip gif WALK.CLI WALK2.CLI -o WALK.gif"), std::string::npos) << r.out;

        Args pick = {"import", "-o", "pick.CLI", "--first", "9"};
        pick.insert(pick.end(), c.from.begin(), c.from.end());
        r = clip(pick);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::readFile("pick.CLI"), second);
        EXPECT_EQ(r.out, "");
        pick = {"import", "-o", "pick.CLI", "--first", "1", "--count", "8"};
        pick.insert(pick.end(), c.from.begin(), c.from.end());
        ASSERT_EQ(clip(pick).status, 0);
        EXPECT_EQ(test::readFile("pick.CLI"), first);
    }

    // The editor plays the chain the split wrote: the frames of WALK2 follow
    // those of WALK (the viewer's pixel (0, 0) of other.CLI's frames is colour 0).
    ASSERT_EQ(clip({"import", "two.png", "--columns", "5", "--split", "-o", "WALK.CLI"}).status, 0);
    test::writeFile("link.replay",
                    "key Shift\nwait 100\nkey L\nwait 50\ntype WALK\nkey Enter\nwait 50\nkey K\nwait 50\ntype WALK2\n"
                    "key Enter\nwait 50\nexpect var linkCount 2\n");
    std::ostringstream out2, err2;
    EXPECT_EQ(replayMain({"link.replay"}, out2, err2), 0) << err2.str();
}

// Frames that do not fill the last clip leave the rest as a fresh clip's;
// further names give up letters for their numbers so that the editor can
// be given them; a ninth clip and more are named as well.
TEST_F(LongerArt, SplitNamesFitTheEditorAndTheLastClipIsPaddedWithFreshFrames) {
    writeSheet("twelve.png", 12, 4, 48, 47);
    ClipRun r = clip({"import", "twelve.png", "--split", "-o", "LONGNAME.CLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readFile("LONGNAME.CLI"), clipOfArt(0, 8));
    EXPECT_EQ(test::readFile("LONGNAM2.CLI"), clipOfArt(8, 4));
    EXPECT_NE(r.out.find("(frames 5 to 8 of LONGNAM2.CLI are as a fresh clip's)"), std::string::npos) << r.out;

    // --first and --count pick a part of it; fewer than 8 leave fresh frames.
    ASSERT_EQ(clip({"import", "twelve.png", "--first", "3", "-o", "p.CLI"}).status, 0);
    EXPECT_EQ(test::readFile("p.CLI"), clipOfArt(2, 8));
    ASSERT_EQ(clip({"import", "twelve.png", "--first", "11", "--count", "2", "-o", "p.CLI"}).status, 0);
    EXPECT_EQ(test::readFile("p.CLI"), clipOfArt(10, 2));
    ASSERT_EQ(clip({"import", "twelve.png", "--first", "2", "--count", "10", "--split", "-o", "q.cli"}).status, 0);
    EXPECT_EQ(test::readFile("q.cli"), clipOfArt(1, 8));
    EXPECT_EQ(test::readFile("q2.cli"), clipOfArt(9, 2));

    // 80 frames: ten clips, the tenth's number taking two letters.
    writeSheet("eighty.png", 80, 10, 48, 47);
    r = clip({"import", "eighty.png", "--split", "-o", "RUNCYCLE.CLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"RUNCYCLE.CLI", "RUNCYCL2.CLI", "RUNCYCL9.CLI", "RUNCYC10.CLI"})
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(test::readFile("RUNCYC10.CLI"), clipOfArt(72, 8));
    EXPECT_NE(r.out.find("Link Clip (K) RUNCYCL6; Play Clip (A)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("links at most 5 clips"), std::string::npos) << r.out;

    // Cells left empty at the end of a grid are no frames.
    writeSheet("ten.png", 10, 4, 48, 47);
    ASSERT_EQ(clip({"import", "ten.png", "--split", "-o", "ten.CLI"}).status, 0);
    EXPECT_EQ(test::readFile("ten2.CLI"), clipOfArt(8, 2));
}

// Cells of another size stand where --align puts them in the 48x47 frame,
// the rest colour 0 or the transparent colour; enlarged cells are found at
// their scale; cells larger than the frame are refused.
TEST_F(LongerArt, CellsOfAnotherSizeArePlacedInTheFrame) {
    writeSheet("small.png", 8, 8, 32, 32);
    writeSheet("small2x.png", 8, 4, 32, 32, 2);
    struct Case {
        const char* name;
        Args options;
        int left, top, around;
    } cases[] = {
        {"centre", {"small.png", "--cell", "32x32"}, 8, 7, 0},
        {"centre, clear around", {"small.png", "--cell", "32x32", "--transparent", "9"}, 8, 7, 9},
        {"top-left", {"small.png", "--cell", "32x32", "--align", "top-left"}, 0, 0, 0},
        {"bottom-right", {"small.png", "--cell", "32x32", "--align", "bottom-right"}, 16, 15, 0},
        {"top", {"small.png", "--cell", "32x32", "--align", "top"}, 8, 0, 0},
        {"left", {"small.png", "--cell", "32x32", "--align", "left"}, 0, 7, 0},
        {"enlarged, found", {"small2x.png", "--cell", "64x64"}, 8, 7, 0},
        {"enlarged, said", {"small2x.png", "--cell", "64x64", "--scale", "2", "--columns", "4"}, 8, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Args args = {"import", "-o", "cells.CLI"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(clip({"frames", "cells.CLI", "-o", "c{frame}.png"}).status, 0);
        for (int j = 0; j < 8; ++j) {
            test::DecodedPng png = test::decodePng("c" + std::to_string(j + 1) + ".png");
            ASSERT_EQ(png.width * png.height, 48 * 47);
            for (int y = 0; y < 47; ++y)
                for (int x = 0; x < 48; ++x) {
                    const bool inside = x >= c.left && x < c.left + 32 && y >= c.top && y < c.top + 32;
                    const int want = inside ? artColour(j, x - c.left, y - c.top, 32) : c.around;
                    ASSERT_EQ(png.indices[static_cast<size_t>(y * 48 + x)], want)
                        << "frame " << j + 1 << " (" << x << ", " << y << ")";
                }
        }
    }
    // Frame PNGs and a GIF of 32x32 frames.
    Args names;
    for (int j = 0; j < 8; ++j) {
        std::vector<Rgba> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) pixels[static_cast<size_t>(y * 32 + x)] = test::opaqueRgba(artColour(j, x, y, 32));
        names.push_back("s" + std::to_string(j) + ".png");
        ASSERT_TRUE(test::writeRgbaPng(names.back(), 32, 32, pixels));
    }
    ASSERT_EQ(clip({"import", "small.png", "--cell", "32x32", "-o", "sheet.CLI"}).status, 0);
    Args fromFrames = {"import", "--cell", "32x32", "-o", "frames.CLI"};
    fromFrames.insert(fromFrames.end(), names.begin(), names.end());
    ClipRun r = clip(fromFrames);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readFile("frames.CLI"), test::readFile("sheet.CLI"));
    std::vector<IndexedImage> gifFrames;
    for (int j = 0; j < 8; ++j) {
        IndexedImage f{32, 32, Bytes(32 * 32)};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) f.pixels[static_cast<size_t>(y * 32 + x)] = static_cast<uint8_t>(artColour(j, x, y, 32));
        gifFrames.push_back(f);
    }
    Bytes gif = encodeGif(gifFrames, 10, 0);
    test::writeFile("small.gif", std::string(gif.begin(), gif.end()));
    r = clip({"import", "small.gif", "--cell", "32x32", "-o", "gif.CLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readFile("gif.CLI"), test::readFile("sheet.CLI"));
}

// A GIF of giflib's making: a 48x47 screen with or without its table of
// colours, 8 images of 48x47 of colour index 1 with or without their own
// (giflib makes none with neither: see gifWithNoTable).
std::string gifWithTables(bool global, bool local) {
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &bytes,
        [](GifFileType* g, const GifByteType* data, int n) {
            static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
            return n;
        },
        &error);
    GifColorType colours[2] = {{0, 0, 0}, {0, 0, 0xAA}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 48, 47, 1, 0, global ? map : nullptr);
    std::vector<GifPixelType> row(48, 1);
    for (int k = 0; k < 8; ++k) {
        EGifPutImageDesc(gif, 0, 0, 48, 47, false, local ? map : nullptr);
        for (int y = 0; y < 47; ++y) EGifPutLine(gif, row.data(), 48);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// The same with the GIF's table taken out: no colours anywhere.
std::string gifWithNoTable() {
    std::string global = gifWithTables(true, false);
    const size_t packed = 10;  // of the screen; its table follows the 13 bytes of header and screen
    EXPECT_EQ(static_cast<uint8_t>(global[packed]) & 0x80, 0x80);
    global[packed] = '\0';
    return global.substr(0, 13) + global.substr(13 + 6);
}

TEST_F(LongerArt, PicturesThatWouldMakeNothingOrTakeMuchAreRefusedInPlainWords) {
    writeSheet("twelve.png", 12, 4, 48, 47);
    writeSheet("art.png", 8, 8, 48, 47);
    writeSheet("small.png", 8, 8, 32, 32);
    test::writeFile("bare.gif", gifWithNoTable());
    test::writeFile("own.gif", gifWithTables(false, true));
    // A 48x47 screen with a table and one image of 0x0.
    test::writeFile("empty.gif", std::string("GIF89a\x30\x00\x2f\x00\x80\x00\x00"
                                             "\x00\x00\x00\x00\x00\xaa"
                                             "\x2c\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00;",
                                             32));
    test::writeFile("noscreen.gif", std::string("GIF89a\x00\x00\x00\x00\x00\x00\x00;", 14));
    // Much of one colour: a small file whose header asks for 2100x2100.
    ASSERT_TRUE(test::writeRgbaPng("vast.png", 2100, 2100, std::vector<Rgba>(2100 * 2100, test::opaqueRgba(0))));
    ASSERT_LT(fs::file_size("vast.png"), uintmax_t{1} << 20);
    struct Case {
        const char* name;
        Args args;
        int status;
        const char* says;
    } cases[] = {
        {"beyond the art",
         {"import", "twelve.png", "--first", "6", "-o", "x.CLI"},
         1,
         "twelve.png: frames 6 to 13 are asked for, and the sheet holds 12"},
        {"first beyond the art", {"import", "art.png", "--first", "9", "--count", "1", "-o", "x.CLI"}, 1,
         "art.png: frame 9 is asked for, and the sheet holds 8"},
        {"longer art without a pick",
         {"import", "twelve.png", "-o", "x.CLI"},
         1,
         "the sheet is 192x141; 8 frames of 48x47 make 384x47 in a row, or a grid of whole 48x47 cells (it holds "
         "12 cells: --first N takes the 8 from frame N, --split writes a clip of every 8 frames)"},
        {"more than a clip without --split",
         {"import", "twelve.png", "--count", "12", "-o", "x.CLI"},
         2,
         "--count 12 is more than a clip's 8 frames; --split writes a clip of every 8"},
        {"split to standard output", {"import", "twelve.png", "--split", "-o", "-"}, 2, "-o - is one output"},
        {"a split name the editor cannot take",
         {"import", "twelve.png", "--split", "-o", "NINELONGS.CLI"},
         1,
         "NINELONGS.CLI: --split names its clips for Link Clip, which takes names of up to 8 letters"},
        {"align without a cell", {"import", "art.png", "--align", "top", "-o", "x.CLI"}, 2, "no --cell is given"},
        {"an unknown place", {"import", "small.png", "--cell", "32x32", "--align", "middle", "-o", "x.CLI"}, 2,
         "--align is centre, top"},
        {"a cell of no size", {"import", "small.png", "--cell", "0x32", "-o", "x.CLI"}, 2, "--cell wants a width"},
        {"a cell larger than the frame",
         {"import", "art.png", "--cell", "48x48", "--scale", "1", "-o", "x.CLI"},
         1,
         "art.png: --cell 48x48 is larger than the clip's 48x47 frame at --scale 1"},
        {"a cell that fits at no scale",
         {"import", "art.png", "--cell", "49x47", "-o", "x.CLI"},
         1,
         "--cell 49x47 is larger than the clip's 48x47 frame at every --scale that divides it"},
        {"cells not of the sheet",
         {"import", "small.png", "--cell", "30x30", "-o", "x.CLI"},
         1,
         "small.png: the sheet is 256x32, not a grid of whole cells of the --cell 30x30"},
        {"a GIF with no colour table",
         {"import", "bare.gif", "--transparent", "0", "-o", "x.CLI"},
         1,
         "bare.gif: not a readable GIF: image 1 has no colour table, neither its own nor the GIF's"},
        {"an image of no pixels",
         {"import", "empty.gif", "-o", "x.CLI"},
         1,
         "empty.gif: not a readable GIF: image 1 is 0x0: an image of no pixels"},
        {"a screen of no pixels",
         {"import", "noscreen.gif", "-o", "x.CLI"},
         1,
         "noscreen.gif: not a readable GIF: a screen of 0x0 holds no picture"},
        {"a small PNG of many pixels",
         {"import", "vast.png", "-o", "x.CLI"},
         1,
         "vast.png: not a readable PNG: the picture is 2100x2100 pixels, more than the 4 million (16 MB decoded) "
         "that import takes from a file of under 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRun r = clip(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists("x.CLI"));
    }
    // An image with a table of its own is read.
    ClipRun r = clip({"import", "own.gif", "-o", "x.CLI"});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace flim
