// Play Clip (the edited clip and the linked ones in the viewer, over and
// over until a key or the right button) and Frame Delay.
#pragma once
#include <string>

#include "clips/store.h"

namespace flim {

void playClip(ClipContext& e);
void playSlot(ClipContext& e, int slot);
void setFrameDelay(ClipContext& e);

// The idle steps after a frame: the whole part of the delay, none below 1,
// and at most kLongestDelay for a delay too large to count.
int64_t idleSteps(float frameDelay);
constexpr int64_t kLongestDelay = 9999;
// The number at the start of a text, as the delay field reads it: blanks,
// sign, digits, point, exponent; 0 when the text does not start with one.
float numberValue(const std::string& text);

}  // namespace flim
