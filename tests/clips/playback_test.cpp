// Play Clip and Frame Delay: which frame the viewer shows at each moment of
// virtual time (every frame of every slot is told apart by its pixels), when
// a key or the right button stops the loop, what the viewer looks like
// afterwards, and how a typed delay becomes idle steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "clips/playback.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim::playback_test {
namespace {

using test::Page;
using test::samePage;

// The editor as start-up leaves it at virtual time 0; the script's lines
// happen while the procedures called on it wait.
using Editing = test::EditorAfterStartUp;

// Frame j of slot s: colour s+1 all over but for the bottom right pixel,
// which is 8+j.
int slotColour(int s) { return s + 1; }
int frameColour(int j) { return 8 + j; }

void fillSlots(Editor& e) {
    for (int s = 0; s < 6; ++s)
        for (int j = 0; j < 8; ++j) {
            std::vector<uint8_t> b = test::encodeBlock(
                48, 47, [&](int x, int y) { return x == 47 && y == 46 ? frameColour(j) : slotColour(s); });
            FrameArea f = frameAreaOf(e, s, j);
            std::copy(b.begin(), b.end(), f.buffer.begin() + static_cast<long>(2 * f.startWord));
        }
}

// A picture in the viewer to be put back after playback.
void paintViewer(Editing& ed) {
    for (int y = 182; y <= 228; ++y)
        for (int x = 480; x <= 527; ++x) ed.rig.pc.drawPixels()[y * kScreenWidth + x] = static_cast<uint8_t>((x + 2 * y) % 16);
}

struct Event {
    int at;
    std::string line;
};

struct Stop {
    const char* name;
    int linkCount;
    std::vector<Event> events;
    int lastFrame;  // the last frame shown, counted from 0 over the whole run
};

// With the default delay frame m (counted over the run) is on view from
// 100m to 100m+100 ms; the poll after it comes at its end.
TEST(PlayClip, ShowsTheChainInSlotOrderUntilAStopAtTheEndOfAClip) {
    const std::vector<Stop> rows = {
        {"one clip, key while frame 3 shows", 1, {{250, "key x"}}, 7},
        {"one clip, key in the second round", 1, {{1150, "key x"}}, 15},
        {"three clips, key while slot 1 shows frame 3", 3, {{1050, "key x"}}, 15},
        {"three clips, key in slot 2 of the second round", 3, {{4350, "key x"}}, 47},
        {"key during the last frame of a clip", 3, {{750, "key Space"}}, 7},
        {"six clips play in slot order", 6, {{4050, "key Enter"}}, 47},
        {"right button held over a poll", 3, {{1050, "down right"}, {1150, "up right"}}, 15},
        {"right click between two polls is not seen", 2,
         {{1020, "down right"}, {1080, "up right"}, {2450, "key x"}}, 31},
        {"left button is ignored", 1, {{150, "down left"}, {350, "up left"}, {850, "key x"}}, 15},
        {"an extended key stops it too", 2, {{50, "key Left"}}, 7},
    };
    for (const Stop& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Event> lines = row.events;
        int end = 100 * (row.lastFrame + 1);
        for (int m = 0; m <= row.lastFrame; ++m) {
            int s = m / 8 % row.linkCount, j = m % 8;
            int at = 100 * m + 50;
            lines.push_back({at, "expect pixel 480 182 " + std::to_string(slotColour(s))});
            lines.push_back({at, "expect pixel 527 228 " + std::to_string(frameColour(j))});
            lines.push_back({at, "expect var visiblePage " + std::to_string(m % 2 == 0 ? 1 : 0)});
            lines.push_back({at, "expect var pointerLevel -1"});
        }
        // Just before the end the last frame still shows; after it the viewer
        // is back, whatever the next frame would have been.
        lines.push_back({end - 1, "expect pixel 527 228 " + std::to_string(frameColour(row.lastFrame % 8))});
        std::stable_sort(lines.begin(), lines.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
        std::string script;
        int now = 0;
        for (const Event& l : lines) {
            if (l.at > now) script += "wait " + std::to_string(l.at - now) + "\n", now = l.at;
            script += l.line + "\n";
        }
        Editing ed(script);
        fillSlots(ed.e());
        paintViewer(ed);
        ed.e().vars.linkCount = static_cast<float>(row.linkCount);
        ed.e().vars.stopPlayback = 1;  // as the last playback left it
        Page before = ed.page(0);
        playClip(ed.e());
        EXPECT_EQ(ed.rig.pc.nowMs(), end) << "playback ends after the last frame's idle steps";
        EXPECT_FALSE(ed.rig.pc.keyWaiting()) << "the key that stopped playback is used up";
        EXPECT_TRUE(samePage(ed.page(0), before)) << "the viewer shows what it showed before";
        EXPECT_EQ(ed.rig.pc.visiblePage(), 0);
        EXPECT_EQ(ed.rig.pc.activePage(), 0);
        EXPECT_EQ(ed.e().vars.visiblePage, 0);
        EXPECT_EQ(ed.e().vars.activePage, 0);
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
        EXPECT_EQ(ed.e().vars.stopPlayback, 1);
        EXPECT_TRUE(ed.scriptHeld());
    }
}

// Start-up's frames are 50x47 blocks of colour 8: they cover the viewer's
// black outline column 528 and the white 529 beside it, which the viewer
// backup (48 columns) does not bring back.
TEST(PlayClip, UntouchedFramesLeaveAGreyBandBesideTheViewer) {
    Editing ed("wait 50\nkey x\n");
    Page want = ed.page(0);
    for (int y = 182; y <= 228; ++y) want[y * kScreenWidth + 528] = want[y * kScreenWidth + 529] = 8;
    ASSERT_EQ(+ed.page(0)[200 * kScreenWidth + 528], 0);
    ASSERT_EQ(+ed.page(0)[200 * kScreenWidth + 529], 15);
    playClip(ed.e());
    EXPECT_TRUE(samePage(ed.page(0), want));
    EXPECT_EQ(ed.rig.pc.nowMs(), 800);
}

TEST(PlayClip, KeyThatStopsPlaybackDoesNotReachTheCommandLoop) {
    test::EditorRun run(
        "key Shift\nwait 100\nkey A\nwait 300\n"
        "expect var pointerLevel -1\n"  // playing
        "key L\nwait 2000\n");
    EXPECT_TRUE(run.rig.scriptHeld());
    EXPECT_TRUE(run.rig.pc.toneLog().empty()) << "Load Clip's field would have rung the bell";
    EXPECT_EQ(run.rig.pc.pointerLevel(), 0);
    EXPECT_EQ(+run.rig.visiblePixel(480, 182), 7);
    EXPECT_EQ(+run.rig.visiblePixel(0, 0), 0) << "no LOAD: prompt";
}

// --- the delay ---------------------------------------------------------------------------------

TEST(IdleSteps, WholePartOfTheDelayAndEveryCountEnds) {
    struct Row {
        float delay;
        int64_t steps;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {100, 100},
        {2.5f, 2},
        {1.99f, 1},
        {1, 1},
        {0.99f, 0},
        {0, 0},
        {-5, 0},
        {-inf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {16777216.0f, 16777216},
        {16777218.0f, 9999},
        {2e7f, 9999},
        {std::numeric_limits<float>::max(), 9999},
        {inf, 9999},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.delay);
        EXPECT_EQ(idleSteps(r.delay), r.steps);
    }
}

// One idle step is one millisecond: a pass of the 8 frames of a clip.
TEST(PlayClip, EachFrameStaysUpForItsIdleSteps) {
    struct Row {
        float delay;
        double passMs;
    };
    for (Row r : {Row{2.5f, 16}, Row{100, 800}, Row{3.99f, 24}, Row{2e7f, 8 * 9999}, Row{9e30f, 8 * 9999}}) {
        SCOPED_TRACE(r.delay);
        Editing ed;
        ed.e().vars.frameDelay = r.delay;
        ed.rig.pc.keyPressed({'x', 0});
        playClip(ed.e());
        EXPECT_EQ(ed.rig.pc.nowMs(), r.passMs);
    }
    for (float d : {-5.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(d);
        Editing ed;
        ed.e().vars.frameDelay = d;
        ed.rig.pc.keyPressed({'x', 0});
        playClip(ed.e());
        EXPECT_LE(ed.rig.pc.nowMs(), 8) << "no idle steps, only the polls";
    }
}

// Expect lines for a text of the text grid: white glyphs on black.
std::string textExpectations(int row, int column, const std::string& text) {
    std::ostringstream s;
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                s << "expect pixel " << 8 * (column - 1 + static_cast<int>(i)) + c << " " << 8 * (row - 1) + r << " "
                  << (test::glyphPixel(static_cast<uint8_t>(text[i]), c, r) ? 15 : 0) << "\n";
    return s.str();
}

TEST(FrameDelay, TypedNumberBecomesTheDelayAndZeroKeepsIt) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* keys;
        float delay;
    };
    const Row rows[] = {
        {"type 50\nkey Enter", 50},
        {"type -3\nkey Enter", -3},
        {"type 1e3\nkey Enter", 1000},
        {"type 2.5\nkey Enter", 2.5f},
        {"key Space\ntype 7\nkey Enter", 7},
        {"type +8\nkey Enter", 8},
        {"type .5\nkey Enter", 0.5f},
        {"type 5x\nkey Enter", 5},
        {"type 1e-9\nkey Enter", 1e-9f},
        {"type 2e7\nkey Enter", 2e7f},
        {"type 9e99\nkey Enter", inf},
        {"type 0\nkey Enter", 100},
        {"type -0\nkey Enter", 100},
        {"type abc\nkey Enter", 100},
        {"type e5\nkey Enter", 100},
        {"key Enter", 100},
        {"type 50\nkey Esc", 100},
        {"key Esc", 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys);
        Editing ed(std::string("wait 10\n") + textExpectations(1, 1, "Enter Delay:") + r.keys + "\n");
        EXPECT_EQ(ed.e().vars.frameDelay, 100);
        setFrameDelay(ed.e());
        EXPECT_EQ(ed.e().vars.frameDelay, r.delay);
        EXPECT_TRUE(ed.scriptHeld()) << "the prompt stands at row 1 while the field waits";
        for (int y = 0; y <= 8; ++y)
            for (int x = 0; x <= 200; ++x) ASSERT_EQ(+ed.rig.pixel(0, x, y), 0) << "prompt left at " << x << "," << y;
        EXPECT_EQ(ed.rig.pc.pointerLevel(), 0);
    }
}

}  // namespace
}  // namespace flim::playback_test
