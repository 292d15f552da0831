// The replay runner itself: its command line, its script errors, how it
// reports expectations and endings, and that a run is deterministic.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/rig.h"
#include "tools/replay.h"

namespace flim {
namespace {

// What one run left behind. The two streams are kept apart so that a test can tell a report on
// standard output from a complaint on standard error.
struct ReplayRun {
    int status;
    std::string out, err;
};

// Writes the script into the current folder under a fixed name, so a test makes its WorkDir before
// the first call. The script's name goes in front of args, so the options a case adds follow it.
ReplayRun runReplay(const std::string& script, std::vector<std::string> args = {}) {
    test::writeFile("s.replay", script);
    args.insert(args.begin(), "s.replay");
    std::ostringstream out, err;
    int status = replayMain(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(Replay, ArgumentAndScriptErrorsExitWith2) {
    test::WorkDir dir;
    dir.addLogo();
    // Each case has one thing wrong: the option cases carry the valid script "wait 1", and the
    // script cases pass no options, so status 2 can only come from the part being tested.
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> args;
    } cases[] = {
        {"unknown option", "wait 1", {"--fast"}},
        {"adapter size not offered", "wait 1", {"--adapter-kb", "100"}},
        {"adapter code beyond 16 bits", "wait 1", {"--adapter-code", "0x10000"}},
        {"adapter code missing", "wait 1", {"--adapter-code"}},
        {"unknown command", "jump 3\n", {}},
        {"wait backwards", "wait -5\n", {}},
        {"no such button", "down thumb\n", {}},
        {"no such key", "key Hyper\n", {}},
        {"pixel without colour", "expect pixel 1 2\n", {}},
        {"not a number", "move 10 ten\n", {}},
        {"nothing to type", "type\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayRun r = runReplay(c.script, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
        // The closing report of a run begins with "program", as in "program still running", so the
        // word's absence shows that the script was refused before it started.
        EXPECT_EQ(r.out.find("program"), std::string::npos) << "the program must not run: " << r.out;
    }
    // These two go round runReplay, which would create the script and put its name on the command
    // line.
    std::ostringstream out, err;
    EXPECT_EQ(replayMain({"missing.replay"}, out, err), 2);
    EXPECT_EQ(replayMain({}, out, err), 2);
}

TEST(Replay, ScriptErrorNamesItsLine) {
    test::WorkDir dir;
    ReplayRun r = runReplay("wait 10\n# a comment\n\nclick left 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4"), std::string::npos) << r.err;
}

TEST(Replay, FailedExpectationsExitWith1AndSayWhatWasSeen) {
    test::WorkDir dir;
    dir.addLogo();
    ReplayRun r = runReplay("key Shift\nwait 100\nexpect pixel 9 27 0\nexpect pixel 9 27 5\nexpect var frameDelay 7\n"
                      "expect ended 0\nexpect var noSuchThing 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("line 3"), std::string::npos) << "a held expectation is not reported";
    EXPECT_NE(r.err.find("line 4: expected pixel 9 27 5, saw colour 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 5: expected var frameDelay 7, saw 100"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 6"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 7"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "program still running\n");
}

TEST(Replay, ExpectationsAfterTheEndSeeTheEndedProgram) {
    test::WorkDir dir;
    dir.addLogo();
    // Ctrl-Q ends the program before the script is through. The last two commands must still work
    // on what is left of it, and "expect ended 0", which fails on a running program in the test
    // above, holds here.
    ReplayRun r = runReplay("key Shift\nwait 100\nkey Ctrl-Q\nwait 50\nexpect ended 0\nstate after.json\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "program ended with status 0\n");
    std::string state = test::readFile("after.json");
    EXPECT_NE(state.find("\"running\":false"), std::string::npos) << state;
    EXPECT_NE(state.find("\"exitStatus\":0"), std::string::npos) << state;
}

TEST(Replay, StateNamesEverySharedVariableThePointerLevelAndTheTones) {
    test::WorkDir dir;
    dir.addLogo();
    ReplayRun r = runReplay("key Shift\nwait 100\nkey S\nwait 50\nstate s.json\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string state = test::readFile("s.json");
    // The quotes and the colon are part of the search, so a name cannot be found inside a longer
    // name or in a value.
    for (const char* name : {"leftColor", "rightColor", "linkCount", "frameDelay", "stopPlayback", "stripOffset",
                             "activePage", "visiblePage", "pointerX", "pointerY", "leftDown", "rightDown", "scaleX",
                             "scaleY", "entryCancelled"})
        EXPECT_NE(state.find("\"" + std::string(name) + "\":"), std::string::npos) << name;
    // The Save field is open: hidden by the command and by the field, which
    // rang its bell.
    EXPECT_NE(state.find("\"pointerLevel\":-2"), std::string::npos) << state;
    EXPECT_NE(state.find("\"tones\":[{\"bell\":true}]"), std::string::npos) << state;
    EXPECT_NE(state.find("\"running\":true"), std::string::npos) << state;
    // The exit status belongs to an ended program only; the test above finds it once the program
    // has ended.
    EXPECT_EQ(state.find("exitStatus"), std::string::npos) << state;
}

TEST(Replay, TheSameScriptGivesTheSamePicturesAndFiles) {
    const std::string script =
        "wait 300\nkey Shift\nwait 50\nclick left 100 100\nclick right 30 130\nclick right 200 200\n"
        "click right 600 76\nkey S\ntype twice\nkey Enter\nwait 100\nkey A\nwait 777\nkey x\nwait 2000\nshot end.png\n";
    std::string shots[2], clips[2];
    // Each pass has a folder of its own, so the second run cannot meet the clip the first one
    // saved. The results are read into strings before that pass's WorkDir goes out of scope.
    for (int i = 0; i < 2; ++i) {
        test::WorkDir dir;
        dir.addLogo();
        ReplayRun r = runReplay(script);
        ASSERT_EQ(r.status, 0) << r.err;
        shots[i] = test::readFile("end.png");
        clips[i] = test::readFile("twice.CLI");
    }
    // The size and the PNG signature are checked first, since two missing or empty files would
    // also compare equal.
    EXPECT_EQ(clips[0].size(), 22007u);
    EXPECT_EQ(shots[0].substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(clips[0], clips[1]);
}

}  // namespace
}  // namespace flim
