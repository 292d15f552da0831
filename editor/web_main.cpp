// FLIMMERK in a web page: the page (hosts/web/site/app.js) calls flim_run for
// every start of the editor, once the work folder is its current directory.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include "editor/flimmerk.h"
#include "hosts/web/web_host.h"

extern "C" EMSCRIPTEN_KEEPALIVE int flim_run() {
    // This runtime starts with a umask of 0777, which leaves every new file
    // without read and write bits: give it the usual one of a shell.
    umask(022);
    flim::WebHost host;
    flim::Machine pc(host, {});
    flim::Editor editor(pc);
    return flim::runFlimmerk(editor, flim::StartedBy::Page);
}
