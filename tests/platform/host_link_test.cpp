// The program's channel to its host: the work told for a title, the work
// keeper, due work run by the machine's waits, and the undo keys.
#include "platform/host_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hosts/script/quiet_host.h"
#include "platform/machine.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

using test::Rig;

// --- due work: run by every wait of the machine -------------------------------------

TEST(DueWork, RunsOnTimeInEveryWaitAndOnlyOnce) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> wait;
        double endsAt;
    };
    const Case cases[] = {
        {"a sleep", [](Machine& pc) { pc.sleepUntil(1000); }, 1000},
        {"a wait for a key that never comes",
         [](Machine& pc) {
             while (pc.nowMs() < 1000) pc.waitForInput(1000);
         },
         1000},
        {"polls", [](Machine& pc) {
             while (pc.nowMs() < 1000) pc.pollPause();
         },
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig("wait 100000");
        std::vector<double> ran;
        rig.pc.link.setDueWork(300, [&] { ran.push_back(rig.pc.nowMs()); });
        c.wait(rig.pc);
        EXPECT_DOUBLE_EQ(rig.pc.nowMs(), c.endsAt);
        ASSERT_EQ(ran.size(), 1u);
        EXPECT_GE(ran[0], 300);
        EXPECT_LE(ran[0], 301);
        EXPECT_EQ(rig.pc.link.dueWorkMs(), std::numeric_limits<double>::infinity());
    }
}

TEST(DueWork, ClearedWorkNeverRunsAndWorkMaySetItsSuccessor) {
    Rig rig("wait 100000");
    int first = 0, second = 0;
    rig.pc.link.setDueWork(100, [&] { ++first; });
    rig.pc.link.clearDueWork();
    rig.pc.sleepUntil(200);
    EXPECT_EQ(first, 0);
    rig.pc.link.setDueWork(300, [&] {
        ++first;
        rig.pc.link.setDueWork(500, [&] { ++second; });
    });
    rig.pc.sleepUntil(400);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_DOUBLE_EQ(rig.pc.link.dueWorkMs(), 500);
    rig.pc.sleepUntil(600);
    EXPECT_EQ(second, 1);
}

// --- the work and the undo keys ------------------------------------------------------

// A host that records what the link tells it of the work.
struct TitleHost : QuietHost {
    std::vector<std::string> told;
    void describeWork(std::string_view name, bool unsaved) override {
        told.push_back(std::string(name) + (unsaved ? "*" : ""));
    }
};

TEST(DescribeWork, TheHostHearsOfTheWorkFirstAndThenOfChangesOnly) {
    TitleHost host;
    HostLink link(host);
    link.describeWork("", false);
    link.describeWork("", false);
    link.describeWork("", true);
    link.describeWork("", true);
    link.describeWork("WALK.CLI", false);
    link.describeWork("WALK.CLI", false);
    link.describeWork("WALK.CLI", true);
    EXPECT_EQ(host.told, (std::vector<std::string>{"", "*", "WALK.CLI", "WALK.CLI*"}));
}

TEST(KeepWork, RunsTheProgramsKeeperOnce) {
    QuietHost host;
    HostLink link(host);
    link.keepWork();  // none set: nothing happens
    int kept = 0;
    link.setWorkKeeper([&] { ++kept; });
    link.keepWork();
    link.keepWork();
    EXPECT_EQ(kept, 1);
}

// Undo keys count only while the program waits between commands, and come
// out once, in order.
TEST(HistoryKeys, CountOnlyWhileAllowedAndAreTakenOnce) {
    QuietHost host;
    HostLink link(host);
    link.historyKey(HistoryStep::Undo);
    link.allowHistory(true);
    link.historyKey(HistoryStep::Redo);
    link.historyKey(HistoryStep::Undo);
    link.allowHistory(false);
    link.historyKey(HistoryStep::Redo);
    EXPECT_EQ(link.takeHistoryKeys(), (std::vector<HistoryStep>{HistoryStep::Redo, HistoryStep::Undo}));
    EXPECT_TRUE(link.takeHistoryKeys().empty());
}

}  // namespace
}  // namespace flim
