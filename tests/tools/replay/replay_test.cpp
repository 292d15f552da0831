// The replay runner itself: its command line, its script errors, how it
// reports expectations and endings, and that a run is deterministic.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/rig.h"
#include "hosts/script/quiet_host.h"
#include "hosts/script/script_host.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

struct ReplayRun {
    int status;
    std::string out, err;
};

// Writes the script to s.replay in the current folder and puts that name before the options. A
// caller needs a WorkDir of its own first, or the file lands wherever the tests were started. A
// second call overwrites the script, which lets the loops below share one folder.
ReplayRun runReplay(const std::string& script, std::vector<std::string> args = {}) {
    test::writeFile("s.replay", script);
    args.insert(args.begin(), "s.replay");
    std::ostringstream out, err;
    int status = replayMain(args, out, err);
    return {status, out.str(), err.str()};
}

// Status 2 means that nothing was run, for bad arguments as for a bad script; status 1 is kept for
// runs whose expectations failed.
TEST(Replay, ArgumentErrorsExitWith2) {
    test::WorkDir dir;
    dir.addLogo();
    // 0x10000 is 65536, the first value that no longer fits in 16 bits. The last case ends the
    // command line right after the option, where its value should be.
    struct Case {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"unknown option", {"--fast"}},
        {"adapter size not offered", {"--adapter-kb", "100"}},
        {"adapter code beyond 16 bits", {"--adapter-code", "0x10000"}},
        {"adapter code missing", {"--adapter-code"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script itself is good, so a status of 2 can come from the arguments alone.
        ReplayRun r = runReplay("wait 1\n", c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
        // A run reports its end on out as "program still running" or "program ended with status
        // 0", so the word's absence shows that none took place.
        EXPECT_EQ(r.out.find("program"), std::string::npos) << "the program must not run: " << r.out;
    }
    std::ostringstream out, err;
    // The three calls share their streams, so err gathers all their messages and is searched, not
    // compared whole.
    EXPECT_EQ(replayMain({"missing.replay"}, out, err), 2);
    EXPECT_EQ(replayMain({}, out, err), 2);
    EXPECT_EQ(replayMain({"."}, out, err), 2);
    EXPECT_NE(err.str().find("cannot read .: it is a folder"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("program"), std::string::npos) << "the program must not run: " << out.str();
}

TEST(Replay, HelpPrintsTheUsageAndRunsNothing) {
    std::ostringstream out, err;
    EXPECT_EQ(replayMain({"--help"}, out, err), 0);
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix.
    EXPECT_EQ(out.str().rfind("usage: flimmerk-replay SCRIPT", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
}

// Each of these lines is wrong: the runner refuses the script before the
// program starts and names the line (line 2, after a good first one).
TEST(Replay, ScriptErrorsExitWith2AndNameTheLine) {
    test::WorkDir dir;
    dir.addLogo();
    // Limits are tried at the first value outside them: 640 for a column, 16 for a colour, 256 for
    // an exit status. Numbers must be used up to their last character, so "0junk" and "1e" are
    // refused, and 1e999 is too large for a real number. Names count upper and lower case as
    // different: stripoffset is not stripOffset.
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait -5", "a wait cannot go back in time"},
        {"wait", "'wait' takes 1 argument"},
        {"wait 10 20", "'wait' takes 1 argument"},
        {"wait 1.5", "not a whole number: 1.5"},
        {"move 10 ten", "not a whole number: ten"},
        {"move 10 0x10", "not a whole number: 0x10"},
        {"move 10 +5", "not a whole number: +5"},
        {"move 10", "'move' takes 2 arguments"},
        {"move 1 2 3", "'move' takes 2 arguments"},
        {"move 99999999999 0", "out of range: 99999999999"},
        {"down thumb", "no such button: thumb"},
        {"up", "'up' takes 1 argument"},
        {"up left right", "'up' takes 1 argument"},
        {"click thumb 1 2", "no such button: thumb"},
        {"click left 5", "'click' takes 3 arguments"},
        {"key Hyper", "no such key: Hyper"},
        {"key Ctrl-a", "no such key: Ctrl-a"},
        {"key F13", "no such key: F13"},
        {"key F01", "no such key: F01"},
        {"key", "'key' takes 1 argument"},
        {"key a b", "'key' takes 1 argument"},
        {"type", "'type' needs a text"},
        {"shot", "'shot' takes 1 argument"},
        {"state a.json b.json", "'state' takes 1 argument"},
        {"expect", "'expect' needs what to expect"},
        {"expect colour 3", "cannot expect 'colour'"},
        {"expect pixel 1 2", "'expect pixel' takes 3 arguments"},
        {"expect pixel 1 2 3 4", "'expect pixel' takes 3 arguments"},
        {"expect pixel 1 2 16", "no such colour: 16"},
        {"expect pixel 1 2 blue", "not a whole number: blue"},
        {"expect pixel 640 10 1", "not a pixel of the screen: 640 10"},
        {"expect pixel 10 -1 1", "not a pixel of the screen: 10 -1"},
        {"expect var stripOffset zero", "not a number: zero"},
        {"expect var stripOffset 0junk", "not a number: 0junk"},
        {"expect var stripOffset 1e", "not a number: 1e"},
        {"expect var stripOffset +1", "not a number: +1"},
        {"expect var stripOffset nan", "not a number: nan"},
        {"expect var stripOffset 1e999", "not a number: 1e999"},
        {"expect var stripOffset", "'expect var' takes 2 arguments"},
        {"expect var stripOffset 0 1", "'expect var' takes 2 arguments"},
        {"expect var noSuchThing 1", "no such variable: noSuchThing"},
        {"expect var stripoffset 0", "no such variable: stripoffset"},
        {"expect running now", "'expect running' takes 0 arguments"},
        {"expect ended", "'expect ended' takes 1 argument"},
        {"expect ended 0x0", "not a whole number: 0x0"},
        {"expect ended 256", "no such exit status: 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The good line after the bad one shows that the number reported is the bad line's, not
        // that of the end of the script.
        ReplayRun r = runReplay("wait 10\n" + std::string(c.line) + "\nwait 10\n");
        EXPECT_EQ(r.status, 2);
        // Compared whole, so the runner must say this one thing and nothing more.
        EXPECT_EQ(r.err, "line 2: " + std::string(c.says) + "\n");
        EXPECT_EQ(r.out.find("program"), std::string::npos) << "the program must not run: " << r.out;
    }
}

TEST(Replay, ScriptErrorNamesItsLineBehindCommentsAndBlankLines) {
    test::WorkDir dir;
    ReplayRun r = runReplay("wait 10\n# a comment\n\nclick left 5\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "line 4: 'click' takes 3 arguments\n");
}

// '#' starts a comment except in the text of `type`, which is the rest of
// its line after the blank that follows the word, exactly as written.
TEST(Replay, TypeTakesTheRestOfItsLineAsWritten) {
    // One blank or tab after the word separates it from the text, and whatever follows belongs to
    // the text. So "type  two" types " two", and "  type a # b " loses the blanks before the word
    // but keeps the one at its end.
    struct Case {
        const char* line;
        const char* typed;
    } cases[] = {
        {"type #1", "#1"},
        {"  type a # b ", "a # b "},
        {"type  two", " two"},
        {"type\t#", "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Script s = parseScript(c.line);
        ASSERT_EQ(s.lines.size(), 1u);
        const TypeText* t = std::get_if<TypeText>(&s.lines[0].command);
        // get_if gives null when the line was read as another command; the assertion stops the
        // test before t is used.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.typed);
    }
    Script s = parseScript("key a # the key a\n  # type b\n");
    // The second line is a comment although it contains the word type, so it leaves no entry
    // behind.
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<PressKey>(s.lines[0].command));
    // The command word has to match whole: "typed" must not be read as type with something after
    // it.
    EXPECT_THROW(parseScript("typed c"), ScriptError);
}

// A script's keys go through the delivery the window and the page use: undo
// and redo are the host's keys and go to the machine's history, the others
// into the keyboard buffer as the BIOS puts them there.
TEST(Replay, KeysArriveAsTheWindowDeliversThem) {
    // A case with a step expects the key in the history and leaves typed unused. The others expect
    // it in the keyboard buffer: Ctrl with a letter gives the letter's place in the alphabet (X is
    // 24, Q is 17), while keys without a character have code 0 and are told apart by scan, as Up
    // by 72.
    struct Case {
        const char* key;
        std::optional<HistoryStep> step;
        Key typed;
    } cases[] = {
        {"Ctrl-Z", HistoryStep::Undo, {}},    {"Ctrl-Y", HistoryStep::Redo, {}}, {"Ctrl-Shift-Z", HistoryStep::Redo, {}},
        {"Ctrl-X", std::nullopt, {24, 0}},    {"Ctrl-Q", std::nullopt, {17, 0}}, {"Enter", std::nullopt, {13, 0}},
        {"Backspace", std::nullopt, {8, 0}},  {"Esc", std::nullopt, {27, 0}},    {"Tab", std::nullopt, {9, 0}},
        {"Space", std::nullopt, {32, 0}},     {"q", std::nullopt, {'q', 0}},     {"Up", std::nullopt, {0, 72}},
        {"PgDn", std::nullopt, {0, 81}},      {"Del", std::nullopt, {0, 83}},    {"F1", std::nullopt, {0, 59}},
        {"F10", std::nullopt, {0, 68}},       {"F12", std::nullopt, {0, 134}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Script s = parseScript("key " + std::string(c.key));
        ASSERT_EQ(s.lines.size(), 1u);
        const PressKey* k = std::get_if<PressKey>(&s.lines[0].command);
        ASSERT_NE(k, nullptr);
        // A new machine for each key, so that nothing left in the buffer or the history by one
        // case can pass for the result of the next.
        QuietHost host;
        Machine pc(host, MachineConfig{});
        pc.link.allowHistory(true);
        // Both kinds of key count as input; which way a key went shows only in the checks below.
        EXPECT_TRUE(deliverKey(pc, k->key).input);
        std::vector<HistoryStep> steps = pc.link.takeHistoryKeys();
        if (c.step) {
            EXPECT_EQ(steps, std::vector<HistoryStep>{*c.step});
            // The other half of the rule: a key that went to the history must not be in the buffer
            // as well, or the program would see it too.
            EXPECT_FALSE(pc.keyWaiting());
        } else {
            EXPECT_TRUE(steps.empty());
            // Asserted, so that takeKey is not called for a key that did not arrive.
            ASSERT_TRUE(pc.keyWaiting());
            Key got = pc.takeKey();
            EXPECT_EQ(got.code, c.typed.code);
            EXPECT_EQ(got.scan, c.typed.scan);
        }
    }
    // Near misses of the names above: Ctrl-Shift goes with Z but not with A or Y, the letter after
    // Ctrl is a capital, function keys run from F1 to F12 with nothing after the number, and
    // PageUp is not a name although PgDn is.
    for (const char* bad : {"Ctrl-Shift-A", "Ctrl-Shift-Y", "F13", "F0", "F1x", "Ctrl-a", "PageUp"})
        EXPECT_THROW(parseScript("key " + std::string(bad)), ScriptError) << bad;
}

// Over Exit to DOS any key the program sees would end it; the host's keys
// never reach it.
TEST(Replay, UndoAndRedoKeysNeverReachTheProgram) {
    test::WorkDir dir;
    dir.addLogo();
    // The Esc at the end is the counterpart: with the pointer in the same place it does end the
    // program, so "expect running" held because the three keys before it were kept away, not
    // because the program was deaf to keys there.
    ReplayRun r = runReplay("key Shift\nwait 100\nmove 450 340\nwait 20\nkey Ctrl-Z\nwait 20\nkey Ctrl-Y\nwait 20\n"
                            "key Ctrl-Shift-Z\nwait 100\nexpect running\nkey Esc\nwait 100\nexpect ended 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// A variable's value is a real number, however it is written.
TEST(Replay, ExpectedValuesAreRealNumbers) {
    test::WorkDir dir;
    dir.addLogo();
    ReplayRun r = runReplay("key Shift\nwait 100\nexpect var frameDelay 100\nexpect var frameDelay 1e2\n"
                            "expect var frameDelay 100.0\nexpect var frameDelay 1E+2\nexpect var stripOffset -0\n"
                            "expect var stripOffset .0\nexpect var pointerLevel 0\nexpect var frameDelay 100.5\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "line 10: expected var frameDelay 100.5, saw 100\n");
}

TEST(Replay, FailedExpectationsExitWith1AndSayWhatWasSeen) {
    test::WorkDir dir;
    dir.addLogo();
    ReplayRun r = runReplay("key Shift\nwait 100\nexpect pixel 9 27 0\nexpect pixel 9 27 5\nexpect var frameDelay 7\n"
                      "expect ended 0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("line 3"), std::string::npos) << "a held expectation is not reported";
    EXPECT_NE(r.err.find("line 4: expected pixel 9 27 5, saw colour 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 5: expected var frameDelay 7, saw 100"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 6"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "program still running\n");
}

TEST(Replay, ExpectationsAfterTheEndSeeTheEndedProgram) {
    test::WorkDir dir;
    dir.addLogo();
    // Once Ctrl-Q has ended the program, the script still runs to its last line: a wait passes,
    // the expectation sees status 0, and the state can still be written.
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
    for (const char* name : {"leftColor", "rightColor", "linkCount", "frameDelay", "stopPlayback", "stripOffset",
                             "activePage", "visiblePage", "pointerX", "pointerY", "leftDown", "rightDown", "scaleX",
                             "scaleY", "entryCancelled"})
        EXPECT_NE(state.find("\"" + std::string(name) + "\":"), std::string::npos) << name;
    // The Save field is open: hidden by the command and by the field, which
    // rang its bell.
    EXPECT_NE(state.find("\"pointerLevel\":-2"), std::string::npos) << state;
    // The closing bracket belongs to the check: the list must hold this one bell and no other
    // tone.
    EXPECT_NE(state.find("\"tones\":[{\"bell\":true}]"), std::string::npos) << state;
    EXPECT_NE(state.find("\"running\":true"), std::string::npos) << state;
    // The status appears once the program has ended, as in the test above, and must be left out
    // while it runs.
    EXPECT_EQ(state.find("exitStatus"), std::string::npos) << state;
}

TEST(Replay, TheSameScriptGivesTheSamePicturesAndFiles) {
    const std::string script =
        "wait 300\nkey Shift\nwait 50\nclick left 100 100\nclick right 30 130\nclick right 200 200\n"
        "click right 600 76\nkey S\ntype twice\nkey Enter\nwait 100\nkey A\nwait 777\nkey x\nwait 2000\nshot end.png\n";
    std::string shots[2], clips[2];
    for (int i = 0; i < 2; ++i) {
        // Each run has a new folder, so the second finds no twice.CLI from the first. The folder
        // lasts for one turn of the loop, which is why both files are read into strings before the
        // turn ends.
        test::WorkDir dir;
        dir.addLogo();
        ReplayRun r = runReplay(script);
        ASSERT_EQ(r.status, 0) << r.err;
        shots[i] = test::readFile("end.png");
        clips[i] = test::readFile("twice.CLI");
    }
    // 22000 bytes of clip behind a header of 7. This check and the next come before the
    // comparisons because two empty strings would be equal as well.
    EXPECT_EQ(clips[0].size(), 22007u);
    // The eight bytes that begin every PNG file, with the length given so that exactly these are
    // compared.
    EXPECT_EQ(shots[0].substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Equal to the byte, not just alike to look at: time, keys and clicks come from the script, so
    // nothing may depend on the real clock or on what an earlier run left behind.
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(clips[0], clips[1]);
}

}  // namespace
}  // namespace flim
