// Undo's cost: the memory its history holds after 200 steps of typical
// strokes and after 200 Load Clips, and the time of one undo and one redo,
// each a whole pass of the command loop that takes the key. Beside them the
// physical reference: copying every byte the history watches once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clips/files.h"
#include "clips/store.h"
#include "clips/strip.h"
#include "devices/display.h"
#include "devices/memimage.h"
#include "devices/mouse.h"
#include "editor/startup.h"
#include "editor/loop.h"
#include "hosts/script/quiet_host.h"
#include "screen/geometry.h"
#include "screen/layout.h"

namespace flim {
namespace {

// Two pages, six slots, the copy buffer (and a few bytes of variables).
constexpr size_t kWatchedBytes = 2 * kPagePixels + kClipSlots * kSlotBytes + kFrameBytes;

// No time passes; the history key the benchmark holds comes with the next poll.
class KeyHost : public QuietHost {
public:
    std::optional<HistoryStep> next;
    void waitUntil(Machine& pc, double) override {
        if (next) pc.historyKey(*next);
        next.reset();
    }
};

struct UndoRig {
    KeyHost host;
    Machine pc{host, {}};
    Editor e{pc};
    UndoRig() {
        std::filesystem::current_path(FLIM_BENCH_WORK_DIR);
        reserveStore(e.store);
        enterGraphicsMode(e);
        e.v.frameDelay = 100;
        e.v.linkCount = 1;
        prepareEditor(e);
        pc.mouseMoved(560, 150);
        runPass(e);
    }
    void at(int x, int y) {
        pc.mouseMoved(x, y);
        runPass(e);
    }
    // A drag of the left button over four cells of a row, in another colour
    // than its neighbour's and than the empty grid's.
    void stroke(int n) {
        e.v.leftColor = static_cast<float>(1 + n % 6);
        const int c = n % 44, r = (n / 44) % kGridRows;
        at(gridCell(c, r).x1 + 2, gridCell(c, r).y1 + 2);
        pc.buttonDown(MouseButtonBit::Left);
        for (int i = 0; i < 4; ++i) at(gridCell(c + i, r).x1 + 2, gridCell(c + i, r).y1 + 2);
        pc.buttonUp(MouseButtonBit::Left);
        runPass(e);
    }
    void type(const std::string& keys) {
        for (char k : keys) pc.keyPressed({static_cast<uint8_t>(k), 0});
        runPass(e);
    }
    void press(HistoryStep step) {
        host.next = step;
        runPass(e);
    }
};

void BM_historyAfter200Strokes(benchmark::State& state) {
    size_t bytes = 0, steps = 0;
    for (auto _ : state) {
        UndoRig r;
        for (int n = 0; n < 200; ++n) r.stroke(n);
        bytes = historyBytes(r.e.history);
        steps = undoSteps(r.e.history);
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["historyMB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["checkpointMB"] = static_cast<double>(kWatchedBytes) / (1 << 20);
}
BENCHMARK(BM_historyAfter200Strokes)->Unit(benchmark::kMillisecond)->Iterations(3);

enum class ClipPair : uint8_t { Painted, EveryByte };

// Two clips loaded in turn, each load a step: painted ones that differ in a
// few strokes of five frames, or ones that differ in every byte of every
// frame area (each picture random noise).
void writeClips(UndoRig& r, ClipPair pair) {
    if (pair == ClipPair::EveryByte) {
        srand(1);
        for (const char* name : {"A.CLI", "B.CLI"}) {
            std::vector<uint8_t> slot = r.e.store.slots[0].bytes;
            for (size_t j = 0; j < kFramesPerClip; ++j)
                for (size_t i = 4; i < kFrameBytes; ++i) slot[j * kFrameBytes + i] = static_cast<uint8_t>(rand());
            writeMemoryImage(name, slot, 0, kClipFileData);
        }
        return;
    }
    for (char name : {'A', 'B'}) {
        for (int k = 0; k < kStripCells; ++k) {
            r.stroke(k + (name == 'B' ? 40 : 0));
            r.at(600, stripCell(k).y1 + 10);
            r.pc.buttonDown(MouseButtonBit::Right);
            runPass(r.e);
            r.pc.buttonUp(MouseButtonBit::Right);
            runPass(r.e);
        }
        r.type(std::string("S") + name + "\r");
    }
}

void BM_historyAfter200LoadClips(benchmark::State& state, ClipPair pair) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "flim_undo_bench";
    std::filesystem::create_directories(folder);
    size_t bytes = 0, steps = 0;
    for (auto _ : state) {
        UndoRig r;
        std::filesystem::current_path(folder);
        writeClips(r, pair);
        const size_t before = historyBytes(r.e.history), stepsBefore = undoSteps(r.e.history);
        for (int n = 0; n < 200; ++n) r.type(std::string("L") + (n % 2 ? 'B' : 'A') + "\r");
        bytes = historyBytes(r.e.history) - before;
        steps = undoSteps(r.e.history) - stepsBefore;
    }
    std::filesystem::current_path(FLIM_BENCH_WORK_DIR);
    std::filesystem::remove_all(folder);
    state.counters["loadSteps"] = static_cast<double>(steps);
    state.counters["loadsMB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_historyAfter200LoadClips, painted, ClipPair::Painted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_historyAfter200LoadClips, everyByte, ClipPair::EveryByte)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One pass that takes Ctrl+Z and puts the picture before the last stroke
// back; the redo that follows each one is left out of the time.
void BM_undoOneStroke(benchmark::State& state) {
    UndoRig r;
    for (int n = 0; n < 200; ++n) r.stroke(n);
    for (auto _ : state) {
        r.press(HistoryStep::Undo);
        state.PauseTiming();
        r.press(HistoryStep::Redo);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_undoOneStroke)->Unit(benchmark::kMicrosecond);

void BM_redoOneStroke(benchmark::State& state) {
    UndoRig r;
    for (int n = 0; n < 200; ++n) r.stroke(n);
    for (auto _ : state) {
        state.PauseTiming();
        r.press(HistoryStep::Undo);
        state.ResumeTiming();
        r.press(HistoryStep::Redo);
    }
}
BENCHMARK(BM_redoOneStroke)->Unit(benchmark::kMicrosecond);

// A pass with no key, for what the pass itself costs of the figures above.
void BM_passWithoutKey(benchmark::State& state) {
    UndoRig r;
    for (int n = 0; n < 200; ++n) r.stroke(n);
    for (auto _ : state) runPass(r.e);
}
BENCHMARK(BM_passWithoutKey)->Unit(benchmark::kMicrosecond);

// The reference: every watched byte (two pages, six slots, the copy buffer) copied once.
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
