// Two editors saving one clip at the same moment, a few hundred times over:
// each a process of its own running the replay runner, while a third reads
// the file as fast as it can. A save that says it succeeded held its own
// bytes in place, the file always holds the clip of an editor that said so,
// a save that lost says so in its box, no reader ever sees a part of a clip,
// and no temporary file stays behind. Two editors that end unsaved at the
// same moment keep a recovery copy each, under names of their own.
// FLIM_RACE_ROUNDS sets the rounds of both (the sanitizer build's tests run
// fewer, each an editor several times slower there).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim::save_race_test {
namespace {

namespace fs = std::filesystem;

// Each editor stores a frame of its own and saves it as RACE; the box of a
// failed save is page 1 shown, which the last line refuses (status 1).
std::string saverScript(int cellX) {
    return "key Shift\nwait 100\nclick left " + std::to_string(cellX) +
           " 101\nclick right 600 30\nkey s\nwait 20\ntype RACE\nkey Enter\nwait 50\nexpect var visiblePage 0\n";
}

int rounds(int otherwise) {
    const char* given = std::getenv("FLIM_RACE_ROUNDS");
    return given ? std::atoi(given) : otherwise;
}

int runReplay(const std::string& script, const std::string& outFile = {}) {
    std::ostringstream out, err;
    int status = replayMain({script}, out, err);
    if (!outFile.empty()) test::writeFile(outFile, out.str());
    return status;
}

// What the clip file holds when that editor saves alone.
std::string savedAlone(const std::string& script) {
    fs::remove("RACE.CLI");
    EXPECT_EQ(runReplay(script), 0);
    return test::readFile("RACE.CLI");
}

pid_t startEditor(const std::string& script, const int start[2], const std::string& outFile = {}) {
    pid_t child = ::fork();
    if (child == 0) {
        ::close(start[1]);
        char go = 0;
        // Both start together, when the test closes the pipe.
        while (::read(start[0], &go, 1) > 0) {
        }
        ::_exit(runReplay(script, outFile));
    }
    return child;
}

TEST(SaveRace, TwoEditorsSavingOneClipNeverLoseOrDamageIt) {
    test::WorkDir dir;
    dir.addLogo();
    const std::string scripts[2] = {"a.replay", "b.replay"};
    test::writeFile(scripts[0], saverScript(101));
    test::writeFile(scripts[1], saverScript(201));
    const std::string clips[2] = {savedAlone(scripts[0]), savedAlone(scripts[1])};
    ASSERT_NE(clips[0], clips[1]);
    const std::string old = "\xFD" + clips[0].substr(1, 6) + std::string(clips[0].size() - 7, '\x55');

    const int kRounds = rounds(300);
    int lostRaces = 0, reads = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::writeFile("RACE.CLI", old);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t editors[2] = {startEditor(scripts[0], start), startEditor(scripts[1], start)};
        ::close(start[0]);
        ::close(start[1]);

        // The reader: every look at the file finds one whole clip.
        std::set<std::string> seen;
        int ended = 0;
        int status[2] = {-1, -1};
        while (ended < 2) {
            std::string now = test::readFile("RACE.CLI");
            ++reads;
            if (now != old && now != clips[0] && now != clips[1]) seen.insert(now);
            for (int i = 0; i < 2; ++i) {
                int s = 0;
                if (status[i] < 0 && ::waitpid(editors[i], &s, WNOHANG) == editors[i]) {
                    status[i] = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
                    ++ended;
                }
            }
        }
        EXPECT_TRUE(seen.empty()) << "a reader saw a clip of " << seen.begin()->size() << " bytes";
        ASSERT_TRUE(status[0] <= 1 && status[1] <= 1) << status[0] << " " << status[1];
        ASSERT_TRUE(status[0] == 0 || status[1] == 0) << "both saves failed";
        lostRaces += (status[0] != 0) + (status[1] != 0);

        const std::string final = test::readFile("RACE.CLI");
        const int holder = final == clips[0] ? 0 : final == clips[1] ? 1 : -1;
        ASSERT_GE(holder, 0) << "the file holds neither clip";
        EXPECT_EQ(status[holder], 0) << "the file holds the clip of the editor whose save failed";
        std::vector<std::string> left;
        for (auto& e : fs::directory_iterator("."))
            if (e.path().filename().string().rfind(".RACE", 0) == 0) left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
        if (HasFailure()) break;
    }
    RecordProperty("rounds", kRounds);
    RecordProperty("lostRaces", lostRaces);
    RecordProperty("reads", reads);
    std::printf("%d rounds, %d saves lost their race and said so, %d reads of the file\n", kRounds, lostRaces, reads);
}

TEST(SaveRace, TwoEditorsEndingUnsavedAtOnceKeepACopyEach) {
    test::WorkDir dir;
    dir.addLogo();
    const std::string scripts[2] = {"a.replay", "b.replay"};
    for (int i = 0; i < 2; ++i)
        test::writeFile(scripts[i], "key Shift\nwait 100\nclick left " + std::to_string(101 + 100 * i) +
                                        " 101\nclick right 600 30\nkey Ctrl-Q\nwait 20\n");
    std::string clips[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(runReplay(scripts[i]), 0);
        clips[i] = test::readFile("RECOVERY.CLI");
        fs::remove("RECOVERY.CLI");
    }
    ASSERT_NE(clips[0], clips[1]);

    const int kRounds = rounds(200);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        const std::string outs[2] = {"a.out", "b.out"};
        pid_t editors[2] = {startEditor(scripts[0], start, outs[0]), startEditor(scripts[1], start, outs[1])};
        ::close(start[0]);
        ::close(start[1]);
        for (pid_t editor : editors) {
            int status = 0;
            ASSERT_EQ(::waitpid(editor, &status, 0), editor);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int i = 0; i < 2; ++i) {
            // "The unsaved clip was kept as NAME; ...", after the notice at
            // start of the other's copy when that came first.
            const std::string said = test::readFile(outs[i]);
            const std::string kept = "The unsaved clip was kept as ";
            const size_t at = said.find(kept);
            ASSERT_NE(at, std::string::npos) << said;
            const std::string name = said.substr(at + kept.size(), said.find(';', at) - at - kept.size());
            EXPECT_EQ(test::readFile(name), clips[i]) << "editor " << i << " named " << name;
        }
        EXPECT_EQ(test::readFile("RECOVERY.CLI").size(), clips[0].size());
        EXPECT_EQ(test::readFile("RECOVER1.CLI").size(), clips[0].size());
        EXPECT_FALSE(fs::exists("RECOVER2.CLI"));
        fs::remove("RECOVERY.CLI");
        fs::remove("RECOVER1.CLI");
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace flim::save_race_test
