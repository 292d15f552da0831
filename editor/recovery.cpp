#include "editor/recovery.h"

#include <algorithm>

#include "clips/files.h"
#include "devices/memimage.h"
#include "platform/errors.h"

namespace flim {

bool clipUnfiled(const Editor& e) {
    const std::vector<uint8_t>& filed = e.store.filedClip;
    const std::vector<uint8_t>& slot = e.store.slots[0].bytes;
    if (filed.size() != kClipFileData || slot.size() < kClipFileData) return false;
    return !std::equal(filed.begin(), filed.end(), slot.begin());
}

Recovery keepRecoveryCopy(Editor& e, std::string& failure) {
    if (!clipUnfiled(e)) return Recovery::NotNeeded;
    try {
        writeMemoryImage(kRecoveryFile, e.store.slots[0].bytes, 0, kClipFileData);
    } catch (const FatalError& f) {
        failure = f.message();
        return Recovery::Failed;
    }
    return Recovery::Kept;
}

void recoverOnEnding(Editor& e) {
    std::string failure;
    switch (keepRecoveryCopy(e, failure)) {
    case Recovery::NotNeeded: break;
    case Recovery::Kept:
        e.pc.host.consoleWrite("The unsaved clip was kept as RECOVERY.CLI; Load Clip RECOVERY brings it back.\n");
        break;
    case Recovery::Failed:
        e.pc.host.consoleWrite("The unsaved clip could not be kept as RECOVERY.CLI: " + failure + "\n");
        break;
    }
}

}  // namespace flim
