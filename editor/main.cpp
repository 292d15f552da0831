// FLIMMERK: the editor in a real window, in the current directory.
#include "editor/flimmerk.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/errors.h"

int main() {
    flim::SdlHostOptions options;
    options.scaling = flim::scalingFromEnvironment();
    flim::SdlHost host(options);
    // Without a display there is nothing to run in; the host has said why.
    if (!host.graphicsAvailable()) return 1;
    flim::Machine pc(host, {});
    flim::Editor editor(pc);
    return flim::runFlimmerk(editor);
}
