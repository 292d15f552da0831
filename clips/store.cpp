/*
 * Allocates the zeroed copy buffer and clip slots, turning a failed allocation into the program's
 * fatal error, and finds a frame's first word within its slot.
 */
#include "clips/store.h"

#include <new>

#include "platform/errors.h"

namespace flim {

void reserveStore(ClipStore& store) {
    try {
        store.copyBuffer = WordBuffer(kFrameWords);
        for (auto& slot : store.slots) slot = WordBuffer(kSlotWords);
    } catch (const std::bad_alloc&) {
        throw FatalError{DosFailure::OutOfMemory};
    }
}

FrameArea frameAreaOf(ClipContext& e, int slot, int frame) {
    return {e.store.slots[static_cast<size_t>(slot)], static_cast<size_t>(frame) * kFrameWords};
}

}  // namespace flim
