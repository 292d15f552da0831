// FLIMMERK in a web page: the page (hosts/web/site/main.js) calls flim_run for
// every start of the editor, once the work folder is its current directory,
// asks the editor's own rules about the files it brings in and the running
// editor's Frame Delay for the pictures of clips (site/export.js).
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <string>

#include "clips/playback.h"
#include "editor/flimmerk.h"
#include "editor/recovery.h"
#include "hosts/web/page_files.h"
#include "hosts/web/web_host.h"
#include "platform/cp437.h"
#include "platform/dosfile.h"

namespace {
flim::Editor* running = nullptr;  // the editor while flim_run runs it
}

extern "C" EMSCRIPTEN_KEEPALIVE int flim_run() {
    // This runtime starts with a umask of 0777, which leaves every new file
    // without read and write bits: give it the usual one of a shell.
    umask(022);
    flim::WebHost host;
    flim::Machine pc(host, {});
    flim::Editor editor(pc);
    running = &editor;
    int status = flim::runFlimmerk(editor, flim::StartedBy::Page);
    running = nullptr;
    return status;
}

// 1 while the editor runs with a clip that no file holds, for the page's
// question before it is left.
extern "C" EMSCRIPTEN_KEEPALIVE int flim_clip_unsaved() { return running && flim::clipUnfiled(*running) ? 1 : 0; }

// The time Play Clip shows each frame at the running editor's Frame Delay,
// in milliseconds: its idle steps of 1 ms. The start value's while no
// editor runs.
extern "C" EMSCRIPTEN_KEEPALIVE int flim_frame_delay_ms() {
    return static_cast<int>(flim::idleSteps(running ? running->vars.frameDelay : 100.0f));
}

// The answers below are lines of text in one buffer, which the next call
// reuses; the page reads them at once.
namespace {
std::string answer;
}

// "VERDICT\nREASON" for a file of fileBytes bytes, given whole (or its first
// bytes when it is larger than any clip); VERDICT is flim::BroughtIn's number.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flim_check_clip(double fileBytes, const uint8_t* bytes, int n) {
    flim::ClipCheck check = flim::checkBroughtIn(static_cast<uint64_t>(fileBytes),
                                                 {bytes, static_cast<size_t>(n)});
    answer = std::to_string(static_cast<int>(check.verdict)) + "\n" + check.reason;
    return answer.c_str();
}

// "TROUBLE\nNAME\nWHY": the name a file brought in is kept under.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flim_name_for(const char* fileName, int variant) {
    flim::BroughtInName name = flim::nameForBroughtIn(fileName, variant);
    answer = std::to_string(static_cast<int>(name.trouble)) + "\n" + name.name + "\n" +
             std::string(flim::nameTroubleText(name.trouble));
    return answer.c_str();
}

// The file that Load Clip of this name (UTF-8) would open in the current
// folder, as it is named there; "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flim_found_name(const char* name) {
    answer.clear();
    try {
        std::string typed = flim::utf8ToCp437(name);
        if (flim::dos::lookUp(typed)) answer = flim::dos::hostPath(typed);
    } catch (const flim::FileError&) {
    }
    return answer.c_str();
}
