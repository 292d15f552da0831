// FLIMMERK in a web page: the page (hosts/web/site/main.js) calls flim_run for
// every start of the editor, once the work folder is its current directory,
// asks the editor's own rules about the files it brings in and the running
// editor's Frame Delay for the pictures of clips (site/export.js), has the
// recovery copy written when it goes away, and tells the editor when another
// tab changed the file its clip came from.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clips/playback.h"
#include "editor/flimmerk.h"
#include "editor/recovery.h"
#include "editor/recovery_notice.h"
#include "editor/title.h"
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

// The recovery copy brought up to date now, for a page that is going away:
// the copy's own delay after a change is longer than a page has once it is
// closed.
extern "C" EMSCRIPTEN_KEEPALIVE void flim_keep_recovery_now() {
    if (running) flim::writeRecoveryCopy(*running);
}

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

// The clip the filed name's file holds now, when it holds another than the
// one the strip was last filed as: then that one is what the strip is
// compared with. The name (UTF-8); "" when nothing changed.
std::string takeChangedFile(flim::Editor& e) {
    flim::ClipStore& store = e.store;
    if (store.filedName.empty()) return "";
    std::vector<uint8_t> bytes(flim::kLargestClipFile + 1);
    try {
        if (!flim::dos::lookUp(store.filedName)) return "";
        flim::dos::File f = flim::dos::openRead(store.filedName);
        bytes.resize(flim::dos::read(f, bytes.data(), bytes.size()));
    } catch (const flim::FileError&) {
        return "";
    }
    flim::ClipFile clip = flim::readClipFile(bytes);
    if (clip.verdict.refusal != flim::ClipRefusal::None || clip.slot.size() < flim::kClipFileData) return "";
    auto data = clip.slot.begin();
    if (std::equal(store.filedClip.begin(), store.filedClip.end(), data, data + flim::kClipFileData)) return "";
    store.filedClip.assign(data, data + flim::kClipFileData);
    flim::describeClip(e);
    flim::keepRecoveryCurrent(e);
    return flim::dos::hostPath(store.filedName);
}

}  // namespace

// After another tab changed files of the work folder: when the file the clip
// was last loaded from or saved to holds another clip now, the title gets its
// "*" again where the strip differs from that one, and the recovery copy
// keeps the strip. The file's name when it holds another clip, for the page
// to say so; "" otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flim_filed_clip_changed() {
    answer = running ? takeChangedFile(*running) : "";
    return answer.c_str();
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

// The notice on the recovery copies of these names of the work folder (one a
// line), in the words the window tells them with at its start.
extern "C" EMSCRIPTEN_KEEPALIVE const char* flim_recovery_notice(const char* names) {
    flim::RecoveryCopies copies;
    std::string rest = names;
    for (size_t end; !rest.empty(); rest.erase(0, end + 1)) {
        end = std::min(rest.find('\n'), rest.size());
        copies.here.push_back(rest.substr(0, end));
    }
    answer = flim::recoveryNotice(copies);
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
