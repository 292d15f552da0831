#include "editor/flimmerk.h"

#include <filesystem>

#include "devices/display.h"
#include "devices/fatal.h"
#include "editor/ending.h"
#include "editor/loop.h"
#include "editor/recovery.h"
#include "editor/startup.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

namespace flim {

int runFlimmerk(Editor& e, StartedBy startedBy) {
    // For a host that must end the program where it cannot unwind.
    e.pc.link.setWorkKeeper([&e] { recoverOnEnding(e); });
    try {
        startUp(e);
        commandLoop(e);
    } catch (const ProgramEnd& end) {
        // Back to the video mode of the launch: the console.
        setTextMode(e);
        // An ending that loses the clip is a failure, whatever ended it.
        if (recoverOnEnding(e) == Recovery::Failed) return 1;
        return end.status;
    } catch (const FatalError& fatal) {
        try {
            reportFatal(e, fatal.failure);
        } catch (const ProgramEnd&) {
            // The window closed while the message waited for its key: that
            // is the key. The program still ends as a fatal error.
        }
        bool shownInWindow = e.pc.inGraphicsMode();
        setTextMode(e);
        // The window is gone now; the terminal keeps the message.
        if (shownInWindow) e.pc.host.consoleWrite(fatalErrorNote(fatal, startedBy));
        recoverOnEnding(e);
        return 1;
    }
}

std::string enterClipFolder(const std::string& hostPath) {
    namespace fs = std::filesystem;
    const fs::path path(hostPath);
    if (path.has_parent_path()) fs::current_path(path.parent_path());
    return dos::nameOfHostFile(path.filename().string());
}

namespace {

std::vector<std::pair<std::string, double>> variablesOf(const SharedVars& v) {
    return {
        {"leftColor", v.leftColor},     {"rightColor", v.rightColor},   {"linkCount", v.linkCount},
        {"frameDelay", v.frameDelay},   {"stopPlayback", v.stopPlayback}, {"stripOffset", v.stripOffset},
        {"activePage", v.activePage},   {"visiblePage", v.visiblePage}, {"pointerX", v.pointerX},
        {"pointerY", v.pointerY},       {"leftDown", v.leftDown},       {"rightDown", v.rightDown},
        {"scaleX", v.scaleX},           {"scaleY", v.scaleY},           {"entryCancelled", v.entryCancelled},
    };
}

}  // namespace

std::vector<std::pair<std::string, double>> sharedVariables(const Editor& e) { return variablesOf(e.vars); }

std::vector<std::string> sharedVariableNames() {
    std::vector<std::string> names;
    for (auto& [name, value] : variablesOf(SharedVars{})) names.push_back(name);
    return names;
}

}  // namespace flim
