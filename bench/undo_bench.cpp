// Undo's cost: for each kind of step, the bytes the history holds per step
// and the steps its 32 MB budget keeps, measured by making the steps one
// after another (a stroke of four cells, a stored frame, a press over every
// cell of the grid, a Copy Frame between frames that differ in every pixel,
// a Load Clip of drawn clips and of clips random in every byte); and the
// time of one undo and one redo of a stroke and of a Copy Frame, each a
// whole pass of the command loop that takes the key. Beside them the
// physical reference: copying every byte the history watches once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clips/files.h"
#include "editor/editor.h"
#include "devices/display.h"
#include "devices/memimage.h"
#include "devices/mouse.h"
#include "editor/loop.h"
#include "editor/startup.h"
#include "formats/clip.h"
#include "hosts/script/quiet_host.h"
#include "screen/geometry.h"
#include "screen/layout.h"

namespace flim {
namespace {

// Page 0, six slots, the copy buffer (and a few bytes of variables).
constexpr size_t kWatchedBytes = kPagePixels + kClipSlots * kSlotBytes + kFrameBytes;

// Time passes only in waits, at once to their end; the history key the
// benchmark holds comes with the next wait.
class KeyHost : public QuietHost {
public:
    std::optional<HistoryStep> next;
    double nowMs() override { return now_; }
    void waitUntil(Machine& pc, double deadlineMs) override {
        if (next) pc.link.historyKey(*next);
        next.reset();
        now_ = std::isfinite(deadlineMs) ? std::max(now_, deadlineMs) : now_ + 1;
    }

private:
    double now_ = 0;
};

struct UndoRig {
    KeyHost host;
    Machine pc{host, {}};
    Editor e{pc};
    UndoRig() {
        std::filesystem::current_path(FLIM_BENCH_WORK_DIR);
        reserveStore(e.store);
        enterGraphicsMode(e);
        e.vars.frameDelay = 100;
        e.vars.linkCount = 1;
        prepareEditor(e);
        pc.mouseMoved(560, 150);
        runPass(e);
    }
    void at(int x, int y) {
        pc.mouseMoved(x, y);
        runPass(e);
    }
    void inCell(int c, int r) { at(gridCell(c, r).x1 + 2, gridCell(c, r).y1 + 2); }
    // A drag of the left button over four cells of a row, in another colour
    // than its neighbour's and than the empty grid's.
    void stroke(int n) {
        e.vars.leftColor = static_cast<float>(1 + n % 6);
        const int c = n % 44, r = (n / 44) % kGridRows;
        inCell(c, r);
        pc.buttonDown(MouseButtonBit::Left);
        for (int i = 0; i < 4; ++i) inCell(c + i, r);
        pc.buttonUp(MouseButtonBit::Left);
        runPass(e);
    }
    // One press of the left button over every cell, row by row.
    void wholeGrid(int n) {
        e.vars.leftColor = static_cast<float>(1 + n % 15);
        inCell(0, 0);
        pc.buttonDown(MouseButtonBit::Left);
        for (int r = 0; r < kGridRows; ++r)
            for (int c = 0; c < kGridColumns; ++c) inCell(r % 2 ? kGridColumns - 1 - c : c, r);
        pc.buttonUp(MouseButtonBit::Left);
        runPass(e);
    }
    // A right click on strip cell k stores the viewer there.
    void store(int k) {
        at(600, stripCell(k).y1 + 10);
        pc.buttonDown(MouseButtonBit::Right);
        runPass(e);
        pc.buttonUp(MouseButtonBit::Right);
        runPass(e);
    }
    // Copy Frame by its key, then a click at the height of strip cell k.
    void copyFrom(int k) {
        at(600, stripCell(k).y1 + 10);
        pc.keyPressed({'C', 0});
        pc.buttonDown(MouseButtonBit::Left);
        runPass(e);
        pc.buttonUp(MouseButtonBit::Left);
        runPass(e);
    }
    void type(const std::string& keys) {
        for (char k : keys) pc.keyPressed({static_cast<uint8_t>(k), 0});
        runPass(e);
    }
    void load(const std::string& name) {
        at(560, 150);
        type("L" + name + "\r");
    }
    void press(HistoryStep step) {
        host.next = step;
        runPass(e);
    }
};

// --- the clips the steps load -------------------------------------------------------------------

using Frames = std::array<std::vector<uint8_t>, kFramesPerClip>;

void writeClip(const char* name, const Frames& frames) {
    const std::vector<uint8_t> file = clipFileOf(frames);
    writeMemoryImage(name, std::span<const uint8_t>(file).subspan(kMemoryImageHeader), 0, kClipFileData);
}

// Drawn clips: a ball that bounces over a meadow under a sun, and a figure
// that walks through a night with stars; each frame differs from the next
// where the ball or the figure moves.
Frames drawnFrames(bool night) {
    Frames frames;
    for (int j = 0; j < kFramesPerClip; ++j) {
        std::vector<uint8_t>& f = frames[static_cast<size_t>(j)];
        f.assign(static_cast<size_t>(kViewerWidth * kViewerHeight), night ? 1 : 11);
        auto put = [&f](int x, int y, int colour) {
            if (x >= 0 && x < kViewerWidth && y >= 0 && y < kViewerHeight)
                f[static_cast<size_t>(y * kViewerWidth + x)] = static_cast<uint8_t>(colour);
        };
        for (int y = 38; y < kViewerHeight; ++y)
            for (int x = 0; x < kViewerWidth; ++x) put(x, y, night ? 8 : (x + y) % 5 ? 2 : 10);
        if (night) {
            for (int s = 0; s < 12; ++s) put((s * 17 + 5) % kViewerWidth, (s * 11 + 3) % 30, 15);
            const int x = 4 + 5 * j, legs = j % 2 ? 2 : 1;
            for (int y = 20; y < 30; ++y) put(x, y, 14);
            for (int d = -2; d <= 2; ++d) put(x + d, 23, 14);
            for (int d = 0; d < 8; ++d) put(x - legs * d / 4, 30 + d, 14), put(x + legs * d / 4, 30 + d, 14);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) put(x + dx, 17 + dy, 6);
        } else {
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (dx * dx + dy * dy <= 16) put(40 + dx, 6 + dy, 14);
            const int bx = 5 + 5 * j, by = 34 - std::abs(12 - 6 * (j % 4)) * 2;
            for (int dy = -5; dy <= 5; ++dy)
                for (int dx = -5; dx <= 5; ++dx)
                    if (int r = dx * dx + dy * dy; r <= 25) put(bx + dx, by + dy, r > 16 ? 4 : 12);
        }
    }
    return frames;
}

// Each frame differs from the next in every pixel.
Frames changingFrames() {
    Frames frames;
    for (size_t j = 0; j < frames.size(); ++j) {
        frames[j].resize(static_cast<size_t>(kViewerWidth * kViewerHeight));
        for (size_t i = 0; i < frames[j].size(); ++i) frames[j][i] = static_cast<uint8_t>((i + j) % 16);
    }
    return frames;
}

// Random in every byte of the file but the frames' block headers.
void writeNoiseClip(const char* name, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> slot = freshSlot();
    for (int j = 0; j < kFramesPerClip; ++j)
        for (size_t i = kBlockHeader; i < kFrameBytes; ++i) slot[frameOffset(j) + i] = static_cast<uint8_t>(random());
    writeMemoryImage(name, std::span<const uint8_t>(slot).first(kClipFileData), 0, kClipFileData);
}

// A folder of its own with the clips, the current directory while it lives.
struct ClipFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "flim_undo_bench";
    ClipFolder() {
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        writeClip("DAY.CLI", drawnFrames(false));
        writeClip("NIGHT.CLI", drawnFrames(true));
        writeClip("CHANGE.CLI", changingFrames());
        writeNoiseClip("NOISE1.CLI", 1);
        writeNoiseClip("NOISE2.CLI", 2);
    }
    ~ClipFolder() {
        std::filesystem::current_path(FLIM_BENCH_WORK_DIR);
        std::filesystem::remove_all(path);
    }
};

// --- the bytes of a step ------------------------------------------------------------------------

struct StepKind {
    std::function<void(UndoRig&)> setUp;          // what comes before all steps
    std::function<void(UndoRig&, int)> before;    // before step n, not counted
    std::function<void(UndoRig&, int)> step;
    int steps;  // for the big ones more than the budget holds
};

void noStep(UndoRig&, int) {}

// The bytes a step adds to the history, on average over the steps before the
// budget is full; the steps the budget holds at that rate; and the steps of
// the kind that are still there at the end.
void BM_bytesPerStep(benchmark::State& state, const StepKind& kind) {
    const ClipFolder folder;
    double perStep = 0, kept = 0, fit = 0;
    for (auto _ : state) {
        UndoRig r;
        std::filesystem::current_path(folder.path);
        kind.setUp(r);
        const size_t start = historyBytes(r.e.history);
        size_t added = 0, counted = 0, steps = 0;
        bool full = false;
        for (int n = 0; n < kind.steps; ++n) {
            kind.before(r, n);
            const size_t was = historyBytes(r.e.history), stepsWere = undoSteps(r.e.history);
            kind.step(r, n);
            if (undoSteps(r.e.history) == stepsWere + 1 && !full) {
                added += historyBytes(r.e.history) - was;
                ++counted;
            } else {
                full = true;
            }
            if (undoSteps(r.e.history) > stepsWere) ++steps;
        }
        // Of the steps made the oldest went when the budget was full.
        kept = static_cast<double>(std::min(steps, undoSteps(r.e.history)));
        perStep = counted > 0 ? static_cast<double>(added) / static_cast<double>(counted) : 0;
        fit = perStep > 0 ? std::floor(static_cast<double>(kHistoryBudget - start) / perStep) : 0;
    }
    state.counters["bytesPerStep"] = perStep;
    state.counters["stepsIn32MB"] = fit;
    state.counters["stepsKept"] = kept;
}

const StepKind kStroke{[](UndoRig&) {}, noStep, [](UndoRig& r, int n) { r.stroke(n); }, 2000};
// Each store after a stroke of its own.
const StepKind kStoredFrame{[](UndoRig&) {}, [](UndoRig& r, int n) { r.stroke(n); },
                            [](UndoRig& r, int n) { r.store(n % kStripCells); }, 1000};
const StepKind kWholeGrid{[](UndoRig&) {}, noStep, [](UndoRig& r, int n) { r.wholeGrid(n); }, 40};
const StepKind kCopyFrame{[](UndoRig& r) { r.load("CHANGE"); }, noStep, [](UndoRig& r, int n) { r.copyFrom(n % 2); },
                          400};
const StepKind kLoadDrawn{[](UndoRig&) {}, noStep, [](UndoRig& r, int n) { r.load(n % 2 ? "NIGHT" : "DAY"); }, 1000};
const StepKind kLoadNoise{[](UndoRig&) {}, noStep, [](UndoRig& r, int n) { r.load(n % 2 ? "NOISE2" : "NOISE1"); },
                          1000};

BENCHMARK_CAPTURE(BM_bytesPerStep, stroke, kStroke)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_bytesPerStep, storedFrame, kStoredFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_bytesPerStep, pressOverEveryCell, kWholeGrid)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_bytesPerStep, copyFrameEveryPixel, kCopyFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_bytesPerStep, loadClipDrawn, kLoadDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_bytesPerStep, loadClipNoise, kLoadNoise)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- the time of an undo and a redo ------------------------------------------------------------

// 200 steps of the kind made; then one pass that takes Ctrl+Z (or Ctrl+Y),
// with the redo (or undo) that brings the history back left out of the time.
void BM_undo(benchmark::State& state, const StepKind& kind) {
    const ClipFolder folder;
    UndoRig r;
    std::filesystem::current_path(folder.path);
    kind.setUp(r);
    for (int n = 0; n < 200; ++n) {
        kind.before(r, n);
        kind.step(r, n);
    }
    for (auto _ : state) {
        r.press(HistoryStep::Undo);
        state.PauseTiming();
        r.press(HistoryStep::Redo);
        state.ResumeTiming();
    }
}
void BM_redo(benchmark::State& state, const StepKind& kind) {
    const ClipFolder folder;
    UndoRig r;
    std::filesystem::current_path(folder.path);
    kind.setUp(r);
    for (int n = 0; n < 200; ++n) {
        kind.before(r, n);
        kind.step(r, n);
    }
    for (auto _ : state) {
        state.PauseTiming();
        r.press(HistoryStep::Undo);
        state.ResumeTiming();
        r.press(HistoryStep::Redo);
    }
}
BENCHMARK_CAPTURE(BM_undo, stroke, kStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_redo, stroke, kStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_undo, copyFrameEveryPixel, kCopyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_redo, copyFrameEveryPixel, kCopyFrame)->Unit(benchmark::kMicrosecond);

// A pass with no key, for what the pass itself costs of the figures above.
void BM_passWithoutKey(benchmark::State& state) {
    UndoRig r;
    for (int n = 0; n < 200; ++n) r.stroke(n);
    for (auto _ : state) runPass(r.e);
}
BENCHMARK(BM_passWithoutKey)->Unit(benchmark::kMicrosecond);

// The reference: every watched byte (page 0, six slots, the copy buffer) copied once.
void BM_memcpyWatchedBytes(benchmark::State& state) {
    const size_t n = kWatchedBytes;
    std::vector<uint8_t> from(n, 7), to(n, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_memcpyWatchedBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flim

BENCHMARK_MAIN();
