// A chain of changes over a fixed set of byte regions, for undo and redo: a
// copy of the regions as they were at the last checkpoint, and for each
// checkpoint since only the runs of bytes that changed. Knows nothing of
// what the bytes mean; the editor's undo (editor/undo) says which regions
// to watch and when a step begins and ends. Standard library only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace flim {

// A step is what undo and redo move over; drift is whatever changed between
// two steps (it comes back with the step after it, and goes with it).
enum class ChangeKind : uint8_t { Step, Drift };

struct ByteRun {
    uint32_t at = 0, length = 0;
};

// The runs that differ between two neighbouring checkpoints, holding the
// bytes of the checkpoint that is not the current one.
struct Change {
    ChangeKind kind = ChangeKind::Step;
    std::vector<ByteRun> runs;
    std::vector<uint8_t> bytes;
};

constexpr size_t kHistoryBudget = size_t{32} << 20;

struct History {
    std::vector<uint8_t> checkpoint;  // the watched regions one after another
    std::deque<Change> changes;       // oldest first
    size_t position = 0;              // changes[0, position) lie behind the checkpoint
    Change pending;                   // drift taken out when a step began
    bool stepOpen = false;
    size_t budget = kHistoryBudget;
};

// The live bytes, in the same order and sizes every time.
using Regions = std::span<const std::span<const uint8_t>>;

// The first checkpoint: the regions as they are now; forgets all changes.
void startHistory(History& h, Regions live);
bool historyStarted(const History& h);

// A step begins: what drifted since the checkpoint is set aside and the
// checkpoint moves to now.
void beginStep(History& h, Regions live);
// The step ends. When it changed something, the redo steps are dropped and
// the drift and the step join the chain (the oldest steps go while over the
// budget); otherwise the checkpoint goes back to where it was before
// beginStep, and the redo steps stay. True when a step was recorded.
enum class StepEnd : uint8_t { Record, Discard };
bool endStep(History& h, Regions live, StepEnd end);

// The checkpoint moves to before the last step / after the next one (drift
// that came after it is dropped). False, with nothing moved, when there is
// none. The caller then puts the checkpoint back into the live bytes.
bool undoStep(History& h);
bool redoStep(History& h);

// Steps behind and ahead of the checkpoint.
size_t undoSteps(const History& h);
size_t redoSteps(const History& h);
// Memory the history holds, checkpoint included.
size_t historyBytes(const History& h);

}  // namespace flim
