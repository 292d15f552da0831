// flimmerk-clip on files: what it writes, read back by independent decoders
// (giflib, libpng, nlohmann-json) and compared pixel for pixel with the
// clip's colour numbers; round trips through the editor itself; and every
// bad input refused with status 1, a message naming the file and nothing
// left behind.
#include "formats/clip.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/png.h"
#include "tests/support/decoders.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tests/tools/clip/support.h"
#include "tools/clip/images.h"
#include "tools/clip/tool.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;
using test::clip;
using test::clipFile;
using test::ClipRun;
using test::noisy;

std::string bytesOf(const std::string& path) { return test::readFile(path); }

// The names come back in a set, so two calls compare equal whatever order the directory is read
// in. Subfolders are not entered and contents are not looked at, so a caller that cares about a
// file's bytes has to compare those as well.
std::set<std::string> folder() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// The editor saves all.CLI: eight different 48x47 frames (tests/fixtures).
void saveWithTheEditor() {
    // The replay runs inside this process and leaves all.CLI in the current folder. An ASSERT in
    // here returns from this function only, not from the test that called it. The size check
    // catches a save that was cut short before its bytes are used as a reference.
    std::ostringstream out, err;
    ASSERT_EQ(replayMain({std::string(test::kFixtures) + "/all_frames.replay"}, out, err), 0) << err.str();
    ASSERT_EQ(fs::file_size("all.CLI"), kClipFileBytes);
}

// Before each test, SetUp writes two clips that differ on purpose: mixed.CLI has one frame of
// another width and a single colour, and second.CLI is a regular pattern. Tests that turn both
// into pictures compare the result with expected(), which works out each colour number from the
// same formulas and not from the files. If a formula changes in SetUp, it has to change in
// expected() too.
struct ClipConverter : ::testing::Test {
    test::WorkDir dir;
    void SetUp() override {
        dir.addLogo();
        // IndexedImage 4 untouched: 50x47 of colour 8; every other frame 48x47 of all colours.
        test::writeFile("mixed.CLI", clipFile([](int j, int x, int y) { return j == 3 ? 8 : noisy(j, x, y); },
                                              [](int j) { return j == 3 ? 50 : 48; }));
        // The colour rises by one with each step in x, in y and in the frame number. A picture
        // shifted by a single pixel or a single frame therefore shows wrong colours everywhere,
        // not just at its edges.
        test::writeFile("second.CLI",
                        clipFile([](int j, int x, int y) { return (x + y + j) % 16; }, [](int) { return 48; }));
    }
    // The colour number the converter must show at (x, y) of frame k of the
    // chain mixed, second: every frame 48x47, the untouched one cut to it.
    static int expected(int k, int x, int y) {
        // k counts frames through the chain from 0. For k = 11 this gives clip 1 and frame index
        // 3, so at (2, 4) the colour is (2 + 4 + 3) % 16 = 9. For k = 3 the answer is 8 at each
        // pixel, and callers ask for x up to 47, though that block is 50 wide.
        int clipIndex = k / 8, j = k % 8;
        if (clipIndex == 0) return j == 3 ? 8 : noisy(j, x, y);
        return (x + y + j) % 16;
    }
};

// The GIF's colour table is required to be the palette in its own order. That is what allows the
// frame data to be compared directly with colour numbers further down, without a lookup from index
// to colour.
TEST_F(ClipConverter, GifHasThePaletteAsItsOneTableAndEveryFramesColourNumbers) {
    ClipRun r = clip({"gif", "mixed.CLI", "second.CLI", "-o", "out.gif", "--scale", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    test::DecodedGif gif = test::decodeGif("out.gif");
    ASSERT_TRUE(gif.ok) << gif.error;
    // At scale 2 a 48x47 frame becomes 96x94. The 50-pixel-wide fourth frame of mixed.CLI must not
    // widen the picture to 100.
    EXPECT_EQ(gif.width, 96);
    EXPECT_EQ(gif.height, 94);
    ASSERT_EQ(gif.globalColours.size(), 16u);
    for (size_t c = 0; c < 16; ++c) EXPECT_EQ(gif.globalColours[c], kPaletteRGB[c]) << c;
    // A local table would give a frame's indices another meaning, and the comparison by number
    // would no longer prove the colours.
    EXPECT_FALSE(gif.anyLocalColours);
    EXPECT_FALSE(gif.anyTransparency);
    // Two clips of eight frames each. This is an ASSERT because the loops below index the frames
    // up to 15.
    ASSERT_EQ(gif.frames.size(), 16u);
    // Dividing x and y by 2 maps each output pixel back to its source pixel, so the four pixels of
    // a 2x2 block must all have the same number.
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < 94; ++y)
            for (int x = 0; x < 96; ++x)
                ASSERT_EQ(gif.frames[k][static_cast<size_t>(y * 96 + x)], expected(k, x / 2, y / 2))
                    << "frame " << k + 1 << " (" << x << "," << y << ")";
}

// A GIF stores its delay in hundredths of a second, so 104 ms becomes 10 and 105 ms becomes 11.
// Its loop extension counts repeats after the first play: two plays are stored as 1, and 65536
// plays as 65535, the largest number its 16 bits hold. One play needs no extension, which the
// decoder reports as -1, while 0 means for ever.
TEST_F(ClipConverter, GifDelayIsRoundedTo10msAndLoopCountsPlays) {
    // delayCs is in hundredths of a second. The warning follows the delay asked for and not the
    // rounded one: 19 ms and 20 ms are both stored as 2, yet only 19 warns.
    struct Case {
        Args options;
        int delayCs, loopCount;
        bool warns;
    } cases[] = {
        {{}, 10, 0, false},  // 100 ms, forever
        {{"--delay", "104"}, 10, 0, false},
        {{"--delay", "105"}, 11, 0, false},
        {{"--delay", "20", "--loop", "1"}, 2, -1, false},  // once: no loop extension
        {{"--delay", "19", "--loop", "2"}, 2, 1, true},
        {{"--delay", "0", "--loop", "65536"}, 0, 65535, true},
        {{"--loop", "0"}, 10, 0, false},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.options) line += a + " ";
        SCOPED_TRACE(line);
        Args args = {"gif", "second.CLI", "-o", "out.gif"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Both sides are truth values, so a warning that appears without cause fails just as a
        // missing one does.
        EXPECT_EQ(r.err.find("warning") != std::string::npos, c.warns) << r.err;
        test::DecodedGif gif = test::decodeGif("out.gif");
        ASSERT_TRUE(gif.ok) << gif.error;
        // The decoder gives one delay for each frame, so this also checks that there are eight
        // frames and that they all have the same delay.
        EXPECT_EQ(gif.delays, std::vector<int>(8, c.delayCs));
        EXPECT_EQ(gif.loopCount, c.loopCount);
    }
}

TEST_F(ClipConverter, SheetIsAnIndexedPngOfEveryFrameInItsCell) {
    // 0 stands for leaving --columns out, which must give one row of 16, the same shape as asking
    // for 16. With 3 and 5 columns the last row is not full, which brings in the spare cells.
    for (int columns : {0, 3, 16, 5}) {
        SCOPED_TRACE("columns " + std::to_string(columns));
        Args args = {"sheet", "mixed.CLI", "second.CLI", "-o", "sheet.png", "--scale", "3"};
        if (columns) args.insert(args.end(), {"--columns", std::to_string(columns)});
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The row count is rounded up: for 5 columns (16 + 4) / 5 = 4 rows, or 20 cells with 4 of
        // them spare. For 3 columns it is 6 rows with 2 spare.
        const int cols = columns ? columns : 16, rows = (16 + cols - 1) / cols;
        test::DecodedPng png = test::decodePng("sheet.png");
        ASSERT_TRUE(png.ok) << png.error;
        // Colour type 3 is a PNG with a palette, and 4 bits a pixel are just enough for 16
        // colours.
        EXPECT_EQ(png.bitDepth, 4);
        EXPECT_EQ(png.colourType, 3);
        // A time stored in the picture would make two runs of the same command differ.
        EXPECT_FALSE(png.hasTime);
        ASSERT_EQ(png.palette.size(), 16u);
        for (size_t c = 0; c < 16; ++c) EXPECT_EQ(png.palette[c], kPaletteRGB[c]);
        // At scale 3 a cell is 48 * 3 = 144 wide and 47 * 3 = 141 high, with no gap between cells.
        ASSERT_EQ(png.width, 144 * cols);
        ASSERT_EQ(png.height, 141 * rows);
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) {
                // The cell number goes row by row. With 5 columns, the pixel (300, 150) lies in
                // row 1, column 2, so k = 7.
                int k = (y / 141) * cols + x / 144;
                // The remainder is taken first and then divided by the scale: for (300, 150) that
                // is 12 / 3 = 4 and 9 / 3 = 3, so the source pixel is (4, 3). A cell past the
                // sixteenth frame must be filled with colour 0.
                int want = k < 16 ? expected(k, x % 144 / 3, y % 141 / 3) : 0;
                ASSERT_EQ(png.indices[static_cast<size_t>(y * png.width + x)], want) << x << "," << y;
            }
    }
}

TEST_F(ClipConverter, SheetDataDescribesEveryFrameAndATagAClip) {
    for (const char* format : {"json-hash", "json-array"}) {
        SCOPED_TRACE(format);
        // The first run has to fail because the tool does not create the output's folder. The same
        // command is repeated once art/ exists, and the end of the loop removes the folder so that
        // the second format starts from the same state.
        ClipRun r = clip({"sheet", "mixed.CLI", "second.CLI", "-o", "art/sheet.png", "--data", "sheet.json", "--format",
                          format, "--columns", "4", "--scale", "2", "--delay", "80", "--names", "{clip} {frame}"});
        ASSERT_EQ(r.status, 1) << "the folder art/ does not exist yet";
        fs::create_directory("art");
        r = clip({"sheet", "mixed.CLI", "second.CLI", "-o", "art/sheet.png", "--data", "sheet.json", "--format", format,
                  "--columns", "4", "--scale", "2", "--delay", "80", "--names", "{clip} {frame}"});
        ASSERT_EQ(r.status, 0) << r.err;
        auto json = nlohmann::json::parse(bytesOf("sheet.json"));
        const bool hash = std::string(format) == "json-hash";
        ASSERT_EQ(json["frames"].size(), 16u);
        for (int k = 0; k < 16; ++k) {
            // {frame} starts again at 1 in each clip, so k = 8 is "second 1" and not "second 9".
            // {clip} is the input's name without its ending.
            std::string name = (k < 8 ? "mixed " : "second ") + std::to_string(k % 8 + 1);
            // The hash form finds a frame by its name, while the array form goes by position and
            // carries the name in a filename field, which is checked separately.
            const auto& f = hash ? json["frames"][name] : json["frames"][static_cast<size_t>(k)];
            if (!hash) {
                EXPECT_EQ(f["filename"], name);
            }
            // With 4 columns and cells of 96x94, k = 6 sits at x = 2 * 96 = 192 and y = 1 * 94 =
            // 94. These are pixels of the enlarged sheet, not of the clip.
            EXPECT_EQ(f["frame"], (nlohmann::json{{"x", k % 4 * 96}, {"y", k / 4 * 94}, {"w", 96}, {"h", 94}}));
            EXPECT_EQ(f["rotated"], false);
            EXPECT_EQ(f["trimmed"], false);
            // Frames are not trimmed, so the sprite's area is the full cell and both sizes are
            // those of the enlarged frame.
            EXPECT_EQ(f["spriteSourceSize"], (nlohmann::json{{"x", 0}, {"y", 0}, {"w", 96}, {"h", 94}}));
            EXPECT_EQ(f["sourceSize"], (nlohmann::json{{"w", 96}, {"h", 94}}));
            EXPECT_EQ(f["duration"], 80);
        }
        if (hash) {
            // In playing order, as engines take a hash's frames.
            auto it = json["frames"].begin();
            EXPECT_EQ(it.key(), "mixed 1");
        }
        const auto& meta = json["meta"];
        EXPECT_EQ(meta["app"], "flimmerk-clip");
        EXPECT_EQ(meta["image"], "sheet.png");
        // 4 columns of 96 make 384, and 4 rows of 94 make 376.
        EXPECT_EQ(meta["size"], (nlohmann::json{{"w", 384}, {"h", 376}}));
        EXPECT_EQ(meta["scale"], "2");
        // Each clip becomes one tag. The ranges count from 0 and include their last frame, so the
        // first clip ends at 7 and the second starts at 8, although the frame names count from 1.
        EXPECT_EQ(meta["frameTags"], (nlohmann::json::parse(R"([{"name":"mixed","from":0,"to":7,"direction":"forward"},
                                             {"name":"second","from":8,"to":15,"direction":"forward"}])")));
        fs::remove_all("art");
    }
}

TEST_F(ClipConverter, FramesAreOnePngEachNumbered1To8) {
    ClipRun r = clip({"frames", "second.CLI", "-o", "walk_{frame}.png", "--scale", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int j = 0; j < 8; ++j) {
        test::DecodedPng png = test::decodePng("walk_" + std::to_string(j + 1) + ".png");
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_EQ(png.bitDepth, 4);
        ASSERT_EQ(png.width, 96);
        ASSERT_EQ(png.height, 94);
        // second.CLI is the only input here, but expected() numbers the frames of the chain, where
        // that clip starts at 8.
        for (int y = 0; y < 94; ++y)
            for (int x = 0; x < 96; ++x)
                ASSERT_EQ(png.indices[static_cast<size_t>(y * 96 + x)], expected(8 + j, x / 2, y / 2));
    }
    // The numbers must run from 1 to 8, so a ninth file would mean that counting or the end of the
    // loop had slipped.
    EXPECT_FALSE(fs::exists("walk_9.png"));
}

// The same facts are checked in the text report and in the JSON one, first for a clip that loads
// and then for a damaged one. After those come a picture given by mistake and a link.
TEST_F(ClipConverter, InfoGivesTheHeaderAndEachFramesSizeAndColours) {
    ClipRun r = clip({"info", "mixed.CLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Signature, segment and offset are printed in hexadecimal, while the length is decimal. The
    // JSON form below has plain numbers, so FD appears there as 253 and 1234 as 0x1234.
    EXPECT_NE(r.out.find("header: signature FD, segment 1234, offset 0000, length 22000\n"), std::string::npos)
        << r.out;
    // The byte counts fit four bit planes of whole bytes for each row plus four bytes in front: 48
    // pixels need 4 * 6 = 24 bytes a row, and 24 * 47 + 4 = 1132. The 50-pixel frame needs 4 * 7 =
    // 28 bytes a row, and 28 * 47 + 4 = 1320.
    EXPECT_NE(r.out.find("frame 1: 48x47, 1132 bytes, colours 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("frame 4: 50x47, 1320 bytes, colours 8\n"), std::string::npos) << r.out;
    ClipRun j = clip({"--json", "info", "mixed.CLI"});
    ASSERT_EQ(j.status, 0) << j.err;
    auto info = nlohmann::json::parse(j.out);
    // The whole file is counted here: 22000 data bytes and the 7 bytes of the header.
    EXPECT_EQ(info["bytes"], 22007);
    EXPECT_EQ(info["header"],
              (nlohmann::json{{"signature", 253}, {"segment", 0x1234}, {"offset", 0}, {"length", 22000}}));
    ASSERT_EQ(info["frames"].size(), 8u);
    // The array counts from 0 but the frame field from 1, so entry 3 describes frame 4.
    EXPECT_EQ(info["frames"][3],
              nlohmann::json::parse(R"({"frame":4,"width":50,"height":47,"bytes":1320,"colours":[8]})"));
    // The key is there for a good clip too, holding null, so a reader can test it without first
    // asking whether it exists.
    EXPECT_TRUE(info["refused"].is_null());

    fs::copy_file(std::string(test::kFixtures) + "/garbage.CLI", "garbage.CLI");
    // A refused clip gives status 1, but standard output must still hold a complete JSON report,
    // since the next lines parse it.
    ClipRun bad = clip({"info", "garbage.CLI", "--json"});
    EXPECT_EQ(bad.status, 1);
    auto refused = nlohmann::json::parse(bad.out);
    EXPECT_EQ(refused["refused"]["message"], "Bad file mode");
    EXPECT_EQ(refused["refused"]["frame"], 3);
    EXPECT_EQ(refused["refused"]["reason"],
              "a frame's block is larger than its 2752-byte frame area (frame 3: 65535x65535)");
    // The report says why, once; standard error names the file in one line.
    for (const Args& args : {Args{"info", "garbage.CLI"}, Args{"info", "garbage.CLI", "--json"}}) {
        ClipRun run = clip(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "flimmerk-clip: garbage.CLI: not a clip the editor loads (it says \"Bad file mode\"); the "
                           "report on standard output gives the reason\n");
        const std::string reason = "larger than its 2752-byte frame area";
        EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
        // The first and the last place where the reason is found are the same, which means that it
        // appears exactly once.
        EXPECT_EQ(run.out.find(reason), run.out.rfind(reason)) << run.out;
    }
    EXPECT_NE(clip({"info", "garbage.CLI"}).out.find("refused: Bad file mode: a frame's block is larger than its "
                                                    "2752-byte frame area (frame 3: 65535x65535)\n"),
              std::string::npos);

    // A picture is named as what it is, with no clip header made of its bytes.
    ASSERT_TRUE(test::writeRgbaPng("BALL.png", 48, 47, std::vector<Rgba>(48 * 47, Rgba{0, 0, 0, 255})));
    for (const Args& args : {Args{"info", "BALL.png"}, Args{"info", "BALL.png", "--json"}}) {
        // The report must not print header fields or frames for a PNG, since its first bytes would
        // be read as numbers that mean nothing. It gives the import command to use, with the
        // output name made from the input's.
        ClipRun run = clip(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.find("signature"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("frame 1"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("flimmerk-clip import BALL.png -o BALL.CLI"), std::string::npos) << run.out;
    }

    // A symlink is followed to the file it names.
    fs::create_symlink("mixed.CLI", "link.CLI");
    ClipRun linked = clip({"info", "link.CLI"});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_NE(linked.out.find("frame 4: 50x47, 1320 bytes, colours 8\n"), std::string::npos) << linked.out;
}

// Both runs of a command write to the same names, so the bytes of the first run are held in memory
// before the second one replaces them. Anything that changes from run to run, such as a time or an
// unordered container's order, would show as a difference.
TEST_F(ClipConverter, OutputIsTheSameByteForByteFromRunToRun) {
    const Args runs[] = {{"gif", "mixed.CLI", "second.CLI", "-o", "out.gif"},
                         {"sheet", "mixed.CLI", "-o", "out.png", "--data", "out.json"}};
    for (const Args& args : runs) {
        ASSERT_EQ(clip(args).status, 0);
        std::string first = bytesOf(args[args.size() - 1]), firstImage = bytesOf(args[4]);
        ASSERT_EQ(clip(args).status, 0);
        EXPECT_EQ(bytesOf(args[args.size() - 1]), first);
        EXPECT_EQ(bytesOf(args[4]), firstImage);
    }
}

// --- round trips through the editor -----------------------------------------------------

TEST_F(ClipConverter, ImportWritesWhatSaveClipWritesFromAFreshEditor) {
    // This checks the functions below the command line: the saved clip is taken apart into eight
    // lists of colour numbers and put together again by clipFileOf. Comparing whole files covers
    // the header and whatever follows the last frame as well as the pixels.
    saveWithTheEditor();
    const std::string file = bytesOf("all.CLI");
    ClipFile saved = readClipFile(Bytes(file.begin(), file.end()));
    // The verdict is checked before the slot is used, because frames can be taken from it only
    // when the clip was accepted.
    ASSERT_EQ(saved.verdict.refusal, ClipRefusal::None);
    std::array<Bytes, kFramesPerClip> frames;
    for (int j = 0; j < kFramesPerClip; ++j) frames[static_cast<size_t>(j)] = frameOf(saved.slot, j).pixels;
    Bytes made = clipFileOf(frames);
    EXPECT_EQ(std::string(made.begin(), made.end()), file);
}

TEST_F(ClipConverter, EveryPictureOfAnEditorsClipImportsBackToItsFile) {
    // Each case makes pictures of all.CLI, imports them, and wants the very same file back. Since
    // the whole file is compared, a wrong scale, a wrong order of cells or a changed colour in
    // either direction shows up. The cases at several scales leave --scale out of the import,
    // except for one, so the size of the picture has to reveal it.
    saveWithTheEditor();
    const std::string original = bytesOf("all.CLI");
    struct Case {
        const char* name;
        Args make, import;
    } cases[] = {
        {"sheet in a row", {"sheet", "all.CLI", "-o", "row.png"}, {"import", "row.png", "-o", "back.CLI"}},
        {"sheet in a grid",
         {"sheet", "all.CLI", "-o", "grid.png", "--columns", "3"},
         {"import", "--columns", "3", "grid.png", "-o", "back.CLI"}},
        {"grid without --columns",
         {"sheet", "all.CLI", "-o", "g2.png", "--columns", "2"},
         {"import", "g2.png", "-o", "back.CLI"}},
        {"frame PNGs",
         {"frames", "all.CLI", "-o", "f{frame}.png"},
         {"import", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png", "f7.png", "f8.png", "-o", "back.CLI"}},
        {"GIF", {"gif", "all.CLI", "-o", "all.gif"}, {"import", "all.gif", "-o", "back.CLI"}},
        // Enlarged art: the scale is found, or given.
        {"sheet at 4x", {"sheet", "all.CLI", "-o", "x4.png", "--scale", "4"}, {"import", "x4.png", "-o", "back.CLI"}},
        {"sheet at 4x, said",
         {"sheet", "all.CLI", "-o", "x4.png", "--scale", "4"},
         {"import", "x4.png", "--scale", "4", "-o", "back.CLI"}},
        {"grid at 2x",
         {"sheet", "all.CLI", "-o", "g3.png", "--scale", "2", "--columns", "3"},
         {"import", "g3.png", "-o", "back.CLI"}},
        {"frame PNGs at 3x",
         {"frames", "all.CLI", "-o", "f{frame}.png", "--scale", "3"},
         {"import", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png", "f7.png", "f8.png", "-o", "back.CLI"}},
        {"GIF at 16x", {"gif", "all.CLI", "-o", "all.gif", "--scale", "16"}, {"import", "all.gif", "-o", "back.CLI"}},
        {"to standard output", {"gif", "all.CLI", "-o", "all.gif"}, {"import", "all.gif", "-o", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipRun made = clip(c.make);
        ASSERT_EQ(made.status, 0) << made.err;
        // With "-o -" the clip arrives on standard output. The case has to end here, because
        // back.CLI still holds the result of the case before, and comparing that would prove
        // nothing about this one.
        if (c.import.back() == "-") {
            ClipRun piped = clip(c.import);
            ASSERT_EQ(piped.status, 0) << piped.err;
            EXPECT_EQ(piped.out, original);
            continue;
        }
        ClipRun back = clip(c.import);
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(bytesOf("back.CLI"), original);
    }
    // The editor loads the last of them: strip cell k shows frame k, whose
    // newest painted pixel is (k, k) in colour k+9.
    std::string script = "key Shift\nwait 100\nkey L\nwait 50\ntype back\nkey Enter\nwait 50\n";
    // For k = 2 the line asks for the pixel at x = 582, y = 23 + 106 + 2 = 131 in colour 11. The
    // cells of the strip are 53 lines apart, and the script looks at the first five of them.
    for (int k = 0; k < 5; ++k)
        script += "expect pixel " + std::to_string(580 + k) + " " + std::to_string(23 + 53 * k + k) + " " +
                  std::to_string((k + 9) % 16) + "\n";
    test::writeFile("load.replay", script);
    std::ostringstream out, err;
    EXPECT_EQ(replayMain({"load.replay"}, out, err), 0) << err.str();
    // And the other way: import, then sheet, gives the same picture.
    ASSERT_EQ(clip({"import", "row.png", "-o", "again.CLI"}).status, 0);
    // row.png is still the one made by the first case, as no later case writes to that name. Equal
    // bytes here show that the import lost nothing the sheet had shown.
    ASSERT_EQ(clip({"sheet", "again.CLI", "-o", "again.png"}).status, 0);
    EXPECT_EQ(bytesOf("again.png"), bytesOf("row.png"));
}

// With --transparent C, colour C is clear in every output (a PNG's tRNS
// entry, the GIF's transparent index with each frame cleared before the
// next), and so are a sheet's padding, border and spare cells; each output
// imports back to the clip with --transparent C.
TEST_F(ClipConverter, TheTransparentColourIsClearInEveryOutputAndImportsBack) {
    saveWithTheEditor();
    const std::string original = bytesOf("all.CLI");
    const int clear = 7;  // the clip's background
    // Frames written without --transparent serve as the reference. Their colour numbers must come
    // back unchanged in each output below, since the option changes what is clear and not which
    // number a pixel has.
    ASSERT_EQ(clip({"frames", "all.CLI", "-o", "plain{frame}.png"}).status, 0);
    std::vector<std::vector<uint8_t>> want;  // each frame's colour numbers
    for (int k = 1; k <= 8; ++k) want.push_back(test::decodePng("plain" + std::to_string(k) + ".png").indices);
    // The whole list of 16 alphas is compared, so it fails both when colour 7 is still opaque and
    // when another colour has become clear. It uses EXPECT because it returns a value, which
    // ASSERT does not allow. The decoded picture is handed back for the caller's own checks.
    auto onlyClearIsClear = [&](const std::string& name) {
        test::DecodedPng png = test::decodePng(name);
        EXPECT_TRUE(png.ok) << name;
        std::vector<uint8_t> alphas(16, 255);
        alphas[clear] = 0;
        EXPECT_EQ(png.alphas, alphas) << name;
        return png;
    };

    ASSERT_EQ(clip({"frames", "all.CLI", "-o", "t{frame}.png", "--transparent", "7"}).status, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(onlyClearIsClear("t" + std::to_string(k + 1) + ".png").indices, want[k]);

    ClipRun r = clip({"sheet", "all.CLI", "-o", "pad.png", "--columns", "3", "--padding", "2", "--border", "3",
                      "--transparent", "7"});
    ASSERT_EQ(r.status, 0) << r.err;
    test::DecodedPng sheet = onlyClearIsClear("pad.png");
    // The width is two borders of 3, three frames of 48 and two gaps of 2: 6 + 144 + 4 = 154. The
    // height is 6 + 3 * 47 + 4 = 151 in the same way.
    ASSERT_EQ(sheet.width, 154);
    ASSERT_EQ(sheet.height, 151);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            // Once the border is taken off, cells repeat every 50 pixels across and 49 down, which
            // is the frame plus its padding. For (60, 60), cx and cy are both 57, so k = 1 + 3 * 1
            // = 4 and the pixel within the frame is (7, 8).
            const int cx = x - 3, cy = y - 3, k = cx / 50 + 3 * (cy / 49);
            // Each condition shuts out one kind of empty space. The remainders leave out the
            // padding, and the tests against 0 leave out the left and top border, where a negative
            // remainder would pass as small. cx < 148 is needed for the right border: cx = 150 has
            // remainder 0 and would look like the start of a fourth column. k < 8 leaves out the
            // ninth cell and what lies below the grid.
            const bool inCell = cx >= 0 && cy >= 0 && cx % 50 < 48 && cy % 49 < 47 && cx < 148 && k < 8;
            const int expect = inCell ? want[static_cast<size_t>(k)][static_cast<size_t>(cy % 49 * 48 + cx % 50)] : clear;
            ASSERT_EQ(sheet.indices[static_cast<size_t>(y * sheet.width + x)], expect) << x << "," << y;
        }

    // A size of 96 allows the 48x47 frame exactly twice its size, so each source pixel is a 2x2
    // block. The thumbnail shows the clip's first frame.
    ASSERT_EQ(clip({"thumbnail", "all.CLI", "th.png", "96", "--transparent", "7"}).status, 0);
    test::DecodedPng thumb = onlyClearIsClear("th.png");
    ASSERT_EQ(thumb.width, 96);
    for (int y = 0; y < 94; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(thumb.indices[static_cast<size_t>(y * 96 + x)], want[0][static_cast<size_t>(y / 2 * 48 + x / 2)]);

    ASSERT_EQ(clip({"gif", "all.CLI", "-o", "t.gif", "--transparent", "7"}).status, 0);
    test::DecodedGif gif = test::decodeGif("t.gif");
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 8u);
    // Disposal 2 restores the background after a frame. Without it, a clear pixel would let the
    // previous frame show through. The decoder marks clear pixels with a value of their own, so
    // they can't be mistaken for colour 7 painted opaquely.
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(gif.transparent[k], clear);
        EXPECT_EQ(gif.disposals[k], 2) << "each frame is disposed to the background, clear";
        for (size_t i = 0; i < want[k].size(); ++i)
            ASSERT_EQ(gif.frames[k][i], want[k][i] == clear ? test::DecodedGif::kClear : want[k][i]) << k << " " << i;
    }

    struct Case {
        const char* name;
        Args make, import;
    } cases[] = {
        {"sheet", {"sheet", "all.CLI", "-o", "row.png"}, {"import", "row.png"}},
        {"frame PNGs",
         {"frames", "all.CLI", "-o", "f{frame}.png"},
         {"import", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png", "f7.png", "f8.png"}},
        {"GIF", {"gif", "all.CLI", "-o", "all.gif"}, {"import", "all.gif"}},
        {"GIF at 3x", {"gif", "all.CLI", "-o", "all3.gif", "--scale", "3"}, {"import", "all3.gif"}},
    };
    // The cases are not const, because the loop completes their arguments: both commands need
    // --transparent 7. The import has to be told as well, or it would meet pixels that are not
    // opaque and refuse them.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Args* args : {&c.make, &c.import}) args->insert(args->end(), {"--transparent", "7"});
        c.import.insert(c.import.end(), {"-o", "back.CLI"});
        ClipRun made = clip(c.make);
        ASSERT_EQ(made.status, 0) << made.err;
        ClipRun back = clip(c.import);
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(bytesOf("back.CLI"), original);
        // The file is removed so that the next case can't pass on the result this one left behind.
        fs::remove("back.CLI");
    }
}

// Every pixel of every frame of a decoded WebP of frames scaled by scale:
// the palette colour colourOf(k, x, y) of its page pixel, clear where that
// is colour clear.
template <class ColourOf>
void expectWebpColours(const test::DecodedWebp& webp, int scale, int clear, ColourOf colourOf) {
    // An ASSERT in this function ends just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. Integer division finds the source pixel:
    // at scale 3, x = 10 belongs to source column 3.
    for (size_t k = 0; k < webp.frames.size(); ++k)
        for (int y = 0; y < webp.height; ++y)
            for (int x = 0; x < webp.width; ++x) {
                const int colour = colourOf(static_cast<int>(k), x / scale, y / scale);
                const Rgba got = webp.frames[k][static_cast<size_t>(y * webp.width + x)];
                // For a clear pixel only the alpha counts, since the colour under it is not seen.
                // A caller that wants no clear colour passes -1, which equals no colour number.
                if (colour == clear)
                    ASSERT_EQ(got[3], 0) << k << ": " << x << "," << y;
                else
                    ASSERT_EQ(got, test::opaqueRgba(colour)) << k << ": " << x << "," << y;
            }
}

// The WebP decodes back through libwebp's own demuxer to every frame's
// palette colours exactly, with the delay to the millisecond and the plays;
// with --transparent C colour C alone is clear.
TEST_F(ClipConverter, WebpIsEveryFrameInItsExactColoursWithTheDelayAndThePlays) {
    // Clearing colour 8 makes the whole fourth frame of mixed.CLI clear, as it has no other
    // colour. Unlike a GIF, a WebP stores the number of plays itself, so 3 stays 3, and 0 again
    // means for ever.
    struct Case {
        Args extra;
        int loop, clear;
    } cases[] = {{{}, 0, -1}, {{"--loop", "3", "--transparent", "8"}, 3, 8}, {{"--transparent", "0"}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clear);
        Args args = {"webp", "mixed.CLI", "second.CLI", "-o", "a.webp", "--scale", "2", "--delay", "70"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        test::DecodedWebp webp = test::decodeWebp("a.webp");
        ASSERT_TRUE(webp.ok) << webp.error;
        EXPECT_EQ(webp.width, 96);
        EXPECT_EQ(webp.height, 94);
        EXPECT_EQ(webp.loopCount, c.loop);
        ASSERT_EQ(webp.frames.size(), 16u);
        // 70 ms is kept to the millisecond, with no rounding to hundredths of a second.
        EXPECT_EQ(webp.durations, std::vector<int>(16, 70));
        ASSERT_NO_FATAL_FAILURE(expectWebpColours(webp, 2, c.clear, expected));
    }
}

// The editor's clip changes one pixel from each frame to the next, which
// the encoder takes with less effort: every frame still decodes back to
// its colours, scaled and with a clear colour too.
TEST_F(ClipConverter, WebpOfFramesThatChangeAPixelIsEveryFrameExactly) {
    saveWithTheEditor();
    const std::string file = bytesOf("all.CLI");
    ClipFile saved = readClipFile(Bytes(file.begin(), file.end()));
    ASSERT_EQ(saved.verdict.refusal, ClipRefusal::None);
    std::vector<IndexedImage> frames;
    // The reference comes from the saved clip itself, read by readClipFile, since no formula in
    // this test describes what the editor drew.
    for (int k = 0; k < 8; ++k) frames.push_back(frameOf(saved.slot, k));
    for (const Args& extra : {Args{}, Args{"--scale", "3", "--transparent", "7"}}) {
        // Scale and clear colour are worked out from whether there are extra options, so they have
        // to be kept in step with the list in the loop's head.
        const int scale = extra.empty() ? 1 : 3, clear = extra.empty() ? -1 : 7;
        SCOPED_TRACE(scale);
        Args args = {"webp", "all.CLI", "-o", "all.webp"};
        args.insert(args.end(), extra.begin(), extra.end());
        ClipRun r = clip(args);
        ASSERT_EQ(r.status, 0) << r.err;
        test::DecodedWebp webp = test::decodeWebp("all.webp");
        ASSERT_TRUE(webp.ok) << webp.error;
        ASSERT_EQ(webp.frames.size(), 8u);
        EXPECT_EQ(webp.width, 48 * scale);
        EXPECT_EQ(webp.height, 47 * scale);
        ASSERT_NO_FATAL_FAILURE(expectWebpColours(webp, scale, clear, [&frames](int k, int x, int y) {
            const IndexedImage& frame = frames[static_cast<size_t>(k)];
            return static_cast<int>(frame.pixels[static_cast<size_t>(y * frame.width + x)]);
        }));
    }
}

// A clip with frames never stored (50x47 blocks) or empty ones (0x0): every
// picture is of the 48x47 the viewer shows and import takes, and imports
// back to the file a fresh editor saves after storing those pictures.
TEST_F(ClipConverter, PicturesOfUntouchedAndEmptyFramesAre48x47AndImportBack) {
    // The width function returns 0 for each frame, so this clip has eight frames with no pixels at
    // all.
    test::writeFile("empty.CLI", clipFile([](int, int, int) { return 0; }, [](int) { return 0; }));
    // shown gives the colour a picture must have at (x, y) of frame j. The fourth frame of mixed
    // is colour 8 in the 48 columns that are kept, and an empty frame is shown as a full picture
    // of colour 0.
    struct Clip {
        const char* name;
        std::function<int(int, int, int)> shown;
    } clips[] = {
        {"mixed", [](int j, int x, int y) { return j == 3 ? 8 : noisy(j, x, y); }},
        {"empty", [](int, int, int) { return 0; }},
    };
    for (const Clip& c : clips) {
        std::array<Bytes, kFramesPerClip> pictures;
        for (int j = 0; j < kFramesPerClip; ++j)
            for (int y = 0; y < 47; ++y)
                for (int x = 0; x < 48; ++x) pictures[static_cast<size_t>(j)].push_back(static_cast<uint8_t>(c.shown(j, x, y)));
        // The clip made from the expected pictures is what the import must give. It is not the
        // input file: blocks that were 50x47 or 0x0 come back as 48x47 ones.
        const Bytes stored = clipFileOf(pictures);
        const std::string in = std::string(c.name) + ".CLI";
        struct Way {
            const char* name;
            Args make, import;
        } ways[] = {
            {"sheet", {"sheet", in, "-o", "row.png"}, {"import", "row.png", "-o", "back.CLI"}},
            {"frame PNGs",
             {"frames", in, "-o", "f{frame}.png"},
             {"import", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png", "f6.png", "f7.png", "f8.png", "-o",
              "back.CLI"}},
            {"GIF", {"gif", in, "-o", "all.gif"}, {"import", "all.gif", "-o", "back.CLI"}},
        };
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(c.name) + " by " + w.name);
            ClipRun made = clip(w.make);
            ASSERT_EQ(made.status, 0) << made.err;
            ClipRun back = clip(w.import);
            ASSERT_EQ(back.status, 0) << back.err;
            EXPECT_EQ(bytesOf("back.CLI"), std::string(stored.begin(), stored.end()));
        }
        // f4.png was left by the "frame PNGs" way above. It is the picture of the frame whose
        // block has another size in both clips: 50 wide in one and 0 in the other.
        test::DecodedPng frame4 = test::decodePng("f4.png");
        ASSERT_TRUE(frame4.ok) << frame4.error;
        EXPECT_EQ(frame4.width, 48);
        EXPECT_EQ(frame4.height, 47);
        EXPECT_EQ(frame4.indices, pictures[3]);
    }
}

TEST_F(ClipConverter, TheEditorLoadsAndPlaysAnImportedClip) {
    // Art from elsewhere: frame j is a solid block of colour j+1 with a white
    // pixel at (j, 0), as RGBA.
    std::vector<Rgba> sheet(384 * 47);
    for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 384; ++x) {
            // Column 98 is in cell 2 at offset 2, so on the top row it is white. Column 99 is at
            // offset 3 and has the cell's own colour, 3. The white mark stands at another place in
            // each frame, so frames that were swapped or moved would show.
            int j = x / 48, c = (x % 48 == j && y == 0) ? 15 : j + 1;
            sheet[static_cast<size_t>(y * 384 + x)] = test::opaqueRgba(c);
        }
    ASSERT_TRUE(test::writeRgbaPng("art.png", 384, 47, sheet));
    ASSERT_EQ(clip({"import", "art.png", "-o", "ART.CLI"}).status, 0);
    std::string script = "key Shift\nwait 100\nkey L\nwait 50\ntype ART\nkey Enter\nwait 50\n";
    // The strip is checked twice for each of its first five frames: at the white mark on the
    // cell's top line, and at a point well inside, 30 lines lower, where the solid colour k + 1
    // must be.
    for (int k = 0; k < 5; ++k) {
        int y = 23 + 53 * k;
        script += "expect pixel " + std::to_string(580 + k) + " " + std::to_string(y) + " 15\n";
        script += "expect pixel 600 " + std::to_string(y + 30) + " " + std::to_string(k + 1) + "\n";
    }
    // Play: frame 1 in the viewer first, frame 2 a step of 100 ms later.
    script +=
        "key A\nwait 50\nexpect pixel 490 200 1\nexpect pixel 480 182 15\nwait 100\nexpect pixel 490 200 2\n"
        "expect pixel 481 182 15\nkey x\nwait 1000\nexpect running\n";
    // During play the white mark is looked for at x = 480 in frame 1 and at x = 481 in frame 2.
    // This shows that the picture really changed to the next frame, as does the colour going from
    // 1 to 2.
    test::writeFile("load.replay", script);
    std::ostringstream out, err;
    EXPECT_EQ(replayMain({"load.replay"}, out, err), 0) << err.str();
}

// --- bad inputs ---------------------------------------------------------------------------

std::vector<Rgba> solidFrame(int colour) {
    return std::vector<Rgba>(48 * 47, test::opaqueRgba(colour));
}

// The input files are all made first, so a row of the table can compare the folder before and
// after its own command and see just what that command did. Most files are good ones with a single
// thing wrong, which ties each message to one cause.
TEST_F(ClipConverter, BadInputsAreStatus1WithAMessageAndNothingWritten) {
    for (const char* f : {"cut.CLI", "stub.CLI", "toolong.CLI", "garbage.CLI"})
        fs::copy_file(std::string(test::kFixtures) + "/" + f, f);
    // A valid sheet of eight solid cells in the colours 0 to 7. The copies below each change one
    // pixel of it, so that pixel alone can be the reason for the refusal.
    std::vector<Rgba> row(384 * 47);
    for (int j = 0; j < 8; ++j)
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 48; ++x) row[static_cast<size_t>(y * 384 + j * 48 + x)] = solidFrame(j)[0];
    auto offPalette = row;
    offPalette[static_cast<size_t>(30 * 384 + 2 * 48 + 12)] = {0x12, 0x34, 0x56, 255};
    auto seeThrough = row;
    // Index 3 of a pixel is its alpha. The pixel is in the eighth cell at (1, 5), so at x = 7 * 48
    // + 1 = 337 in the sheet. The case uses --nearest, which may replace a colour but must not
    // make up for a missing one.
    seeThrough[static_cast<size_t>(5 * 384 + 7 * 48 + 1)][3] = 0;
    ASSERT_TRUE(test::writeRgbaPng("off.png", 384, 47, offPalette));
    ASSERT_TRUE(test::writeRgbaPng("alpha.png", 384, 47, seeThrough));
    ASSERT_TRUE(test::writeRgbaPng("wide.png", 400, 47, std::vector<Rgba>(400 * 47, Rgba{0, 0, 0, 255})));
    ASSERT_TRUE(test::writeRgbaPng("row.png", 384, 47, row));
    for (int j = 0; j < 3; ++j)
        ASSERT_TRUE(test::writeRgbaPng("f" + std::to_string(j) + ".png", 48, 47, solidFrame(j)));
    ASSERT_TRUE(test::writeRgbaPng("f47.png", 47, 47, std::vector<Rgba>(47 * 47, Rgba{0, 0, 0, 255})));
    // The encoder is called directly for this and the other odd GIFs, because the gif subcommand
    // writes eight frames for each clip and cuts them to 48x47.
    std::vector<IndexedImage> seven(7, IndexedImage{48, 47, Bytes(48 * 47, 3)});
    Bytes sevenGif = encodeGif(seven, 10, 0);
    test::writeFile("seven.gif", std::string(sevenGif.begin(), sevenGif.end()));
    Bytes wideGif = encodeGif(std::vector<IndexedImage>(8, IndexedImage{50, 47, Bytes(50 * 47, 3)}), 10, 0);
    test::writeFile("wide.gif", std::string(wideGif.begin(), wideGif.end()));
    test::writeFile("giant.gif", std::string("GIF89a\xff\xff\xff\xff\x00\x00\x00;", 14));
    // A 48x47 screen whose first image claims 5000x5000: refused from its
    // header, before anything of that size is asked for.
    test::writeFile("huge.gif", std::string("GIF89a\x30\x00\x2f\x00\x00\x00\x00"
                                            "\x2c\x00\x00\x00\x00\x88\x13\x88\x13\x00\x04\x02\x10\x01\x00;",
                                            24));
    Bytes nineGif = encodeGif(std::vector<IndexedImage>(9, IndexedImage{48, 47, Bytes(48 * 47, 3)}), 10, 0);
    test::writeFile("nine.gif", std::string(nineGif.begin(), nineGif.end()));
    Bytes goodGif = encodeGif(std::vector<IndexedImage>(8, IndexedImage{48, 47, Bytes(48 * 47, 3)}), 10, 0);
    // The first 120 bytes end within the data of the first image, so the header can be read and
    // the error comes from the image itself.
    test::writeFile("cut.gif", std::string(goodGif.begin(), goodGif.begin() + 120));
    // A row of nine cells whose ninth holds a picture; and 2x art with one
    // pixel that breaks its block.
    std::vector<Rgba> nineCells(432 * 47, solidFrame(0)[0]);
    // x = 400 is past 8 * 48 = 384, so it falls in the ninth cell, 16 pixels in. An empty ninth
    // cell would be of one colour, and this single pixel of colour 4 breaks that.
    nineCells[static_cast<size_t>(10 * 432 + 400)] = solidFrame(4)[0];
    ASSERT_TRUE(test::writeRgbaPng("nine.png", 432, 47, nineCells));
    std::vector<Rgba> doubled(768 * 94, solidFrame(2)[0]);
    // The pixel (7, 9) belongs to the 2x2 block that starts at (6, 8), which is pixel (3, 4) of
    // the art at its own size. With the scale given, the message can point at the block. Without
    // it, no scale fits, and the size of the sheet is reported instead.
    doubled[static_cast<size_t>(9 * 768 + 7)] = solidFrame(3)[0];
    ASSERT_TRUE(test::writeRgbaPng("doubled.png", 768, 94, doubled));
    test::writeFile("notes.txt", "not a picture");
    fs::copy_file("row.png", "BALL.png");
    test::writeFile("walk.gif", std::string(goodGif.begin(), goodGif.end()));
    // The name has a space in it, so the commands suggested by the message must come with quotes
    // to work when pasted into a shell.
    test::writeFile("my ball.webp", std::string("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0", 34));
    // The first 60 bytes keep the PNG signature. The file is therefore taken for a PNG that can't
    // be read, and not for something that is no picture.
    test::writeFile("half.png", bytesOf("row.png").substr(0, 60));
    test::writeFile("keep.gif", "an older file of the output's name");
    // Opening a named pipe for reading waits until someone opens it for writing, which no one does
    // here. The kind of file has to be checked without such a wait, or the test would hang.
    ASSERT_EQ(::mkfifo("pipe.CLI", 0600), 0);
    fs::create_directory("dir.gif");
    fs::create_directory("dir.CLI");
    // A good clip under a .gif name, and below a good picture under a .CLI name. They let a row
    // use one file as both input and output and still pass the check of the output's ending.
    fs::copy_file("second.CLI", "clip.gif");
    fs::copy_file("row.png", "pic.CLI");
    test::writeFile("big.png", "");
    fs::resize_file("big.png", uintmax_t{65} << 20);  // sparse: no disk for it
    // The text in says is matched right after "flimmerk-clip: ", so each message must begin with
    // the name of the file it is about.
    struct Case {
        const char* name;
        Args args;
        const char* says;
    } cases[] = {
        {"missing clip", {"gif", "nothere.CLI", "-o", "out.gif"}, "nothere.CLI: cannot read: No such file"},
        {"a folder as input", {"gif", ".", "-o", "out.gif"}, ".: cannot read"},
        {"a device", {"import", "/dev/zero", "-o", "out.CLI"}, "/dev/zero: cannot read: not a regular file"},
        {"a named pipe with no writer", {"info", "pipe.CLI"}, "pipe.CLI: cannot read: not a regular file"},
        {"a named pipe as a linked clip",
         {"gif", "second.CLI", "pipe.CLI", "-o", "out.gif"},
         "pipe.CLI: cannot read: not a regular file"},
        {"a file too large", {"import", "big.png", "-o", "out.CLI"}, "big.png: larger than 64 MB"},
        {"damaged: cut",
         {"gif", "cut.CLI", "-o", "out.gif"},
         "cut.CLI: not a clip the editor loads (it says \"Bad file mode\"): the file ends before the length its header gives (1000 of 22000 data bytes)"},
        {"damaged: stub",
         {"sheet", "stub.CLI", "-o", "out.png"},
         "stub.CLI: not a clip the editor loads (it says \"Bad file mode\"): the file is shorter than its 7-byte header (3 bytes)"},
        {"damaged: too long",
         {"frames", "toolong.CLI", "-o", "out{frame}.png"},
         "toolong.CLI: not a clip the editor loads (it says \"Bad file mode\"): the length field is above the 22016 bytes of a clip slot (length 22017)"},
        {"damaged linked clip", {"gif", "second.CLI", "garbage.CLI", "-o", "out.gif"}, "garbage.CLI: not a clip the editor loads (it says \"Bad file mode\")"},
        {"damaged: info", {"info", "cut.CLI"}, "cut.CLI: not a clip the editor loads (it says \"Bad file mode\")"},
        {"older output kept", {"gif", "cut.CLI", "-o", "keep.gif"}, "cut.CLI: not a clip the editor loads (it says \"Bad file mode\")"},
        {"no such folder",
         {"gif", "second.CLI", "-o", "nofolder/out.gif"},
         "nofolder/out.gif: cannot write: No such file"},
        {"a folder as output", {"gif", "second.CLI", "-o", "dir.gif"}, "dir.gif: is a folder"},
        {"a folder as import's output", {"import", "row.png", "-o", "dir.CLI"}, "dir.CLI: is a folder"},
        {"a folder as data", {"sheet", "second.CLI", "-o", "out.png", "--data", ".."}, "..: is a folder"},
        {"output is the input", {"gif", "clip.gif", "-o", "clip.gif"}, "clip.gif: is an input"},
        {"output is the input by another name", {"import", "pic.CLI", "-o", "./pic.CLI"}, "./pic.CLI: is an input"},
        {"off-palette pixel",
         {"import", "off.png", "-o", "out.CLI"},
         "off.png: frame 3, pixel (12, 30) (108, 30 in the sheet): colour #123456 is not one of the 16 EGA colours"},
        {"transparent pixel",
         {"import", "alpha.png", "-o", "out.CLI", "--nearest"},
         "alpha.png: frame 8, pixel (1, 5) (337, 5 in the sheet): not opaque (alpha 0)"},
        {"sheet of the wrong size",
         {"import", "wide.png", "-o", "out.CLI"},
         "wide.png: the sheet is 400x47; 8 frames of 48x47 make 384x47"},
        {"sheet not of the columns given",
         {"import", "row.png", "--columns", "3", "-o", "out.CLI"},
         "row.png: the sheet is 384x47; 8 frames of 48x47 make 144x141 for --columns 3"},
        {"three frames",
         {"import", "f0.png", "f1.png", "f2.png", "-o", "out.CLI"},
         "f0.png: import takes one sheet PNG or 8 frame PNGs, not 3 files"},
        {"a frame of the wrong size",
         {"import", "f0.png", "f1.png", "f2.png", "f47.png", "f0.png", "f1.png", "f2.png", "f0.png", "-o", "out.CLI"},
         "f47.png: the frame is 47x47, not 48x47"},
        {"GIF of seven frames", {"import", "seven.gif", "-o", "out.CLI"}, "seven.gif: the GIF has 7 frames, not 8"},
        {"GIF of the wrong size", {"import", "wide.gif", "-o", "out.CLI"}, "wide.gif: the GIF is 50x47, not 48x47"},
        {"GIF with more", {"import", "wide.gif", "f0.png", "-o", "out.CLI"}, "wide.gif: a GIF brings all its frames"},
        {"GIF claiming 65535x65535",
         {"import", "giant.gif", "-o", "out.CLI"},
         "giant.gif: not a readable GIF: a screen of 65535x65535 is larger than the 768x752 this reads"},
        {"GIF image beyond its screen",
         {"import", "huge.gif", "-o", "out.CLI"},
         "huge.gif: not a readable GIF: image 1 is 5000x5000 at (0, 0), beyond the 48x47 screen"},
        {"GIF of nine images",
         {"import", "nine.gif", "-o", "out.CLI"},
         "nine.gif: the GIF has more than 8 frames, and a clip holds 8 (--first N takes the 8 from frame N, --split "
         "writes a clip of every 8 frames)"},
        {"GIF cut in its data", {"import", "cut.gif", "-o", "out.CLI"}, "cut.gif: not a readable GIF: image 1: "},
        {"a ninth cell that holds a picture",
         {"import", "nine.png", "-o", "out.CLI"},
         "nine.png: cell 9 (at 384, 0 in the sheet) is not empty: pixel (400, 10) is colour #AA0000"},
        {"a block of 2x art not of one colour",
         {"import", "doubled.png", "--scale", "2", "-o", "out.CLI"},
         "doubled.png: frame 1, pixel (3, 4) (6, 8 in the sheet): its 2x2 block is not one colour"},
        {"2x art with a broken block, scale not given",
         {"import", "doubled.png", "-o", "out.CLI"},
         "doubled.png: the sheet is 768x94; 8 frames of 48x47 make 384x47"},
        {"not a picture", {"import", "notes.txt", "-o", "out.CLI"}, "notes.txt: neither a PNG nor a GIF"},
        {"a PNG where a clip is expected",
         {"gif", "BALL.png", "-o", "out.gif"},
         "BALL.png: a PNG picture, not a clip; flimmerk-clip import BALL.png -o BALL.CLI makes a clip of it"},
        {"a GIF as a linked clip",
         {"sheet", "second.CLI", "walk.gif", "-o", "out.png"},
         "walk.gif: a GIF picture, not a clip; flimmerk-clip import walk.gif -o walk.CLI makes a clip of it"},
        {"a GIF given to info",
         {"info", "walk.gif"},
         "walk.gif: a GIF picture, not a clip; flimmerk-clip import walk.gif -o walk.CLI makes a clip of it"},
        {"a WebP given to thumbnail",
         {"thumbnail", "my ball.webp", "t.png", "64"},
         "my ball.webp: a WebP picture, not a clip; flimmerk-clip import takes PNG and GIF art, so make a PNG of it "
         "first (dwebp 'my ball.webp' -o 'my ball.png'), then flimmerk-clip import that PNG -o 'my ball.CLI'"},
        {"cut PNG", {"import", "half.png", "-o", "out.CLI"}, "half.png: not a readable PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> before = folder();
        // The list of names can't show that a file was overwritten, so the contents of an older
        // output and of two inputs are kept as well and compared after the run.
        const std::string kept = bytesOf("keep.gif"), input = bytesOf("second.CLI"), rowPng = bytesOf("row.png");
        ClipRun r = clip(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("flimmerk-clip: ") + c.says), std::string::npos) << r.err;
        // One newline means one message on one line. A second report of the same error from
        // another layer would fail here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        EXPECT_EQ(r.err.find("error 0"), std::string::npos) << r.err;
        EXPECT_EQ(folder(), before) << "nothing written, no temporary file left";
        EXPECT_EQ(bytesOf("keep.gif"), kept);
        EXPECT_EQ(bytesOf("second.CLI"), input);
        EXPECT_EQ(bytesOf("row.png"), rowPng);
    }
}

TEST_F(ClipConverter, NearestMapsEveryColourToTheClosestPaletteColour) {
    std::vector<Rgba> row(384 * 47, Rgba{0xAB, 0x02, 0xA9, 255});  // nearly magenta, 5
    row[0] = {0x56, 0x56, 0x50, 255};                              // nearly dark grey, 8
    row[1] = {0xFE, 0xFE, 0xFF, 255};                              // nearly white, 15
    ASSERT_TRUE(test::writeRgbaPng("near.png", 384, 47, row));
    // The same picture is refused without --nearest, which shows that the option makes the
    // difference and that the colours really are off the palette.
    ASSERT_EQ(clip({"import", "near.png", "-o", "out.CLI"}).status, 1);
    ClipRun r = clip({"import", "near.png", "--nearest", "-o", "out.CLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string file = bytesOf("out.CLI");
    ClipFile c = readClipFile(Bytes(file.begin(), file.end()));
    ASSERT_EQ(c.verdict.refusal, ClipRefusal::None);
    Bytes first = frameOf(c.slot, 0).pixels;
    // The first two pixels were set one by one and the third is the filling. Together with the
    // whole of frame 8 below, this shows that each pixel is matched for itself, through to the end
    // of the sheet.
    EXPECT_EQ(first[0], 8);
    EXPECT_EQ(first[1], 15);
    EXPECT_EQ(first[2], 5);
    EXPECT_EQ(frameOf(c.slot, 7).pixels, Bytes(48 * 47, 5));
}

// GIFs as other tools write them: interlaced rows, a local colour table in
// another order, later frames as small rectangles over the earlier ones, a
// transparent index that leaves the pixel below. Written with giflib here.
TEST_F(ClipConverter, GifsOfOtherToolsImportPixelForPixel) {
    // The colour depends on the frame as well as on the place, so a pixel that wrongly keeps an
    // earlier frame's colour is found. Runs of three equal pixels give the GIF's compression
    // something to work on.
    auto colour = [](int j, int x, int y) { return (x / 3 + y * 5 + j * 7) % 16; };
    std::vector<uint8_t> out;
    int error = 0;
    // giflib calls this function with each piece of output, and UserData is the vector given to
    // EGifOpen. It must return the number of bytes taken, because giflib treats any other number
    // as a failed write. The lambda captures nothing, as it has to convert to a plain function
    // pointer.
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* data, int n) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(g->UserData);
        bytes->insert(bytes->end(), data, data + n);
        return n;
    }, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType global[16], reversed[16];
    for (int c = 0; c < 16; ++c) {
        global[c] = {kPaletteRGB[c][0], kPaletteRGB[c][1], kPaletteRGB[c][2]};
        // In the second table colour c has the index 15 - c. A reader that used the global table
        // for a frame with a local one would get each colour wrong.
        reversed[15 - c] = global[c];
    }
    ColorMapObject* globalMap = GifMakeMapObject(16, global);
    ColorMapObject* localMap = GifMakeMapObject(16, reversed);
    // The graphics extensions written below belong to the GIF89a format. The version has to be set
    // before the screen description, as that call writes the file's header.
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, 48, 47, 4, 0, globalMap), GIF_OK);
    // shown is built along with the file and holds what a viewer would see after each frame.
    std::vector<std::vector<int>> shown(8, std::vector<int>(48 * 47));
    for (int j = 0; j < 8; ++j) {
        // Frame 1 whole and interlaced; later ones a rectangle from (j, j),
        // in the reversed local table, with index 15 - 0 = colour 0 clear.
        const int left = j == 0 ? 0 : j, top = j == 0 ? 0 : j, w = 48 - left, h = 47 - top;
        const bool local = j > 0;
        // DISPOSE_DO_NOT leaves a frame in place, so the next one is drawn over it. In the
        // reversed table the clear index 15 is colour 0.
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, 10, local ? 15 : NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // A graphics control extension applies to the image that follows it, so it has to be
        // written before the image description.
        ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
        ASSERT_EQ(EGifPutImageDesc(gif, left, top, w, h, j == 0, local ? localMap : nullptr), GIF_OK);
        // A later frame starts as a copy of the one before, and the loop below changes just the
        // pixels that its rectangle really paints.
        if (j > 0) shown[static_cast<size_t>(j)] = shown[static_cast<size_t>(j - 1)];
        std::vector<int> rows;
        // An interlaced GIF sends its rows in four passes: 0, 8, 16 and so on, then 4, 12, then 2,
        // 6, then the odd rows. giflib marks the image as interlaced but writes lines as they
        // come, so this code has to supply them in that order.
        static constexpr int kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        if (j == 0) {
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kFirst[pass]; y < h; y += kStep[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < h; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            std::vector<GifPixelType> line(static_cast<size_t>(w));
            for (int x = 0; x < w; ++x) {
                const int c = colour(j, left + x, top + y);
                line[static_cast<size_t>(x)] = static_cast<GifPixelType>(local ? 15 - c : c);
                // A clear pixel leaves the earlier frame's colour standing. In the second frame
                // the colour at (12, 1) works out as (4 + 5 + 7) % 16 = 0, so that place keeps the
                // 9 it had in the first.
                if (!(local && c == 0)) shown[static_cast<size_t>(j)][static_cast<size_t>((top + y) * 48 + left + x)] = c;
            }
            ASSERT_EQ(EGifPutLine(gif, line.data(), w), GIF_OK);
        }
    }
    // Closing writes the end of the file, so the vector is complete only after this call. The two
    // colour maps were made here and are freed here.
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(globalMap);
    GifFreeMapObject(localMap);
    test::writeFile("other.gif", std::string(out.begin(), out.end()));

    ClipRun r = clip({"import", "other.gif", "-o", "other.CLI"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = bytesOf("other.CLI");
    ClipFile imported = readClipFile(Bytes(file.begin(), file.end()));
    ASSERT_EQ(imported.verdict.refusal, ClipRefusal::None);
    for (int j = 0; j < 8; ++j) {
        IndexedImage f = frameOf(imported.slot, j);
        ASSERT_EQ(f.width, 48);
        // ASSERT stops at the first wrong pixel, and p is turned back into column and row for the
        // message.
        for (int p = 0; p < 48 * 47; ++p)
            ASSERT_EQ(f.pixels[static_cast<size_t>(p)], shown[static_cast<size_t>(j)][static_cast<size_t>(p)])
                << "frame " << j + 1 << " (" << p % 48 << ", " << p / 48 << ")";
    }
}

// The program itself, as a script starts it: other tools accept what it writes.
TEST_F(ClipConverter, GifsicleAndPngcheckAcceptTheOutputs) {
    // Unlike the other tests, which call the tool through clip(), this one starts the built
    // program through a shell. gifsicle and pngcheck have to be installed, since a command that is
    // not found also gives a status other than 0.
    const std::string program = test::kClipProgram;
    ASSERT_EQ(std::system((program + " gif mixed.CLI second.CLI -o out.gif --scale 3 >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((program + " sheet mixed.CLI -o out.png --columns 4 >/dev/null").c_str()), 0);
    // The quotes keep the shell from touching the braces, so the program receives {frame} as
    // written.
    ASSERT_EQ(std::system((program + " frames mixed.CLI -o 'f_{frame}.png' >/dev/null").c_str()), 0);
    // What the checker says goes into a file, which is searched below and printed when the command
    // fails.
    EXPECT_EQ(std::system("gifsicle --info out.gif > gifsicle.txt 2>&1"), 0) << bytesOf("gifsicle.txt");
    std::string info = bytesOf("gifsicle.txt");
    // Two clips of eight frames. The lines after it ask for a single global table of 16 colours
    // and no local one, as the test with giflib does.
    EXPECT_NE(info.find("16 images"), std::string::npos) << info;
    EXPECT_NE(info.find("global color table [16]"), std::string::npos) << info;
    EXPECT_EQ(info.find("local color table"), std::string::npos) << info;
    EXPECT_EQ(std::system("pngcheck -q out.png f_1.png f_8.png > pngcheck.txt 2>&1"), 0) << bytesOf("pngcheck.txt");
    // With a clear colour: the GIF's transparent index and disposal, the PNG's tRNS.
    ASSERT_EQ(std::system((program + " gif mixed.CLI -o clear.gif --transparent 5 >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((program + " sheet mixed.CLI -o clear.png --transparent 5 --border 2 >/dev/null").c_str()), 0);
    EXPECT_EQ(std::system("gifsicle --info clear.gif > gifsicle.txt 2>&1"), 0) << bytesOf("gifsicle.txt");
    info = bytesOf("gifsicle.txt");
    EXPECT_NE(info.find("transparent 5"), std::string::npos) << info;
    EXPECT_NE(info.find("disposal background"), std::string::npos) << info;
    // The -v form lists the chunks of the PNG, which is needed to see that tRNS, the one holding
    // the clear colour, is there.
    EXPECT_EQ(std::system("pngcheck -v clear.png > pngcheck.txt 2>&1"), 0) << bytesOf("pngcheck.txt");
    EXPECT_NE(bytesOf("pngcheck.txt").find("chunk tRNS"), std::string::npos) << bytesOf("pngcheck.txt");
    EXPECT_EQ(std::system((program + " info mixed.CLI >/dev/null").c_str()), 0);
    EXPECT_EQ(WEXITSTATUS(std::system((program + " info nothere.CLI 2>/dev/null").c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system((program + " gif 2>/dev/null").c_str())), 2);
}

}  // namespace
}  // namespace flim
