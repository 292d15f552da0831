/*
 * Decides from the facts passed in and keeps nothing between calls. A host asks pictureLookDue,
 * looks, and stores what afterLook returns for the next question; pollRest takes the first of its
 * cases that fits.
 */
#include "hosts/common/pacing.h"

#include <algorithm>

namespace flim {

PollRest pollRest(const PollFacts& f) {
    if (f.dueMs <= f.nowMs) return {f.dueMs, false};
    if (f.unseenEvents) return {f.nowMs, false};
    if ((f.drew && !f.answered) || f.keyWaiting) return {f.dueMs, false};
    double until = std::min(f.programDeadlineMs, f.hostDeadlineMs);
    // With nowMs 100, refreshMs 16 and no nearer deadline, answered drawing rests until 116.
    if (f.drew) until = std::min(until, f.nowMs + f.refreshMs);
    // A deadline sooner than the poll's own millisecond keeps the poll's.
    return {std::max(until, f.dueMs), true};
}

LookDue pictureLookDue(const PictureLook& look, uint64_t version, double nowMs) {
    if (!look.forced && version == look.seenVersion) return {false, kNoDeadline};
    if (nowMs < look.nextMs) return {false, look.nextMs};
    return {true, kNoDeadline};
}

// Storing the version and clearing forced keeps an unchanged picture from being looked at again.
PictureLook afterLook(uint64_t version, double nowMs, double refreshMs) { return {version, nowMs + refreshMs, false}; }

bool endsBatch(EventRole role) { return role == EventRole::Button; }

bool endsWait(EventRole role) { return role == EventRole::Button || role == EventRole::Key; }

bool answersPoll(EventRole role) { return role != EventRole::Other; }

bool replacesQueued(EventRole queued, EventRole incoming) {
    return queued == EventRole::Move && incoming == EventRole::Move;
}

}  // namespace flim
