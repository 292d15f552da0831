// The window's speaker: the PC's tones as a square wave through SDL's audio,
// opened with the first tone and let go again after a while of silence. No
// audio device means silence, not failure. Used by SdlHost.
#pragma once
#include <cstdint>

namespace flim {

struct Speaker {
    bool failed = false;  // no device: every later tone is silent at once
    uint32_t device = 0;  // SDL_AudioDeviceID, 0 while closed
    double phase = 0;     // of the square wave, carried from tone to tone
    double idleSinceMs = -1;
};

// Queues hz for ms after the tones before it.
void speakerTone(Speaker& s, int hz, double ms);
// An open audio device keeps a thread busy even in silence: closes it when
// nothing has been queued for a while.
void closeIdleSpeaker(Speaker& s, double nowMs);
void closeSpeaker(Speaker& s);

}  // namespace flim
