/*
 * Generates square-wave samples and queues them on an SDL audio device that is opened on demand.
 * The first audible request goes through openSpeaker, and a failure there is remembered so that no
 * later tone tries again. closeIdleSpeaker has to be called repeatedly, since it measures silence
 * between its own calls. Closing leaves the phase alone, and the next tone reopens the device.
 */
#include "hosts/sdl/speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace flim {

namespace {

constexpr int kSampleRate = 44100;
constexpr double kAmplitude = 0.12 * 32767;

// Sound libraries probing for a device that is not there write their
// complaints to stderr, which is the terminal the editor was started from.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered must reach the real stderr before the descriptor is redirected.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

bool openSpeaker(Speaker& s) {
    if (s.device) return true;
    if (s.failed) return false;
    // Lives until the function returns, so it covers both the subsystem's start and the device's
    // opening.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        s.failed = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!s.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.failed = true;
        return false;
    }
    // SDL opens audio devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

}  // namespace

void speakerTone(Speaker& s, int hz, double ms) {
    if (ms <= 0 || !openSpeaker(s)) return;
    auto count = static_cast<size_t>(std::llround(ms * kSampleRate / 1000.0));
    std::vector<int16_t> samples(count);
    // Out of hearing range the speaker is as good as silent.
    double step = hz >= 20 && hz <= 20000 ? static_cast<double>(hz) / kSampleRate : 0;
    // At 441 Hz the step is 0.01, so a period takes about 100 samples, half high and half low. A
    // step of 0 queues real silence, which keeps later tones on time.
    for (auto& v : samples) {
        v = step == 0 ? 0 : static_cast<int16_t>(s.phase < 0.5 ? kAmplitude : -kAmplitude);
        s.phase += step;
        if (s.phase >= 1) s.phase -= 1;
    }
    SDL_QueueAudio(s.device, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
    s.idleSinceMs = -1;
}

void closeIdleSpeaker(Speaker& s, double nowMs) {
    if (!s.device) return;
    if (SDL_GetQueuedAudioSize(s.device) > 0) {
        s.idleSinceMs = -1;
        return;
    }
    // The first look at an empty queue only starts the clock: idle from 5000, the device closes at
    // the first look after 7000.
    if (s.idleSinceMs < 0) {
        s.idleSinceMs = nowMs;
    } else if (nowMs - s.idleSinceMs > 2000) {
        closeSpeaker(s);
    }
}

void closeSpeaker(Speaker& s) {
    if (!s.device) return;
    SDL_CloseAudioDevice(s.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = 0;
    s.idleSinceMs = -1;
}

}  // namespace flim
