// The host core's pacing: when a host looks at the picture, how long a poll
// of the mouse may rest, and where a batch of events stops, each a pure
// function of plain facts, so that the window (hosts/sdl) and the page
// (hosts/web) keep the same time and the tests can hold them to tables.
#pragma once
#include <cstdint>
#include <limits>

namespace flim {

constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

// What a host knows at a poll of the mouse.
struct PollFacts {
    double nowMs = 0;
    double dueMs = 0;  // the poll's millisecond after the last one
    // The shown page changed since the last poll, or the pointer appeared or
    // went (Machine::pixelsVersion, pointerVisible); the pointer's moves are
    // input, not drawing.
    bool drew = false;
    bool answered = false;  // a move, a key or a button came since the last poll
    bool keyWaiting = false;
    // Events came that the program has not polled since (the page takes its
    // events before it decides): the poll only looks.
    bool unseenEvents = false;
    double refreshMs = 1000.0 / 60;
    // The program's own time to be woken (Machine::wakeDeadline), and the
    // host's (a speaker to close): no rest goes past either.
    double programDeadlineMs = kNoDeadline;
    double hostDeadlineMs = kNoDeadline;
};

// How a poll waits: until untilMs, ended early by input (a key or a button)
// or, when wakeOnAnyEvent, by any event (a move too).
struct PollRest {
    double untilMs = 0;
    bool wakeOnAnyEvent = false;
    bool operator==(const PollRest& o) const { return untilMs == o.untilMs && wakeOnAnyEvent == o.wakeOnAnyEvent; }
};

// A poll due at once comes after a longer wait (a frame of playback): it only
// looks, as one after events the program has not seen does. Drawing with no
// input to answer is something running by itself (playback), which polls
// on, and so does a waiting key; drawing that
// answered an input (a stroke, the readout after a move) rests, but for one
// refresh at most, in case it was the start of something running; otherwise
// the poll rests until any event or a deadline, a held button too: a loop
// that only repaints what is there shows nothing new until the pointer moves,
// and what a held button does by itself over time (an arrow's repeat) waits
// for its time in a timed wait of its own.
PollRest pollRest(const PollFacts& f);

// --- looking at the picture ---------------------------------------------------

// What a host remembers of its looks at the picture.
struct PictureLook {
    uint64_t seenVersion = ~uint64_t{0};  // the picture's version at the last look
    double nextMs = 0;                    // no look before this
    bool forced = true;                   // the host lost its picture (exposed, resized, placed anew)
};

struct LookDue {
    bool now = false;
    // When not now: when a changed picture may be looked at (kNoDeadline:
    // nothing waits to be shown).
    double atMs = kNoDeadline;
    bool operator==(const LookDue& o) const { return now == o.now && atMs == o.atMs; }
};

// A picture whose version changed since the last look, or that the host lost,
// is looked at once a refresh at most: at once when the refresh since the last
// look has passed, otherwise when it will have. (The version grows with
// drawing that leaves the picture as it was too: the picture itself is looked
// at no more often than this.)
LookDue pictureLookDue(const PictureLook& look, uint64_t version, double nowMs);
// What a look at nowMs leaves to remember.
PictureLook afterLook(uint64_t version, double nowMs, double refreshMs);

// --- batches of events ------------------------------------------------------

// What one event of a host is to the pacing.
enum class EventRole : uint8_t { Move, Button, Key, Other };

// A button's change (a press, a release) is the last event a batch takes:
// the program polls where it happened before the moves after it, so a quick
// stroke that came in one batch still paints where it began; the rest wait
// for the program's next look.
bool endsBatch(EventRole role);
// A button or a key (one that put something into the machine) ends a wait
// for input; a move ends only a poll's rest that wakes on any event.
bool endsWait(EventRole role);
// A move, a button or a key answers a poll (PollFacts::answered).
bool answersPoll(EventRole role);
// An event still queued that the incoming one replaces: of moves in a row
// only the newest position matters.
bool replacesQueued(EventRole queued, EventRole incoming);

}  // namespace flim
