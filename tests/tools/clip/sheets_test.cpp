// What engines and file managers get from flimmerk-clip: the sheet's frame
// names, tags and animations, cells with padding and a border, frames of a
// chain of clips, thumbnails; and transparent art taken back.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/decoders.h"
#include "tests/support/rig.h"
#include "tests/tools/clip/support.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using Json = nlohmann::json;
using Rgba = std::array<uint8_t, 4>;
using test::clip;
using test::ClipRun;

// Frame j of clip c is colour c + j + 1 but for a marker pixel of colour 0
// at (j, c), so every frame differs from every other.
int colourOf(int c, int j, int x, int y) { return x == j && y == c ? 0 : (c + j + 1) % 16 == 0 ? 1 : (c + j + 1) % 16; }

// Each test gets its own folder and the same clips, written under relative names. Clips next to
// each other share colours on purpose: frame 2 of clip0 and frame 1 of clip1 are both colour 2 and
// differ just in the marker, at (1, 0) and (0, 1). A frame taken from the wrong clip therefore
// still shows.
struct ClipSheets : ::testing::Test {
    test::WorkDir dir;
    void SetUp() override {
        for (int c = 0; c < 3; ++c)
            test::writeFile("clip" + std::to_string(c) + ".CLI",
                            test::clipFile([c](int j, int x, int y) { return colourOf(c, j, x, y); },
                                           [](int) { return 48; }));
        // The folder has to exist first, since copy_file creates none. The copy holds clip1's
        // pictures under clip0's name, so a test can tell which of the two clips named clip0 it
        // was given.
        fs::create_directory("other");
        fs::copy_file("clip1.CLI", "other/clip0.CLI");  // a second clip named clip0
    }
};

TEST_F(ClipSheets, FramesAreNamedByPatternAndEveryTagIsAnAnimationOfItsEightFrames) {
    struct Case {
        Args names;
        // Gives the name expected for a frame: frame counts from 1 within its clip, index from 0
        // over the whole sheet. With no pattern the index alone is the name, so the first frame of
        // the second clip is "8".
        std::function<std::string(const std::string& tag, int frame, int index)> name;
    } cases[] = {
        {{}, [](const std::string&, int, int index) { return std::to_string(index); }},
        {{"--names", "{clip} {frame}"},
         [](const std::string& tag, int frame, int) { return tag + " " + std::to_string(frame); }},
        {{"--names", "{clip}/{frame}.png"},
         [](const std::string& tag, int frame, int) { return tag + "/" + std::to_string(frame) + ".png"; }},
    };
    // The same name twice, and a third clip whose own name is what the
    // second would get: every tag still differs.
    test::writeFile("clip0-2.CLI", test::readFile("clip2.CLI"));
    // In the order of the arguments. The second clip named clip0 would become clip0-2, but the
    // third has that name by itself and keeps it, so the second moves on to clip0-3.
    const std::vector<std::string> tags = {"clip0", "clip0-3", "clip0-2", "clip1"};
    for (const char* format : {"json-hash", "json-array"})
        for (const Case& c : cases) {
            Args args = {"sheet", "clip0.CLI", "other/clip0.CLI", "clip0-2.CLI", "clip1.CLI", "-o", "s.png",
                         "--data", "s.json", "--format", format};
            args.insert(args.end(), c.names.begin(), c.names.end());
            SCOPED_TRACE(std::string(format) + (c.names.empty() ? "" : " " + c.names[1]));
            ClipRun r = clip(args);
            ASSERT_EQ(r.status, 0) << r.err;
            Json json = Json::parse(test::readFile("s.json"));
            const bool hash = std::string(format) == "json-hash";
            ASSERT_EQ(json["frames"].size(), 32u);
            ASSERT_EQ(json["animations"].size(), 4u);
            for (size_t t = 0; t < tags.size(); ++t) {
                // Both ends of a tag are included: the third tag, t = 2, runs from 16 to 23.
                EXPECT_EQ(json["meta"]["frameTags"][t],
                          (Json{{"name", tags[t]}, {"from", 8 * t}, {"to", 8 * t + 7}, {"direction", "forward"}}));
                Json wanted = Json::array();
                for (int j = 0; j < 8; ++j) {
                    const int index = static_cast<int>(8 * t) + j;
                    const std::string name = c.name(tags[t], j + 1, index);
                    // The array form's animations name each frame by its place,
                    // as PixiJS keys the frames of an array.
                    wanted.push_back(hash ? name : std::to_string(index));
                    // The hash form finds a frame by its name, the array form by its place, and
                    // there the name stands in the entry as "filename".
                    const Json& f = hash ? json["frames"][name] : json["frames"][static_cast<size_t>(index)];
                    if (!hash) {
                        EXPECT_EQ(f["filename"], name);
                    }
                    // Without --columns all 32 frames stand in one row, so y stays 0 and the last
                    // frame starts at x = 48 * 31 = 1488.
                    EXPECT_EQ(f["frame"], (Json{{"x", 48 * index}, {"y", 0}, {"w", 48}, {"h", 47}})) << name;
                }
                // Arrays compare in order, so this also fixes the order in which the frames play.
                EXPECT_EQ(json["animations"][tags[t]], wanted);
            }
        }
}

TEST_F(ClipSheets, PaddingAndBorderSeparateTheCellsAndTheAtlasSaysWhere) {
    for (Args layout : {Args{"--padding", "3", "--border", "2"}, Args{"--padding", "1"}, Args{"--border", "5"}}) {
        SCOPED_TRACE(layout[0] + " " + layout[1]);
        // These two lines read back just the three layouts above: a last value of "2" stands for
        // border 2, and a leading --border for 5. A new layout needs them changed too;
        // {"--padding", "2"} would be taken to have a border of 2.
        const int padding = layout[0] == "--padding" ? std::stoi(layout[1]) : 0;
        const int border = layout.back() == "2" ? 2 : layout[0] == "--border" ? 5 : 0;
        Args args = {"sheet", "clip0.CLI", "clip1.CLI", "-o", "p.png", "--data", "p.json", "--columns", "5",
                     "--scale", "2", "--format", "json-hash", "--names", "{clip} {frame}"};
        args.insert(args.end(), layout.begin(), layout.end());
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        test::DecodedPng png = test::decodePng("p.png");
        ASSERT_TRUE(png.ok) << png.error;
        // The border counts on both sides, the padding just between cells. At scale 2 a cell is
        // 96x94, and 16 frames in 5 columns fill 4 rows. With padding 3 and border 2 that makes 4
        // + 480 + 12 = 496 by 4 + 376 + 9 = 389.
        EXPECT_EQ(png.width, 2 * border + 5 * 96 + 4 * padding);
        EXPECT_EQ(png.height, 2 * border + 4 * 94 + 3 * padding);
        Json json = Json::parse(test::readFile("p.json"));
        EXPECT_EQ(json["meta"]["size"], (Json{{"w", png.width}, {"h", png.height}}));
        // Every pixel is its frame's where the atlas puts a frame, else 0.
        std::vector<int> owner(static_cast<size_t>(png.width * png.height), -1);
        int index = 0;
        // The JSON object yields its keys sorted, not as they were written. Counting along works
        // since frame numbers here have one digit; with ten frames "clip0 10" would come before
        // "clip0 2" and index would be wrong.
        for (const auto& [name, f] : json["frames"].items()) {
            const int fx = f["frame"]["x"], fy = f["frame"]["y"];
            // With padding 3 and border 2, frame 7 is in column 2 of row 1 and so starts at (2 + 2
            // * 99, 2 + 97) = (200, 99).
            EXPECT_EQ(fx, border + index % 5 * (96 + padding)) << name;
            EXPECT_EQ(fy, border + index / 5 * (94 + padding)) << name;
            for (int y = 0; y < 94; ++y)
                for (int x = 0; x < 96; ++x) owner[static_cast<size_t>((fy + y) * png.width + fx + x)] = index;
            ++index;
        }
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                // -1 marks border, padding and the four cells of the last row that have no frame;
                // all of these must be colour 0.
                const int k = owner[static_cast<size_t>(y * png.width + x)];
                const int want = k < 0 ? 0 : [&] {
                    // Turns the place back into a name: k = 11 is "clip1 4", the frame drawn by
                    // colourOf(1, 3, ...).
                    const auto& f = json["frames"][k < 8 ? "clip0 " + std::to_string(k + 1) : "clip1 " + std::to_string(k - 7)];
                    const int fx = f["frame"]["x"], fy = f["frame"]["y"];
                    // Halving undoes the scale, so each 2x2 block must show one pixel of the clip.
                    // The marker of k = 11, at (3, 1), covers x 6 to 7 and y 2 to 3 of its cell.
                    return colourOf(k / 8, k % 8, (x - fx) / 2, (y - fy) / 2);
                }();
                // ASSERT leaves the test at the first wrong pixel; EXPECT could report nearly
                // 193000 of them for the largest sheet.
                ASSERT_EQ(png.indices[static_cast<size_t>(y * png.width + x)], want) << x << "," << y;
            }
    }
}

TEST_F(ClipSheets, FramesAndSheetTakeTheLinkedClipsOrTheFirstAlone) {
    // No clip here is called clip0-2 by itself, so the second clip0 gets that tag, unlike in the
    // naming test above.
    ClipRun r = clip({"frames", "clip0.CLI", "clip1.CLI", "other/clip0.CLI", "-o", "{clip}_{frame}.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* tag : {"clip0", "clip1", "clip0-2"})
        for (int j = 1; j <= 8; ++j) {
            const std::string name = std::string(tag) + "_" + std::to_string(j) + ".png";
            test::DecodedPng png = test::decodePng(name);
            ASSERT_TRUE(png.ok) << name;
            const int c = std::string(tag) == "clip0" ? 0 : 1;  // other/clip0 is a copy of clip1
            // Pixels are stored row by row, 48 to a row, and the marker of frame j is at (j - 1,
            // c). For frame 3 of clip1 that is 48 + 2 = 50.
            EXPECT_EQ(png.indices[static_cast<size_t>(c * 48 + j - 1)], 0) << name << ": the marker";
            // The right end of the top row is clear of the markers, which reach x = 7 at most, so
            // it shows the frame's own colour: 4 for frame 3 of clip1.
            EXPECT_EQ(png.indices[47], colourOf(c, j - 1, 47, 0)) << name;
        }
    // {index} runs on from clip to clip and starts at 0: two clips give i0 to i15, and i8 is the
    // first frame of clip1.
    ASSERT_EQ(clip({"frames", "clip0.CLI", "clip1.CLI", "-o", "i{index}.png"}).status, 0);
    EXPECT_TRUE(fs::exists("i15.png"));
    EXPECT_EQ(test::readFile("i8.png"), test::readFile("clip1_1.png"));

    ASSERT_EQ(clip({"frames", "clip2.CLI", "clip1.CLI", "-o", "first{frame}.png", "--first"}).status, 0);
    EXPECT_TRUE(fs::exists("first8.png"));
    EXPECT_FALSE(fs::exists("first9.png"));
    ASSERT_EQ(clip({"sheet", "clip2.CLI", "clip1.CLI", "-o", "first.png", "--first"}).status, 0);
    // 384 is 8 * 48, one clip in one row; both clips would make it 768.
    EXPECT_EQ(test::decodePng("first.png").width, 384);
}

TEST_F(ClipSheets, ThumbnailIsTheFirstStoredFrameInWholePixelsWithinTheSize) {
    // Frames 1 and 2 never stored (the fresh 50x47 of colour 8), frame 3 the first stored.
    test::writeFile("late.CLI", test::clipFile(
                                    [](int j, int x, int y) { return j < 2 ? 8 : colourOf(0, j, x, y); },
                                    [](int j) { return j < 2 ? 50 : 48; }));
    test::writeFile("fresh.CLI", test::clipFile([](int, int, int) { return 8; }, [](int) { return 50; }));
    struct Case {
        const char* clip;
        // The frame counts from 0, so 2 is the third. Enlarging is by whole factors: 128 holds 48
        // twice (96x94), 256 five times (240x235). Size 24 shrinks instead, and the height of 23.5
        // becomes 24. The fresh clip's frames are 50 wide, yet its thumbnail is 48.
        int size, width, height, frame;  // frame -1: the untouched frame 1
    } cases[] = {
        {"late.CLI", 128, 96, 94, 2}, {"late.CLI", 256, 240, 235, 2}, {"late.CLI", 48, 48, 47, 2},
        {"late.CLI", 24, 24, 24, 2},  {"fresh.CLI", 64, 48, 47, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.size));
        ClipRun r = clip({"thumbnail", c.clip, "thumb.png", std::to_string(c.size)});
        ASSERT_EQ(r.status, 0) << r.err;
        test::DecodedPng png = test::decodePng("thumb.png");
        ASSERT_TRUE(png.ok) << png.error;
        ASSERT_EQ(png.width, c.width);
        ASSERT_EQ(png.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Finds the clip's pixel behind a thumbnail's pixel, for enlarging and shrinking
                // alike. At 24 the pixel (1, 0) comes from (2, 0), the marker, so shrinking has to
                // pick pixels and not blend them.
                const int fx = x * 48 / c.width, fy = y * 47 / c.height;
                const int want = c.frame < 0 ? 8 : colourOf(0, c.frame, fx, fy);
                ASSERT_EQ(png.indices[static_cast<size_t>(y * c.width + x)], want) << x << "," << y;
            }
    }
    ClipRun bad = clip({"thumbnail", "nothere.CLI", "thumb.png", "128"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("nothere.CLI: cannot read"), std::string::npos) << bad.err;
}

TEST_F(ClipSheets, ClearPixelsTakeTheColourGivenAndSpareCellsMayBeClear) {
    // A 3-column grid: cell 1 clear at (5, 6), cell 9 entirely clear.
    std::vector<Rgba> grid(144 * 141, Rgba{0xAA, 0x00, 0x00, 255});
    // The clear pixel has a colour of its own beneath alpha 0, so it is the alpha that must decide
    // how it is treated.
    grid[static_cast<size_t>(6 * 144 + 5)] = {0x12, 0x34, 0x56, 0};
    for (int y = 94; y < 141; ++y)
        for (int x = 96; x < 144; ++x) grid[static_cast<size_t>(y * 144 + x)] = {0, 0, 0, 0};
    ASSERT_TRUE(test::writeRgbaPng("clear.png", 144, 141, grid));
    ClipRun refused = clip({"import", "clear.png", "-o", "x.CLI"});
    EXPECT_EQ(refused.status, 1);
    // The message gives the place within the frame and within the sheet; they agree here because
    // cell 1 starts at the sheet's corner.
    EXPECT_NE(refused.err.find("clear.png: frame 1, pixel (5, 6) (5, 6 in the sheet): not opaque (alpha 0)"),
              std::string::npos)
        << refused.err;
    // With --nearest a clear pixel must still become 14, not the palette colour closest to the one
    // beneath its alpha.
    for (Args extra : {Args{}, Args{"--nearest"}}) {
        Args args = {"import", "clear.png", "-o", "x.CLI", "--transparent", "14"};
        args.insert(args.end(), extra.begin(), extra.end());
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(clip({"frames", "x.CLI", "-o", "x{frame}.png"}).status, 0);
        test::DecodedPng first = test::decodePng("x1.png");
        EXPECT_EQ(first.indices[6 * 48 + 5], 14);
        // The opaque neighbour keeps its own colour, red 0xAA0000 as 4, so --transparent changes
        // clear pixels alone.
        EXPECT_EQ(first.indices[6 * 48 + 6], 4);
    }
}

}  // namespace
}  // namespace flim
