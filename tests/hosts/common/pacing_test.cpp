// The pacing both hosts keep: when a poll rests, when the picture is looked
// at, and where a batch of events stops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hosts/common/pacing.h"

namespace flim {
namespace {

TEST(PollRest, RestsUntilAnEventUnlessSomethingRunsByItself) {
    constexpr double now = 1000, due = 1001, refresh = 16, never = kNoDeadline;
    struct Case {
        const char* what;
        double due;
        bool drew, answered, key;
        double programDeadline, hostDeadline;
        PollRest expected;
    };
    const Case cases[] = {
        {"nothing happens: rests until any event", due, false, false, false, never, never, {never, true}},
        {"input came but nothing drawn (a button held still)", due, false, true, false, never, never, {never, true}},
        {"drew an answer to input: one refresh", due, true, true, false, never, never, {now + refresh, true}},
        {"drew by itself: polls on", due, true, false, false, never, never, {due, false}},
        {"a key waits: polls on", due, false, true, true, never, never, {due, false}},
        {"due already: only looks", now, false, false, false, never, never, {now, false}},
        {"due already, after drawing an answer", now - 5, true, true, false, never, never, {now - 5, false}},
        {"the program's deadline ends the rest", due, false, false, false, now + 700, never, {now + 700, true}},
        {"the host's deadline ends the rest", due, false, false, false, now + 900, now + 500, {now + 500, true}},
        {"a deadline before the refresh", due, true, true, false, now + 5, never, {now + 5, true}},
        {"a deadline gone by keeps the poll's millisecond", due, false, false, false, now - 50, never, {due, true}},
    };
    // (Events the program has not seen: below.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PollFacts f;
        f.nowMs = now;
        f.dueMs = c.due;
        f.drew = c.drew;
        f.answered = c.answered;
        f.keyWaiting = c.key;
        f.refreshMs = refresh;
        f.programDeadlineMs = c.programDeadline;
        f.hostDeadlineMs = c.hostDeadline;
        PollRest got = pollRest(f);
        EXPECT_EQ(got.untilMs, c.expected.untilMs);
        EXPECT_EQ(got.wakeOnAnyEvent, c.expected.wakeOnAnyEvent);
    }
}

TEST(PollRest, EventsTheProgramHasNotSeenOnlyLook) {
    PollFacts f;
    f.nowMs = 1000;
    f.dueMs = 1001;
    f.unseenEvents = true;
    EXPECT_EQ(pollRest(f), (PollRest{1000, false}));
    f.dueMs = 990;  // due already: the poll's own time
    EXPECT_EQ(pollRest(f), (PollRest{990, false}));
}

// A sequence of looks in time: each step's version and time, what the rule
// says, and whether the host looks (then afterLook is what it remembers).
TEST(PictureLook, OnceARefreshAtMostAndOnlyWhenChangedOrLost) {
    constexpr double refresh = 16, never = kNoDeadline;
    struct Step {
        const char* what;
        double now;
        uint64_t version;
        bool lost;  // the host lost its picture just before
        LookDue expected;
    };
    const Step steps[] = {
        {"the first look: forced", 0, 1, false, {true, never}},
        {"nothing changed", 5, 1, false, {false, never}},
        {"a change within the refresh waits for its end", 10, 2, false, {false, 16}},
        {"still waiting, another change", 15, 3, false, {false, 16}},
        {"the refresh has passed", 16, 3, false, {true, never}},
        {"a change long after looks at once", 100, 4, false, {true, never}},
        {"a lost picture within the refresh waits too", 105, 4, true, {false, 116}},
        {"the lost picture looked at though unchanged", 116, 4, false, {true, never}},
        {"then nothing to look at", 200, 4, false, {false, never}},
        {"lost, long after: at once", 300, 4, true, {true, never}},
    };
    PictureLook look;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.lost) look.forced = true;
        LookDue due = pictureLookDue(look, s.version, s.now);
        EXPECT_EQ(due.now, s.expected.now);
        EXPECT_EQ(due.atMs, s.expected.atMs);
        if (due.now) {
            look = afterLook(s.version, s.now, refresh);
            EXPECT_FALSE(look.forced);
        }
    }
}

// Events as a host queues them (replacesQueued) and takes them in batches
// (endsBatch): letters for roles (m a move, b a button, k a key, o other),
// a move's digit its position.
TEST(EventBatches, QueueKeepsTheNewestMoveAndABatchStopsAfterAButton) {
    auto roleOf = [](char c) {
        switch (c) {
        case 'm': return EventRole::Move;
        case 'b': return EventRole::Button;
        case 'k': return EventRole::Key;
        default: return EventRole::Other;
        }
    };
    struct Case {
        const char* arriving;  // pairs: role, position
        const char* queued;
        std::vector<std::string> batches;
    };
    const std::vector<Case> cases = {
        {"m1m2m3", "m3", {"m3"}},
        {"m1b1m2m3b3m4", "m1b1m3b3m4", {"m1b1", "m3b3", "m4"}},
        {"b1b1b1", "b1b1b1", {"b1", "b1", "b1"}},
        {"m1k0m2m3o0m4m5", "m1k0m3o0m5", {"m1k0m3o0m5"}},
        {"k0b2m3m4", "k0b2m4", {"k0b2", "m4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arriving);
        std::vector<std::string> queue;
        for (const char* p = c.arriving; *p; p += 2) {
            if (!queue.empty() && replacesQueued(roleOf(queue.back()[0]), roleOf(p[0])))
                queue.back() = std::string(p, 2);
            else
                queue.emplace_back(p, 2);
        }
        std::string queued;
        for (const std::string& e : queue) queued += e;
        EXPECT_EQ(queued, c.queued);
        std::vector<std::string> batches;
        std::string batch;
        for (const std::string& e : queue) {
            batch += e;
            if (endsBatch(roleOf(e[0]))) batches.push_back(std::exchange(batch, {}));
        }
        if (!batch.empty()) batches.push_back(batch);
        EXPECT_EQ(batches, c.batches);
    }
    // What ends a wait for input and what answers a poll.
    struct Role {
        EventRole role;
        bool endsWait, answersPoll;
    };
    const Role roles[] = {{EventRole::Move, false, true},
                          {EventRole::Button, true, true},
                          {EventRole::Key, true, true},
                          {EventRole::Other, false, false}};
    for (const Role& r : roles) {
        SCOPED_TRACE(static_cast<int>(r.role));
        EXPECT_EQ(endsWait(r.role), r.endsWait);
        EXPECT_EQ(answersPoll(r.role), r.answersPoll);
    }
}

}  // namespace
}  // namespace flim
