// Undo and redo in the whole editor, and the recovery copy at its ending.
// The script host stands in for a host with the history keys: a script line
// "undo" or "redo" presses Ctrl+Z or Ctrl+Y at that moment, "snap NAME"
// keeps everything undo promises to restore (the page shown between
// commands, the clip store, the shared variables), "scribble" fills the
// other page with noise, "close" closes the window and "fail" makes the
// machine fail as a fatal error would.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/flimmerk.h"
#include "editor/recovery.h"
#include "editor/undo.h"
#include "formats/clip.h"
#include "platform/errors.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"

namespace flim::undo_test {
namespace {

struct Snapshot {
    test::Page page0;
    std::vector<uint8_t> copyBuffer;
    std::vector<std::vector<uint8_t>> slots;
    std::vector<std::pair<std::string, double>> vars;
};

// Everything but the pointer and the buttons of the last poll, and how the
// last entry and the last playback ended.
std::vector<std::pair<std::string, double>> pictureVars(const Editor& e) {
    std::vector<std::pair<std::string, double>> all = sharedVariables(e), kept;
    for (auto& [name, value] : all)
        if (name != "pointerX" && name != "pointerY" && name != "leftDown" && name != "rightDown" &&
            name != "entryCancelled" && name != "stopPlayback")
            kept.push_back({name, value});
    return kept;
}

::testing::AssertionResult same(const Snapshot& seen, const Snapshot& want) {
    if (auto r = test::samePage(seen.page0, want.page0); !r) return r << " (page 0)";
    if (seen.copyBuffer != want.copyBuffer) return ::testing::AssertionFailure() << "the copy buffer differs";
    for (size_t s = 0; s < seen.slots.size(); ++s)
        if (seen.slots[s] != want.slots[s]) return ::testing::AssertionFailure() << "clip slot " << s << " differs";
    for (size_t i = 0; i < seen.vars.size(); ++i)
        if (seen.vars[i] != want.vars[i])
            return ::testing::AssertionFailure() << seen.vars[i].first << " is " << seen.vars[i].second << ", wanted "
                                                 << want.vars[i].second;
    return ::testing::AssertionSuccess();
}

enum class Mark : uint8_t { Undo, Redo, Snap, Scribble, Close, Fail };
struct Marker {
    double at;
    Mark mark;
    std::string name;
};

// The markers become lines that do nothing ("expect running" at the same
// moment); the host acts on them when time reaches them.
std::string takeMarkers(const std::string& source, std::vector<std::pair<int, Marker>>& found) {
    std::istringstream in(source);
    std::string out, line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string word, name;
        words >> word >> name;
        const std::map<std::string, Mark> marks = {
            {"undo", Mark::Undo},   {"redo", Mark::Redo},  {"snap", Mark::Snap},
            {"scribble", Mark::Scribble}, {"close", Mark::Close}, {"fail", Mark::Fail}};
        if (auto m = marks.find(word); m != marks.end()) {
            found.push_back({number, {0, m->second, name}});
            line = "expect running";
        }
        out += line + "\n";
    }
    return out;
}

struct MarkedScript {
    Script script;
    std::vector<Marker> markers;
};

MarkedScript markScript(const std::string& source) {
    std::vector<std::pair<int, Marker>> found;
    MarkedScript m{parseScript(takeMarkers(source, found)), {}};
    for (auto& [number, marker] : found)
        for (const ScriptLine& l : m.script.lines)
            if (l.number == number) m.markers.push_back({l.at, marker.mark, marker.name});
    return m;
}

class MarkedHost : public ScriptHost {
public:
    MarkedHost(MarkedScript m, std::ostream& console, std::ostream& errors)
        : ScriptHost(std::move(m.script), {}, console, errors), markers_(std::move(m.markers)) {}
    Editor* editor = nullptr;
    std::map<std::string, Snapshot> snaps;
    // With keepShown, every new picture a window would show at a wait.
    bool keepShown = false;
    std::vector<size_t> shown;
    // Scribbles made while a command had either page switched to page 1.
    int scribblesInsideCommands = 0;

    void waitUntil(Machine& pc, double deadlineMs) override {
        if (keepShown && pc.pictureVersion() != shownVersion_) {
            shownVersion_ = pc.pictureVersion();
            const uint8_t* page = pc.pagePixels(pc.visiblePage());
            shown.push_back(std::hash<std::string_view>{}({reinterpret_cast<const char*>(page), static_cast<size_t>(kPagePixels)}));
        }
        if (next_ < markers_.size() && markers_[next_].at <= deadlineMs) {
            const Marker& m = markers_[next_];
            ScriptHost::waitUntil(pc, m.at);
            if (nowMs() < m.at) return;  // input came first
            ++next_;
            act(pc, m);
            return;
        }
        ScriptHost::waitUntil(pc, deadlineMs);
    }

private:
    void act(Machine& pc, const Marker& m) {
        switch (m.mark) {
        case Mark::Undo: pc.link.historyKey(HistoryStep::Undo); break;
        case Mark::Redo: pc.link.historyKey(HistoryStep::Redo); break;
        case Mark::Snap: {
            Snapshot& s = snaps[m.name];
            // The readout under the grid shows the pointer, which undo leaves where it is.
            s.page0 = test::pageOf(pc, 0);
            test::fillRect(s.page0, 464, 304, 567, 311, 0);
            s.copyBuffer = editor->store.copyBuffer.bytes;
            s.slots.clear();
            for (auto& slot : editor->store.slots) s.slots.push_back(slot.bytes);
            s.vars = pictureVars(*editor);
            break;
        }
        case Mark::Scribble: {
            if (pc.activePage() != 0 || pc.visiblePage() != 0) ++scribblesInsideCommands;
            uint8_t* page = pc.restorePixels(1);
            for (size_t i = 0; i < static_cast<size_t>(kPagePixels); ++i) page[i] = static_cast<uint8_t>((i * 2654435761u >> 13) % 16);
            break;
        }
        case Mark::Close: throw ProgramEnd{0};
        case Mark::Fail: throw FatalError{DosFailure::IllegalFunctionCall};
        }
    }

    std::vector<Marker> markers_;
    size_t next_ = 0;
    uint64_t shownVersion_ = ~uint64_t{0};
};

// The whole editor on a marked script in a fresh folder with the logo.
struct MarkedRun {
    explicit MarkedRun(const std::string& script, const std::function<void()>& prepare = {}, bool keepShown = false)
        : host(markScript("key Shift\nwait 20\n" + script), console, errors), pc(host, {}), e(pc) {
        dir.addLogo();
        if (prepare) prepare();
        host.editor = &e;
        host.keepShown = keepShown;
        host.attach(pc, [this] { return sharedVariables(e); });
        try {
            exitStatus = runFlimmerk(e);
        } catch (const MachineStopped&) {
        }
    }
    const Snapshot& snap(const std::string& name) {
        EXPECT_TRUE(host.snaps.count(name)) << "no snap " << name;
        return host.snaps[name];
    }
    test::WorkDir dir;
    std::ostringstream console, errors;
    MarkedHost host;
    Machine pc;
    Editor e;
    std::optional<int> exitStatus;
};

// --- scripts -----------------------------------------------------------------------------------

std::string at(int x, int y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 10\n"; }
std::string click(const char* button, int x, int y) {
    return "click " + std::string(button) + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}
// A drag over three cells of the grid with the button held, from where the
// pointer is; and the same after going there. The way there changes the
// readout before the step begins.
std::string strokeFrom(const char* button, int x, int y) {
    std::string b = button;
    return "down " + b + "\nwait 10\n" + at(x + 16, y + 6) + at(x + 32, y + 12) + "up " + b + "\nwait 20\n";
}
std::string stroke(const char* button, int x, int y) { return at(x, y) + strokeFrom(button, x, y); }
// The command panel's buttons.
const std::string kLoad = at(100, 320), kSave = at(100, 340), kCopy = at(330, 320), kPickUp = at(470, 320),
                  kDelay = at(220, 340), kLink = at(330, 340), kPlay = at(220, 320), kExit = at(470, 340);
std::string command(const std::string& where) { return where + "down left\nwait 20\nup left\nwait 20\n"; }
std::string typed(const std::string& text) { return "type " + text + "\nwait 10\nkey Enter\nwait 30\n"; }
std::string snap(const std::string& name) { return "snap " + name + "\nwait 10\n"; }

// Paints the viewer, stores it into frame 1 and saves the clip as A.CLI.
const std::string kSavedClip =
    stroke("left", 100, 100) + click("right", 600, 30) + command(kSave) + typed("A") + stroke("right", 200, 150);

// --- undo and redo of each kind of step --------------------------------------------------------

TEST(Undo, EachKindOfStepIsUndoneToTheStateBeforeItAndRedoneToTheStateAfterIt) {
    struct Case {
        const char* name;
        std::string before, step;
    };
    const Case cases[] = {
        {"a stroke on the grid", at(100, 100), strokeFrom("left", 100, 100)},
        {"a stroke with the right button", stroke("left", 100, 100) + at(110, 100), strokeFrom("right", 110, 100)},
        {"a palette pick", "", click("left", 30, 200)},
        {"a palette pick with the right button", "", click("right", 30, 300)},
        {"a store into a frame", stroke("left", 100, 100), click("right", 600, 140)},
        {"a Pick Up pick", click("left", 30, 200) + stroke("left", 100, 100) + click("left", 30, 100),
         command(kPickUp) + click("left", 101, 101)},
        {"a Pick Up pick by key", click("left", 30, 200) + stroke("left", 100, 100), "key p\nwait 20\n" + click("left", 101, 101) + "key e\nwait 20\n"},
        {"a Copy Frame", kSavedClip, command(kCopy) + "wait 1100\n" + click("left", 600, 40)},
        {"a Load Clip", kSavedClip + click("right", 600, 30), command(kLoad) + typed("A")},
        {"a Load Clip of a missing file", kSavedClip, command(kLoad) + typed("NONE") + "key Enter\nwait 20\n"},
        {"a Link Clip", kSavedClip, command(kLink) + typed("A")},
        {"a Frame Delay", "", command(kDelay) + typed("50")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedRun run(c.before + snap("before") + c.step + snap("after") + "undo\nwait 20\n" + snap("undone") +
                      "redo\nwait 20\n" + snap("redone") + "undo\nwait 20\n" + snap("again"));
        EXPECT_FALSE(run.exitStatus);
        EXPECT_FALSE(same(run.snap("after"), run.snap("before"))) << "the step changed nothing";
        EXPECT_TRUE(same(run.snap("undone"), run.snap("before")));
        EXPECT_TRUE(same(run.snap("redone"), run.snap("after")));
        EXPECT_TRUE(same(run.snap("again"), run.snap("before")));
    }
}

TEST(Undo, StepsComeBackOneAtATimeInTheirOrder) {
    MarkedRun run(at(100, 100) + snap("0") + strokeFrom("left", 100, 100) + snap("1") + click("left", 30, 200) +
                  at(100, 200) + snap("2") + strokeFrom("left", 100, 200) + snap("3") + "undo\nwait 20\n" + snap("u2") + "undo\nwait 20\n" +
                  snap("u1") + "undo\nwait 20\n" + snap("u0") + "undo\nwait 20\n" + snap("nothing") +
                  "redo\nwait 20\nredo\nwait 20\n" + snap("r2"));
    EXPECT_TRUE(same(run.snap("u2"), run.snap("2")));
    EXPECT_TRUE(same(run.snap("u1"), run.snap("1")));
    EXPECT_TRUE(same(run.snap("u0"), run.snap("0")));
    EXPECT_TRUE(same(run.snap("nothing"), run.snap("0"))) << "undo with nothing to undo";
    EXPECT_TRUE(same(run.snap("r2"), run.snap("2")));
}

TEST(Undo, ANewChangeAfterUndoDropsTheRedoSteps) {
    MarkedRun run(stroke("left", 100, 100) + stroke("left", 100, 200) + "undo\nwait 20\n" +
                  stroke("right", 300, 100) + snap("new") + "redo\nwait 20\n" + snap("redo"));
    EXPECT_TRUE(same(run.snap("redo"), run.snap("new")));
}

TEST(Undo, WhatHappenedBetweenStepsIsPutBackWithTheStep) {
    // Scrolling is no step: undo returns to the strip as the store found it.
    MarkedRun run(stroke("left", 100, 100) + snap("before") + click("right", 600, 30) + snap("after") +
                  click("left", 620, 300) + click("left", 620, 300) + "undo\nwait 20\n" + snap("undone") +
                  "redo\nwait 20\n" + snap("redone"));
    EXPECT_TRUE(same(run.snap("undone"), run.snap("before")));
    EXPECT_TRUE(same(run.snap("redone"), run.snap("after")));
}

TEST(Undo, AtLeastTwoHundredStepsComeBack) {
    std::string strokes;
    for (int i = 0; i < 210; ++i) strokes += click(i % 2 ? "left" : "right", 70 + 8 * (i % 48), 30 + 6 * (i / 48));
    std::string undos;
    for (int i = 0; i < 210; ++i) undos += "undo\nwait 5\n";
    MarkedRun run(click("left", 30, 100) + snap("before") + strokes + undos + snap("undone"));
    EXPECT_TRUE(same(run.snap("undone"), run.snap("before")));
    EXPECT_LE(historyBytes(run.e.history), kHistoryBudget);
}

// A clip whose frames each differ from the next in every pixel.
std::string clipOfChangingPixels() {
    std::array<std::vector<uint8_t>, kFramesPerClip> frames;
    for (size_t j = 0; j < frames.size(); ++j) {
        frames[j].resize(static_cast<size_t>(kViewerWidth * kViewerHeight));
        for (size_t i = 0; i < frames[j].size(); ++i) frames[j][i] = static_cast<uint8_t>((i + j) % 16);
    }
    const std::vector<uint8_t> file = clipFileOf(frames);
    return {file.begin(), file.end()};
}

// A clip random in every byte but its frames' block headers.
std::string clipOfNoise(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> slot = freshSlot();
    for (int j = 0; j < kFramesPerClip; ++j)
        for (size_t i = kBlockHeader; i < kFrameBytes; ++i) slot[frameOffset(j) + i] = static_cast<uint8_t>(random());
    return test::memoryImageHeader(kMemoryImageSignature, 0, 0, kClipFileData) +
           std::string(slot.begin(), slot.begin() + kClipFileData);
}

TEST(Undo, TwoHundredOfTheLargestStepsAllComeBack) {
    struct Case {
        const char* name;
        std::function<void()> files;
        std::string setUp;
        std::function<std::string(int)> step;
    };
    const Case cases[] = {
        {"Copy Frames that repaint every cell of the grid",
         [] { test::writeFile("W.CLI", clipOfChangingPixels()); }, command(kLoad) + typed("W"),
         [](int n) { return command(kCopy) + "wait 1100\n" + click("left", 600, n % 2 ? 88 : 40); }},
        {"Load Clips of clips random in every byte",
         [] {
             test::writeFile("A.CLI", clipOfNoise(1));
             test::writeFile("B.CLI", clipOfNoise(2));
         },
         "", [](int n) { return command(kLoad) + typed(n % 2 ? "B" : "A"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string steps, undos;
        for (int n = 0; n < 200; ++n) steps += c.step(n);
        for (int n = 0; n < 200; ++n) undos += "undo\nwait 5\n";
        MarkedRun run(c.setUp + snap("before") + steps + snap("after") + undos + snap("undone"), c.files);
        EXPECT_FALSE(same(run.snap("after"), run.snap("before")));
        EXPECT_TRUE(same(run.snap("undone"), run.snap("before")));
        EXPECT_LE(historyBytes(run.e.history), kHistoryBudget);
    }
}

// Undo leaves page 1 alone, which is sound only while nothing shows or reads
// what it held before a command without writing it first: noise put there
// between commands must change no picture shown, no page, no clip and no file.
TEST(Undo, WhatPageOneHoldsBetweenCommandsIsNeverSeen) {
    const std::string between[] = {
        stroke("left", 100, 100) + click("right", 600, 30),
        command(kSave) + typed("A"),
        click("left", 620, 300),
        click("left", 585, 300),
        command(kCopy) + "wait 1100\n" + click("left", 600, 40),
        command(kLoad) + typed("NONE") + "key Enter\nwait 20\n",
        command(kLoad) + "type AB\nwait 10\nkey Esc\nwait 30\n",
        command(kLoad) + typed("A"),
        command(kLink) + typed("A"),
        command(kLink) + typed("A") + command(kLink) + typed("A") + command(kLink) + typed("A"),
        command(kLink) + typed("A"),
        // All five links taken: a box of its own, without the entry field before it.
        "key k\nwait 20\nkey Enter\nwait 20\n",
        command(kDelay) + typed("50"),
        "key a\nwait 600\nkey x\nwait 2000\n",
        "undo\nwait 20\nundo\nwait 20\nredo\nwait 20\n",
        "key p\nwait 20\n" + click("left", 101, 101) + "key e\nwait 20\n",
        command(kPickUp) + click("right", 30, 300),
        command(kSave) + typed("B"),
    };
    struct Seen {
        std::vector<size_t> shown;
        Snapshot end;
        std::string a, b;
        int scribblesInsideCommands = 0;
    };
    auto session = [&between](const char* mark) {
        std::string script;
        for (const std::string& commands : between) script += std::string(mark) + "\nwait 10\n" + commands;
        MarkedRun run(script + snap("end"), {}, true);
        return Seen{run.host.shown, run.snap("end"), test::readFile("A.CLI"), test::readFile("B.CLI"),
                    run.host.scribblesInsideCommands};
    };
    const Seen plain = session("snap none"), scribbled = session("scribble");
    EXPECT_EQ(scribbled.scribblesInsideCommands, 0) << "page 1 in use between commands";
    EXPECT_GT(plain.shown.size(), 50u);
    ASSERT_EQ(scribbled.shown.size(), plain.shown.size());
    for (size_t i = 0; i < plain.shown.size(); ++i) EXPECT_EQ(scribbled.shown[i], plain.shown[i]) << "picture " << i;
    EXPECT_TRUE(same(scribbled.end, plain.end));
    EXPECT_EQ(scribbled.a, plain.a);
    EXPECT_EQ(scribbled.b, plain.b);
}

// --- when undo acts ----------------------------------------------------------------------------

TEST(Undo, DoesNothingInsideACommandAndIsNotKeptForLater) {
    struct Case {
        const char* name;
        std::string inside;
    };
    const Case cases[] = {
        {"the entry field", command(kLoad) + "type AB\nwait 10\nundo\nwait 20\nkey Esc\nwait 30\n"},
        {"playback", "key a\nwait 300\nundo\nwait 300\nkey x\nwait 2000\n"},
        {"a message box", command(kLoad) + typed("NONE") + "undo\nwait 20\nkey Enter\nwait 30\n"},
        {"Copy Frame's wait for a click", command(kCopy) + "wait 1100\nundo\nwait 20\n" + click("left", 200, 10)},
        {"Pick Up by key", "key p\nwait 20\nundo\nwait 20\nkey e\nwait 20\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedRun run(stroke("left", 100, 100) + snap("before") + stroke("left", 200, 200) + snap("stroke") + c.inside +
                      snap("inside") + "undo\nwait 20\n" + snap("undone"));
        EXPECT_EQ(run.snap("inside").page0[202 * 640 + 200], 1) << "the stroke is still there";
        EXPECT_EQ(run.snap("inside").slots, run.snap("stroke").slots);
        // Only the undo pressed between commands counts, and it takes back the stroke.
        EXPECT_TRUE(test::samePage(run.snap("undone").page0, run.snap("before").page0));
    }
}

TEST(Undo, TakesBackTheTraps) {
    struct Case {
        const char* name;
        std::string trap;
        int undos;  // the steps the trap made
        bool playback;  // the trap's step comes after a playback, which stays
    };
    const Case cases[] = {
        // A key that is no command acts as a click: here on Load Clip, which then loads over the clip.
        {"a key over Load Clip", kLoad + "key x\nwait 30\n" + typed("A"), 1, false},
        // The right click that stops playback over a thumbnail stores the viewer there.
        {"a right click to stop playback", "key a\nwait 300\n" + at(600, 30) + "down right\nwait 2500\nup right\nwait 20\n", 1, true},
        // Copy Frame takes the next click anywhere; on the grid the same click then paints.
        {"Copy Frame's next click", command(kCopy) + "wait 1100\n" + click("left", 200, 40), 2, false},
        // Pick Up by key stays on: the next click on the grid picks.
        {"Pick Up by key staying on", "key p\nwait 20\n" + click("left", 101, 101) + "key e\nwait 20\n", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string undos;
        for (int i = 0; i < c.undos; ++i) undos += "undo\nwait 20\n";
        MarkedRun run(kSavedClip + click("left", 30, 300) + stroke("left", 100, 100) + click("right", 600, 90) +
                      snap("before") + c.trap +
                      snap("after") + undos + snap("undone"));
        EXPECT_FALSE(same(run.snap("after"), run.snap("before"))) << "the trap did nothing";
        Snapshot undone = run.snap("undone"), before = run.snap("before");
        if (c.playback) {
            // What the playback left (its last frame's two columns beside the
            // viewer) was there before the step began.
            for (Snapshot* s : {&undone, &before}) {
                test::fillRect(s->page0, 528, 182, 529, 228, 0);
            }
        }
        EXPECT_TRUE(same(undone, before));
    }
}

TEST(Undo, HandlersActOnTheGridThePaletteAndForTheRightButtonTheStrip) {
    struct Case {
        float x, y;
        bool left, right, acts;
    };
    const Case cases[] = {
        {100, 100, true, false, true},   {100, 100, false, true, true},  {100, 100, false, false, false},
        {30, 200, true, false, true},    {600, 100, false, true, true},  {600, 100, true, false, false},
        {470, 320, true, false, false},  {620, 300, true, true, false},  {68, 100, true, false, false},
        {52, 100, false, true, false},   {627, 100, false, true, false}, {600, 278, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handlersAct(c.x, c.y, c.left, c.right), c.acts)
            << "(" << c.x << ", " << c.y << ") left " << c.left << " right " << c.right;
}

// --- the recovery copy -------------------------------------------------------------------------

std::string slotZeroFile(const Editor& e) {
    const std::vector<uint8_t>& slot = e.store.slots[0].bytes;
    return test::memoryImageHeader(0xFD, 0, 0, 22000) + std::string(slot.begin(), slot.begin() + 22000);
}

const char* kRecoveryLine = "The unsaved clip was kept as RECOVERY.CLI; Load Clip RECOVERY brings it back.\n";

TEST(Recovery, TheUnsavedClipIsKeptOnEveryEnding) {
    struct Case {
        const char* name;
        std::string ending;
        int status;
    };
    const Case cases[] = {
        {"Exit to DOS", command(kExit), 0},
        {"Esc over Exit to DOS", kExit + "key Esc\nwait 20\n", 0},
        {"Ctrl-Q", "key Ctrl-Q\nwait 20\n", 0},
        {"the window closed", "close\nwait 20\n", 0},
        {"a fatal error", "fail\nwait 20\nkey x\nwait 20\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedRun run(kSavedClip + click("right", 600, 90) + c.ending);
        ASSERT_EQ(run.exitStatus, c.status);
        EXPECT_EQ(test::readFile("RECOVERY.CLI"), slotZeroFile(run.e));
        EXPECT_NE(test::readFile("RECOVERY.CLI"), test::readFile("A.CLI"));
        const std::string console = run.console.str();
        EXPECT_EQ(console.substr(console.size() - std::string(kRecoveryLine).size()), kRecoveryLine) << console;
    }
}

TEST(Recovery, NoCopyWhenTheClipIsAsLastSavedLoadedOrStarted) {
    struct Case {
        const char* name;
        std::string session;
    };
    const Case cases[] = {
        {"a fresh start", ""},
        {"painted but never stored", stroke("left", 100, 100)},
        {"stored, then undone", stroke("left", 100, 100) + click("right", 600, 30) + "undo\nwait 20\n"},
        {"saved after the last store", kSavedClip},
        {"loaded after changes", kSavedClip + click("right", 600, 90) + command(kLoad) + typed("A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedRun run(c.session + "key Ctrl-Q\nwait 20\n");
        ASSERT_EQ(run.exitStatus, 0);
        EXPECT_FALSE(std::filesystem::exists("RECOVERY.CLI"));
        EXPECT_EQ(run.console.str().find("RECOVERY"), std::string::npos);
    }
}

TEST(Recovery, LoadClipOfRecoveryBringsTheClipBack) {
    std::vector<uint8_t> kept;
    std::string file;
    {
        MarkedRun first(stroke("left", 100, 100) + click("right", 600, 90) + "key Ctrl-Q\nwait 20\n");
        kept = first.e.store.slots[0].bytes;
        file = test::readFile("RECOVERY.CLI");
    }
    MarkedRun second(command(kLoad) + typed("RECOVERY") + snap("loaded"),
                     [&file] { test::writeFile("RECOVERY.CLI", file); });
    EXPECT_TRUE(std::equal(kept.begin(), kept.begin() + 22000, second.snap("loaded").slots[0].begin()));
}

TEST(Recovery, ANameTakenByAnythingElseIsPassedOver) {
    // A folder of that name: the copy takes the next name.
    MarkedRun run(stroke("left", 100, 100) + click("right", 600, 90) + "key Ctrl-Q\nwait 20\n",
                  [] { std::filesystem::create_directory("RECOVERY.CLI"); });
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(test::readFile("RECOVER1.CLI"), slotZeroFile(run.e));
    EXPECT_NE(run.console.str().find("kept as RECOVER1.CLI"), std::string::npos) << run.console.str();
}

}  // namespace
}  // namespace flim::undo_test
