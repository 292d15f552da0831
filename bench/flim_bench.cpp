// The CPU cost of the editor's drawing and of its command loop, on the
// scripted machine (virtual time, so no figure here includes a real wait).
// Where the work has a physical reference, it runs beside it: copyPage beside
// a memcpy of the same 224000 bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <limits>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "clips/playback.h"
#include "editor/editor.h"
#include "clips/strip.h"
#include "devices/blocks.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "editor/startup.h"
#include "editing/copyframe.h"
#include "editing/paint.h"
#include "editing/pickup.h"
#include "editor/loop.h"
#include "editor/recovery.h"
#include "editor/title.h"
#include "hosts/script/quiet_host.h"
#include "hosts/script/script_host.h"
#include "platform/errors.h"
#include "screen/entry.h"
#include "screen/geometry.h"
#include "screen/labels.h"
#include "screen/layout.h"

namespace flim {
namespace {

// A machine on the scripted host with a quiet stretch of virtual time far
// longer than any run here polls through (a poll costs 1 ms of it).
struct ScriptedRig {
    std::ostringstream console, errors;
    ScriptHost host{parseScript("wait 100000000"), {}, console, errors};
    Machine pc{host, {}};
    Editor e{pc};

    ScriptedRig() {
        host.attach(pc, {});
        reserveStore(e.store);
        enterGraphicsMode(e);
    }
    // The editor as start-up leaves it, without the title.
    void drawEditor() {
        // drawEditorScreen reads the logo from the current directory.
        std::filesystem::current_path(FLIM_BENCH_WORK_DIR);
        e.vars.frameDelay = 100;
        e.vars.linkCount = 1;
        prepareEditor(e);
    }
};

// A host on which time never passes and nothing ever arrives: a poll costs
// only the program's own work.
class InstantHost : public QuietHost {
public:
    // Stops the machine at the wait after the given number of them.
    void waitUntil(Machine&, double) override {
        if (stopAfter_ >= 0 && stopAfter_-- == 0) throw MachineStopped{};
    }
    void stopAfter(int64_t waits) { stopAfter_ = waits; }

private:
    int64_t stopAfter_ = -1;
};

constexpr int kBlockX1 = kViewer.x1, kBlockY1 = kViewer.y1, kBlockX2 = kViewer.x2, kBlockY2 = kViewer.y2;

// --- devices ----------------------------------------------------------------------

void BM_copyPage(benchmark::State& state) {
    ScriptedRig r;
    for (auto _ : state) {
        copyPage(r.e, 0, 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPagePixels);
}
BENCHMARK(BM_copyPage);

// The physical reference of copyPage: the same bytes between two buffers.
void BM_memcpySamePageBytes(benchmark::State& state) {
    std::vector<uint8_t> from(kPagePixels, 7), to(kPagePixels, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPagePixels);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPagePixels);
}
BENCHMARK(BM_memcpySamePageBytes);

void BM_captureBlock48x47(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    FrameArea f = frameAreaOf(r.e, 0, 0);
    for (auto _ : state) {
        captureBlock(r.e, kBlockX1, kBlockY1, kBlockX2, kBlockY2, f.buffer, f.startWord);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_captureBlock48x47);

void BM_putBlock48x47(benchmark::State& state, PutAction action) {
    ScriptedRig r;
    r.drawEditor();
    FrameArea f = frameAreaOf(r.e, 0, 0);
    captureBlock(r.e, kBlockX1, kBlockY1, kBlockX2, kBlockY2, f.buffer, f.startWord);
    for (auto _ : state) {
        putBlock(r.e, stripCell(0).x1, stripCell(0).y1, f.buffer, f.startWord, action);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_putBlock48x47, or, PutAction::Or);
BENCHMARK_CAPTURE(BM_putBlock48x47, and, PutAction::And);
BENCHMARK_CAPTURE(BM_putBlock48x47, invert, PutAction::Invert);
BENCHMARK_CAPTURE(BM_putBlock48x47, replace, PutAction::Replace);
BENCHMARK_CAPTURE(BM_putBlock48x47, xor, PutAction::Xor);

// One cell of the edit grid.
void BM_fillBox7x5(benchmark::State& state) {
    ScriptedRig r;
    const Box cell = gridCell(10, 10);
    int colour = 0;
    for (auto _ : state) {
        fillBox(r.e, cell.x1, cell.y1, cell.x2, cell.y2, colour);
        colour = (colour + 1) & 15;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fillBox7x5);

// One 8x8 character of the text grid; the cursor is placed each time so the
// grid never wraps or scrolls.
void BM_printOneCharacter(benchmark::State& state) {
    ScriptedRig r;
    for (auto _ : state) {
        setTextCursor(r.e, 39, 59);
        printText(r.e, "X");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_printOneCharacter);

// --- screen and the command loop -------------------------------------------------

// Includes reading flim.GFX from the work folder, as the editor does.
void BM_drawEditorScreen(benchmark::State& state) {
    ScriptedRig r;
    std::filesystem::current_path(FLIM_BENCH_WORK_DIR);
    for (auto _ : state) {
        drawEditorScreen(r.e);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_drawEditorScreen)->Unit(benchmark::kMicrosecond);

// Five cells with their numbers, by way of the scratch page.
void BM_scrollStrip(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    float direction = 1;
    for (auto _ : state) {
        scrollStrip(r.e, direction);
        if (r.e.vars.stripOffset == 3) direction = -1;
        if (r.e.vars.stripOffset == 0) direction = 1;
    }
}
BENCHMARK(BM_scrollStrip)->Unit(benchmark::kMicrosecond);

void BM_drawLabel21Characters(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    setPages(r.e, 1, 0);
    for (auto _ : state) {
        drawLabel(r.e, kNoMoreRoom.textX, 171, kNoMoreRoom.text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_drawLabel21Characters);

// The waiting form without its wait: open, then close at once.
void BM_messageBoxOpenClose(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    const MessageBox& b = kNoMoreRoom;
    for (auto _ : state) {
        openMessageBox(r.e, b.left, b.right, b.textX, b.text);
        closeMessageBox(r.e);
    }
}
BENCHMARK(BM_messageBoxOpenClose)->Unit(benchmark::kMicrosecond);

// One pass of the command loop when nothing happens: poll, readout, key,
// dispatch test. The host never waits, so this is the pass's own CPU cost.
// Over the grid the readout prints its two numbers on every pass.
struct LoopRig {
    InstantHost host;
    Machine pc{host, {}};
    Editor e{pc};
    LoopRig(int pointerX, int pointerY) {
        reserveStore(e.store);
        enterGraphicsMode(e);
        showPointer(e);
        setMouseScale(e, 1, 1);
        pc.mouseMoved(pointerX, pointerY);
    }
};

void BM_commandLoopPassNoInput(benchmark::State& state, int pointerX, int pointerY) {
    LoopRig r(pointerX, pointerY);
    for (auto _ : state) {
        std::optional<Command> ran = runPass(r.e);
        benchmark::DoNotOptimize(ran);
    }
}
BENCHMARK_CAPTURE(BM_commandLoopPassNoInput, pointerOffGrid, 500, 100);
BENCHMARK_CAPTURE(BM_commandLoopPassNoInput, pointerOverGrid, 200, 150);

// The loop itself: a quiet pass polls once, so the host stops it after a
// batch of polls (the one throw is spread over the batch).
void BM_commandLoopItselfNoInput(benchmark::State& state, int pointerX, int pointerY) {
    LoopRig r(pointerX, pointerY);
    constexpr int64_t kPasses = 10000;
    while (state.KeepRunningBatch(kPasses)) {
        r.host.stopAfter(kPasses);
        try {
            commandLoop(r.e);
        } catch (const MachineStopped&) {
        }
    }
}
BENCHMARK_CAPTURE(BM_commandLoopItselfNoInput, pointerOffGrid, 500, 100);
BENCHMARK_CAPTURE(BM_commandLoopItselfNoInput, pointerOverGrid, 200, 150);

// What a pass that may have changed the clip (a button held, a key, an
// undo, a filing) adds after it: the recovery copy's look at the clip and
// the title's. With the clip as filed (its 22000 bytes compared in full
// twice), and with the clip unfiled and its copy up to date (compared in
// full once, with the copy; nothing to write). A pass without any of these
// adds nothing (the plain pass above).
void BM_lookAtTheClipAfterAPass(benchmark::State& state, bool unfiled) {
    LoopRig r(500, 100);
    std::vector<uint8_t>& slot = r.e.store.slots[0].bytes;
    r.e.store.filedClip.assign(slot.begin(), slot.begin() + static_cast<long>(kClipFileData));
    if (unfiled) {
        slot[100] ^= 1;
        r.e.recovery.written.assign(slot.begin(), slot.begin() + static_cast<long>(kClipFileData));
    }
    for (auto _ : state) {
        keepRecoveryCurrent(r.e);
        describeClip(r.e);
    }
    if (r.pc.link.dueWorkMs() != std::numeric_limits<double>::infinity()) state.SkipWithError("a write became due");
}
BENCHMARK_CAPTURE(BM_lookAtTheClipAfterAPass, clipFiled, false);
BENCHMARK_CAPTURE(BM_lookAtTheClipAfterAPass, clipUnfiledCopyCurrent, true);

// Writing the copy once it is due: the file beside it, renamed, the file
// and the folder synced. At most one a second, and only while the clip
// changes. In a fresh folder under the system's temporary folder.
void BM_writeRecoveryCopy(benchmark::State& state) {
    LoopRig r(500, 100);
    const auto folder = std::filesystem::temp_directory_path() / ("flim_bench_recovery." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto back = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::vector<uint8_t>& slot = r.e.store.slots[0].bytes;
    r.e.store.filedClip.assign(slot.begin(), slot.begin() + static_cast<long>(kClipFileData));
    // Unfiled by one byte, and another one new at every write.
    slot[100] ^= 1;
    for (auto _ : state) {
        ++slot[101];
        writeRecoveryCopy(r.e);
    }
    if (r.e.recovery.failure != 0) state.SkipWithError("no copy was written");
    std::filesystem::current_path(back);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_writeRecoveryCopy)->Unit(benchmark::kMicrosecond);

// --- editing and clips --------------------------------------------------------------

// One paint step: a grid cell and its viewer pixel.
void BM_paintStep(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    r.e.vars.leftColor = 12;
    r.e.vars.pointerX = static_cast<float>(gridCell(20, 20).x1 + 3);
    r.e.vars.pointerY = static_cast<float>(gridCell(20, 20).y1 + 2);
    for (auto _ : state) {
        leftButtonHandler(r.e);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_paintStep);

// The viewer into the first strip cell: a capture and a put of 48x47.
void BM_storeToFrame(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    r.e.vars.pointerX = 600;
    r.e.vars.pointerY = 40;
    for (auto _ : state) {
        rightButtonHandler(r.e);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_storeToFrame);

// The whole grid rebuilt from the viewer behind its message box.
void BM_refreshGrid(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    for (auto _ : state) refreshGrid(r.e);
}
BENCHMARK(BM_refreshGrid)->Unit(benchmark::kMicrosecond);

// What the entry field of Load, Save and Link Clip draws after each key.
void BM_entryFieldRedraw8Characters(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    constexpr int x = 45, y = 0, n = 8;
    WordBuffer background(2885);
    captureBlock(r.e, x, y, x + 8 * n, y + 8, background, 0);
    const std::string text = std::string("CLIP") + std::string(4, kPlaceholder);
    for (auto _ : state) {
        beginOffscreen(r.e);
        putBlock(r.e, x, y, background.bytes, 0, PutAction::Replace);
        drawLabel(r.e, x, y, text);
        endOffscreen(r.e);
    }
}
BENCHMARK(BM_entryFieldRedraw8Characters)->Unit(benchmark::kMicrosecond);

// A delay below 1 has no idle steps: eight frames put, swapped and polled.
void BM_playSlotNoIdleSteps(benchmark::State& state) {
    ScriptedRig r;
    r.drawEditor();
    r.e.vars.frameDelay = 0.5f;
    hidePointer(r.e);
    copyPage(r.e, 0, 1);
    setPages(r.e, 1, 0);
    for (auto _ : state) playSlot(r.e, 0);
    state.counters["perFrame"] =
        benchmark::Counter(kFramesPerClip, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_playSlotNoIdleSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace flim

BENCHMARK_MAIN();
