// The chain of changes: undo and redo move between the checkpoints of
// steps, drift comes and goes with the step after it, a new step drops the
// redo steps, an empty or discarded step leaves the chain alone, and the
// oldest steps go when the budget is used up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/changes.h"

namespace flim {
namespace {

// Two watched regions of a few bytes, written as one string: "abcd|wxyz".
struct State {
    std::string a = "abcdefgh", b = "0123";
    std::string str() const { return a + "|" + b; }
};

struct Chain {
    State live;
    History h;
    std::vector<std::span<const uint8_t>> regions() const {
        return {{reinterpret_cast<const uint8_t*>(live.a.data()), live.a.size()},
                {reinterpret_cast<const uint8_t*>(live.b.data()), live.b.size()}};
    }
    Chain() { startHistory(h, regions()); }
    void step(const std::string& a, const std::string& b, StepEnd end = StepEnd::Record) {
        beginStep(h, regions());
        live.a = a;
        live.b = b;
        endStep(h, regions(), end);
    }
    void drift(const std::string& a, const std::string& b) {
        live.a = a;
        live.b = b;
    }
    // The live bytes take the checkpoint, as the editor does after a move.
    void putBack() {
        std::string all(h.checkpoint.begin(), h.checkpoint.end());
        live.a = all.substr(0, live.a.size());
        live.b = all.substr(live.a.size());
    }
    bool undo() {
        bool moved = undoStep(h);
        if (moved) putBack();
        return moved;
    }
    bool redo() {
        bool moved = redoStep(h);
        if (moved) putBack();
        return moved;
    }
};

TEST(History, UndoGoesBackOverOneStepAndRedoForwardAgain) {
    Chain c;
    c.step("abXdefgh", "0123");
    c.step("abXdefgh", "01Y3");
    EXPECT_EQ(undoSteps(c.h), 2u);
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.str(), "abXdefgh|0123");
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.str(), "abcdefgh|0123");
    EXPECT_FALSE(c.undo()) << "nothing left to undo";
    EXPECT_EQ(c.live.str(), "abcdefgh|0123");
    EXPECT_TRUE(c.redo());
    EXPECT_TRUE(c.redo());
    EXPECT_EQ(c.live.str(), "abXdefgh|01Y3");
    EXPECT_FALSE(c.redo()) << "nothing left to redo";
}

TEST(History, DriftBetweenStepsComesBackWithTheStepAfterIt) {
    Chain c;
    c.step("Xbcdefgh", "0123");
    c.drift("Xbcdefgh", "D123");
    c.step("XbcdefgZ", "D123");
    c.drift("XbcdefgZ", "D12E");  // after the last step: undo drops it
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.str(), "Xbcdefgh|D123") << "right before the second step";
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.str(), "abcdefgh|0123");
    EXPECT_TRUE(c.redo());
    EXPECT_EQ(c.live.str(), "Xbcdefgh|0123") << "right after the first step";
    EXPECT_TRUE(c.redo());
    EXPECT_EQ(c.live.str(), "XbcdefgZ|D123");
}

TEST(History, ANewStepAfterUndoDropsTheRedoStepsAndADiscardedOneKeepsThem) {
    Chain c;
    c.step("Abcdefgh", "0123");
    c.step("ABcdefgh", "0123");
    c.undo();
    c.drift("Abcdefgh", "9123");  // drift after an undo, like a scroll of the strip
    c.step("ABcdefgh", "9123", StepEnd::Discard);
    EXPECT_EQ(redoSteps(c.h), 1u) << "a discarded step is no change";
    EXPECT_EQ(c.live.str(), "ABcdefgh|9123") << "the live bytes keep what the discarded step did";
    c.step("ABcdefgh", "9123");  // changed nothing since it began
    EXPECT_EQ(redoSteps(c.h), 1u) << "an empty step is no change";
    EXPECT_TRUE(c.redo());
    EXPECT_EQ(c.live.str(), "ABcdefgh|0123") << "redo drops the drift";
    c.undo();
    c.drift("Abcdefgh", "9123");
    c.step("Abcdefgh", "91Q3");
    EXPECT_EQ(redoSteps(c.h), 0u);
    EXPECT_FALSE(c.redo());
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.str(), "Abcdefgh|9123") << "the drift before the new step is kept behind it";
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.str(), "abcdefgh|0123");
}

TEST(History, OverItsBudgetTheOldestStepsGoAndTheNewestStays) {
    Chain c;
    c.h.budget = historyBytes(c.h) + 3 * (sizeof(Change) + sizeof(ByteRun) + 1) + 8;
    const std::string letters = "ABCDEFGHIJ";
    std::string a = c.live.a;
    for (char l : letters) {
        a[0] = l;
        c.step(a, c.live.b);
        EXPECT_LE(historyBytes(c.h), c.h.budget);
    }
    size_t kept = undoSteps(c.h);
    EXPECT_GE(kept, 1u);
    EXPECT_LT(kept, letters.size());
    for (size_t i = 0; i < kept; ++i) EXPECT_TRUE(c.undo());
    EXPECT_FALSE(c.undo());
    EXPECT_EQ(c.live.a[0], letters[letters.size() - 1 - kept]) << "the oldest state still reachable";
}

TEST(History, RunsApartAndTogetherComeBackExactly) {
    // Changes spread over both regions, close together and far apart, at the
    // ends of a region and across a region's border.
    Chain c;
    c.live.a = std::string(300, '.');
    c.live.b = std::string(200, ',');
    startHistory(c.h, c.regions());
    std::string a = c.live.a, b = c.live.b;
    for (size_t i : {0u, 1u, 5u, 40u, 41u, 130u, 299u}) a[i] = '#';
    for (size_t i : {0u, 17u, 150u, 199u}) b[i] = '#';
    c.step(a, b);
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.live.a, std::string(300, '.'));
    EXPECT_EQ(c.live.b, std::string(200, ','));
    EXPECT_TRUE(c.redo());
    EXPECT_EQ(c.live.a, a);
    EXPECT_EQ(c.live.b, b);
}

}  // namespace
}  // namespace flim
