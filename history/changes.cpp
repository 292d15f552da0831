#include "history/changes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace flim {
namespace {

// Two runs closer than this become one: a run costs its 8 bytes of place.
constexpr size_t kJoinGap = 8;
// Long stretches of equal bytes are skipped a block at a time.
constexpr size_t kSkipBlock = 64;

size_t totalSize(Regions live) {
    size_t n = 0;
    for (auto r : live) n += r.size();
    return n;
}

// The runs where the live bytes differ from the checkpoint; the change keeps
// the checkpoint's bytes of them and the checkpoint takes the live ones.
Change takeDifference(std::vector<uint8_t>& checkpoint, Regions live, ChangeKind kind) {
    Change c;
    c.kind = kind;
    size_t base = 0;
    for (auto region : live) {
        const uint8_t* now = region.data();
        uint8_t* was = checkpoint.data() + base;
        const size_t n = region.size();
        size_t i = 0;
        while (i < n) {
            if (i + kSkipBlock <= n && std::memcmp(was + i, now + i, kSkipBlock) == 0) {
                i += kSkipBlock;
                continue;
            }
            if (was[i] == now[i]) {
                ++i;
                continue;
            }
            const size_t start = i;
            size_t last = i;
            for (++i; i < n && i - last <= kJoinGap; ++i)
                if (was[i] != now[i]) last = i;
            const size_t length = last + 1 - start;
            c.runs.push_back({static_cast<uint32_t>(base + start), static_cast<uint32_t>(length)});
            c.bytes.insert(c.bytes.end(), was + start, was + start + length);
            std::memcpy(was + start, now + start, length);
            i = last + 1;
        }
        base += n;
    }
    c.runs.shrink_to_fit();
    c.bytes.shrink_to_fit();
    return c;
}

// Moves the checkpoint across the change, either way: the change then holds
// the bytes of the side the checkpoint left.
void swapAcross(Change& c, std::vector<uint8_t>& checkpoint) {
    size_t at = 0;
    for (const ByteRun& r : c.runs) {
        std::swap_ranges(c.bytes.begin() + static_cast<long>(at), c.bytes.begin() + static_cast<long>(at + r.length),
                         checkpoint.begin() + r.at);
        at += r.length;
    }
}

size_t bytesOf(const Change& c) {
    return sizeof(Change) + c.runs.capacity() * sizeof(ByteRun) + c.bytes.capacity();
}

// The oldest steps go, with the drift before them, while the history is over
// its budget; the newest step behind the checkpoint always stays.
void keepToBudget(History& h) {
    size_t held = historyBytes(h);
    while (held > h.budget) {
        size_t step = 0;
        while (step < h.position && h.changes[step].kind != ChangeKind::Step) ++step;
        if (step + 1 >= h.position) return;
        for (size_t i = 0; i <= step; ++i) {
            held -= bytesOf(h.changes.front());
            h.changes.pop_front();
        }
        h.position -= step + 1;
    }
}

}  // namespace

void startHistory(History& h, Regions live) {
    h.checkpoint.clear();
    h.checkpoint.reserve(totalSize(live));
    for (auto r : live) h.checkpoint.insert(h.checkpoint.end(), r.begin(), r.end());
    h.changes.clear();
    h.position = 0;
    h.pending = {};
    h.stepOpen = false;
}

bool historyStarted(const History& h) { return !h.checkpoint.empty(); }

void beginStep(History& h, Regions live) {
    if (h.stepOpen) endStep(h, live, StepEnd::Record);
    h.pending = takeDifference(h.checkpoint, live, ChangeKind::Drift);
    h.stepOpen = true;
}

bool endStep(History& h, Regions live, StepEnd end) {
    if (!h.stepOpen) return false;
    h.stepOpen = false;
    Change step;
    if (end == StepEnd::Record) step = takeDifference(h.checkpoint, live, ChangeKind::Step);
    if (step.runs.empty()) {
        // Back to the checkpoint the chain continues from; what changed stays
        // in the live bytes as drift.
        swapAcross(step, h.checkpoint);
        swapAcross(h.pending, h.checkpoint);
        h.pending = {};
        return false;
    }
    h.changes.erase(h.changes.begin() + static_cast<long>(h.position), h.changes.end());
    if (!h.pending.runs.empty()) h.changes.push_back(std::move(h.pending));
    h.pending = {};
    h.changes.push_back(std::move(step));
    h.position = h.changes.size();
    keepToBudget(h);
    return true;
}

bool undoStep(History& h) {
    if (undoSteps(h) == 0) return false;
    for (;;) {
        Change& c = h.changes[--h.position];
        swapAcross(c, h.checkpoint);
        if (c.kind == ChangeKind::Step) return true;
    }
}

bool redoStep(History& h) {
    if (redoSteps(h) == 0) return false;
    for (;;) {
        Change& c = h.changes[h.position++];
        swapAcross(c, h.checkpoint);
        if (c.kind == ChangeKind::Step) return true;
    }
}

size_t undoSteps(const History& h) {
    return static_cast<size_t>(std::count_if(h.changes.begin(), h.changes.begin() + static_cast<long>(h.position),
                                             [](const Change& c) { return c.kind == ChangeKind::Step; }));
}

size_t redoSteps(const History& h) {
    return static_cast<size_t>(std::count_if(h.changes.begin() + static_cast<long>(h.position), h.changes.end(),
                                             [](const Change& c) { return c.kind == ChangeKind::Step; }));
}

size_t historyBytes(const History& h) {
    size_t n = sizeof(History) + h.checkpoint.capacity() + bytesOf(h.pending) - sizeof(Change);
    for (const Change& c : h.changes) n += bytesOf(c);
    return n;
}

}  // namespace flim
