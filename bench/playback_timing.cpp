// Playback against the real clock: how long a frame of playSlot really stays
// on screen for a frame delay, measured beside its calibrated time (delay x
// 1 ms), with the spread from frame to frame. First with a host that sleeps
// until each deadline the program asks for and notes when a new picture was
// shown; then, when there is a display, with the real window, whose waits
// are noted the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <thread>
#include <vector>

#include "clips/playback.h"
#include "clips/store.h"
#include "devices/blocks.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "hosts/script/quiet_host.h"
#include "screen/geometry.h"
#ifdef FLIM_BENCH_WINDOW
#include "hosts/sdl/sdl_host.h"
#endif

namespace flim {
namespace {

using Clock = std::chrono::steady_clock;

class RealClockHost : public QuietHost {
public:
    double nowMs() override { return std::chrono::duration<double, std::milli>(Clock::now() - start_).count(); }

    // A page swap shows the new frame at once (the real window shows it from
    // here too), so the first wait after a picture change is its time.
    void waitUntil(Machine& pc, double deadlineMs) override {
        double now = nowMs();
        if (pc.pictureVersion() != shownVersion_) {
            shownVersion_ = pc.pictureVersion();
            frameTimes.push_back(now);
        }
        if (deadlineMs <= now) return;
        std::this_thread::sleep_until(
            start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(deadlineMs)));
        double late = nowMs() - deadlineMs;
        // A frame's idle steps ask for whole milliseconds; anything shorter
        // is the spacing of the polls.
        if (deadlineMs - now >= 1.0)
            idleOversleepMs.push_back(late);
        else
            pollWaitMs.push_back(nowMs() - now);
    }

    std::vector<double> frameTimes, idleOversleepMs, pollWaitMs;

private:
    Clock::time_point start_ = Clock::now();
    uint64_t shownVersion_ = 0;
};

#ifdef FLIM_BENCH_WINDOW
// The real window, noting the first wait after each picture change: the
// window shows the picture from that wait on.
class TimedWindowHost : public SdlHost {
public:
    void waitUntil(Machine& pc, double deadlineMs) override {
        if (pc.pictureVersion() != shownVersion_) {
            shownVersion_ = pc.pictureVersion();
            frameTimes.push_back(nowMs());
        }
        SdlHost::waitUntil(pc, deadlineMs);
    }
    std::vector<double> frameTimes, idleOversleepMs, pollWaitMs;

private:
    uint64_t shownVersion_ = 0;
};
#endif

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double stddev(const std::vector<double>& v) {
    double m = mean(v), sum = 0;
    for (double x : v) sum += (x - m) * (x - m);
    return v.size() < 2 ? 0 : std::sqrt(sum / static_cast<double>(v.size() - 1));
}

// Each iteration plays the eight frames of one slot; the iterations follow
// one another as playClip's calls do, so the time between the last frame of
// one slot and the first of the next counts too.
template <class TimedHost>
void BM_playSlotRealClock(benchmark::State& state) {
    const auto delay = static_cast<float>(state.range(0));
    TimedHost host;
    Machine pc(host, {});
    ClipContext e(pc);
    reserveStore(e.store);
    enterGraphicsMode(e);
    // Eight different frames, each a 48x47 block of its own colour.
    for (int j = 0; j < kFramesPerClip; ++j) {
        fillBox(e, kViewer.x1, kViewer.y1, kViewer.x2, kViewer.y2, j + 1);
        FrameArea f = frameAreaOf(e, 0, j);
        captureBlock(e, kViewer.x1, kViewer.y1, kViewer.x2, kViewer.y2, f.buffer, f.startWord);
    }
    setMouseScale(e, 1, 1);
    e.vars.frameDelay = delay;
    hidePointer(e);
    copyPage(e, 0, 1);
    setPages(e, 1, 0);
    // The window appears and draws itself whole with the first picture: that
    // happens before the clock starts, as it does long before any playback.
    pc.sleepUntil(pc.nowMs() + 200);
    host.frameTimes.clear();

    double begin = pc.nowMs();
    for (auto _ : state) playSlot(e, 0);
    double end = pc.nowMs();

    // One idle step is a millisecond.
    const double calibrated = static_cast<double>(delay);
    const auto frames = static_cast<double>(state.iterations()) * kFramesPerClip;
    std::vector<double> periods;
    for (size_t i = 1; i < host.frameTimes.size(); ++i) periods.push_back(host.frameTimes[i] - host.frameTimes[i - 1]);
    double worst = 0;
    for (double p : periods) worst = std::max(worst, std::fabs(p - calibrated));

    state.counters["calibratedMs"] = calibrated;
    state.counters["wallPerFrameMs"] = (end - begin) / frames;
    state.counters["periodMs"] = mean(periods);
    state.counters["offPct"] = 100.0 * (mean(periods) - calibrated) / calibrated;
    state.counters["jitterSdMs"] = stddev(periods);
    state.counters["jitterMaxMs"] = worst;
    if (!host.idleOversleepMs.empty()) {
        state.counters["oversleepMs"] = mean(host.idleOversleepMs);
        state.counters["pollWaitsPerFrame"] = static_cast<double>(host.pollWaitMs.size()) / frames;
        state.counters["pollWaitMsPerFrame"] =
            mean(host.pollWaitMs) * static_cast<double>(host.pollWaitMs.size()) / frames;
    }
}

// About three seconds of playback for each delay.
template <class TimedHost>
void registerDelays(const char* name) {
    for (auto [delay, slots] : {std::pair{100, 4}, std::pair{40, 10}, std::pair{17, 24}})
        benchmark::RegisterBenchmark(name, BM_playSlotRealClock<TimedHost>)
            ->Arg(delay)
            ->Iterations(slots)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace
}  // namespace flim

int main(int argc, char** argv) {
    flim::registerDelays<flim::RealClockHost>("playSlot/sleepingHost");
#ifdef FLIM_BENCH_WINDOW
    if (std::getenv("DISPLAY")) flim::registerDelays<flim::TimedWindowHost>("playSlot/realWindow");
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
