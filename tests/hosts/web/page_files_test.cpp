// What the page lets into the work folder: the clip checks and the names it
// gives what it brings in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/clip.h"
#include "hosts/web/page_files.h"
#include "platform/cp437.h"
#include "platform/short_names.h"

namespace flim {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes savedClip() {
    std::array<std::vector<uint8_t>, kFramesPerClip> frames;
    for (auto& f : frames) f.assign(kViewerWidth * kViewerHeight, 4);
    return clipFileOf(frames);
}

TEST(PageFiles, BroughtInFilesAreJudgedByTheClipCodec) {
    Bytes clip = savedClip();
    Bytes padded = clip;  // what a transfer that pads to blocks leaves
    padded.resize(kLargestClipFile, 0x1A);
    Bytes tooLong = padded;
    tooLong.push_back(0);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(kClipFileBytes);
    Bytes shortData(clip.begin(), clip.begin() + 1000);
    Bytes wideFrame = clip;
    wideFrame[kMemoryImageHeader + frameOffset(2)] = 61;  // frame 3's block width
    Bytes header = {0xFD, 0, 0};

    struct Case {
        const char* what;
        Bytes bytes;
        BroughtIn verdict;
        const char* reason;
    };
    const Case cases[] = {
        {"a saved clip", clip, BroughtIn::Clip, ""},
        {"a clip padded to the largest file", padded, BroughtIn::Clip, ""},
        {"an empty file", {}, BroughtIn::Empty, "the file is empty"},
        {"one byte too long", tooLong, BroughtIn::TooLarge, "it is 22024 bytes, more than the 22023 a clip can be"},
        {"a picture renamed", png, BroughtIn::NotAClip, "it is no clip: a clip file starts otherwise"},
        {"a clip cut short", shortData, BroughtIn::Damaged,
         "the clip is damaged: the file ends before the length its header gives (993 of 22000 data bytes)"},
        {"a frame too wide", wideFrame, BroughtIn::Damaged,
         "the clip is damaged: a frame is larger than the 60x115 pixels a strip cell can show (frame 3: 61x47)"},
        {"only a header's start", header, BroughtIn::Damaged,
         "the clip is damaged: the file is shorter than its 7-byte header (3 bytes)"},
    };
    for (const Case& c : cases) {
        ClipCheck check = checkBroughtIn(c.bytes.size(), c.bytes);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        EXPECT_EQ(check.reason, c.reason) << c.what;
    }
}

TEST(PageFiles, AHugeFileIsRefusedFromItsSizeAlone) {
    Bytes head = savedClip();
    ClipCheck check = checkBroughtIn(uint64_t{200} << 20, head);
    EXPECT_EQ(check.verdict, BroughtIn::TooLarge);
    EXPECT_EQ(check.reason, "it is 209715200 bytes, more than the 22023 a clip can be");
}

TEST(PageFiles, BroughtInNamesAreOnesTheEditorCanType) {
    struct Case {
        const char* given;
        int variant;
        NameTrouble trouble;
        const char* name;
    };
    const Case cases[] = {
        {"WEB.CLI", 0, NameTrouble::None, "WEB.CLI"},
        {"web.cli", 0, NameTrouble::None, "WEB.CLI"},
        {"Kätzchen.CLI", 0, NameTrouble::None, "KÄTZCHEN.CLI"},
        {"çüéåæöñ.Cli", 0, NameTrouble::None, "ÇÜÉÅÆÖÑ.CLI"},
        // Letters without a capital in the code page keep their case.
        {"âme.CLI", 0, NameTrouble::None, "âME.CLI"},
        // Any other name gets the short name the file services give it: its
        // letters that the editor can type, "~" and a number.
        {"Kätzchen2.CLI", 0, NameTrouble::TooLong, "KÄTZCH~1.CLI"},
        {"WEB (1).CLI", 0, NameTrouble::Forbidden, "WEB(1)~1.CLI"},
        {"a.b.CLI", 0, NameTrouble::Forbidden, "AB~1.CLI"},
        {"x*?.CLI", 0, NameTrouble::Forbidden, "X__~1.CLI"},
        {"■.CLI", 0, NameTrouble::Forbidden, "_~1.CLI"},
        {"Łódź.CLI", 0, NameTrouble::NotInCodePage, "óD~1.CLI"},
        {"a\xCC\x88.CLI", 0, NameTrouble::NotInCodePage, "A~1.CLI"},  // a and a combining diaeresis
        {"日本語.cli", 0, NameTrouble::NotInCodePage, "CLIP~1.CLI"},
        {"🎞.CLI", 0, NameTrouble::NotInCodePage, "CLIP~1.CLI"},
        {".CLI", 0, NameTrouble::NoName, "CLIP~1.CLI"},
        {"walk.png", 0, NameTrouble::NotClipExtension, "WALK.CLI"},
        {"walk", 0, NameTrouble::NotClipExtension, "WALK.CLI"},
        // The first trouble of the name is the one told, the extension last.
        {"Łódź und mehr.png", 0, NameTrouble::NotInCodePage, "óDUNDM~1.CLI"},
        // Other names for when the first is taken.
        {"Kätzchen-groß.CLI", 1, NameTrouble::TooLong, "KÄTZCH~2.CLI"},
        {"WEB.CLI", 2, NameTrouble::None, "WEB~2.CLI"},
        {"LONGNAMES.CLI", 12, NameTrouble::TooLong, "LONGN~13.CLI"},
    };
    for (const Case& c : cases) {
        BroughtInName got = nameForBroughtIn(c.given, c.variant);
        EXPECT_EQ(got.trouble, c.trouble) << c.given << " variant " << c.variant;
        EXPECT_EQ(got.name, c.name) << c.given << " variant " << c.variant;
    }
}

// A clip brought in under the proposal is the file the editor would have
// reached by the same name had it been left under its own.
TEST(PageFiles, TheProposalIsTheAliasTheFileServicesGive) {
    for (const char* given : {"hero_walk_cycle.cli", "walk cycle.CLI", "日本語.cli", "Łódź und mehr.cli", "a+b.cli"}) {
        std::vector<std::string> alias = dosNamesIn({given});
        EXPECT_EQ(nameForBroughtIn(given).name, cp437ToUtf8(alias[0])) << given;
    }
}

}  // namespace
}  // namespace flim
