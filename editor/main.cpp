// FLIMMERK: the editor in a real window, in the current directory. The
// launcher names the installed logo in FLIMMERKIN_LOGO, read where the folder
// has none, and itself in FLIMMERKIN_STARTED_BY.
#include <cstdlib>

#include "editor/flimmerk.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

int main() {
    if (const char* logo = std::getenv("FLIMMERKIN_LOGO"); logo && *logo) flim::dos::lendFile("flim.GFX", logo);
    const char* startedBy = std::getenv("FLIMMERKIN_STARTED_BY");
    flim::SdlHostOptions options;
    options.scaling = flim::scalingFromEnvironment();
    flim::SdlHost host(options);
    // Without a display there is nothing to run in; the host has said why.
    if (!host.graphicsAvailable()) return 1;
    flim::Machine pc(host, {});
    flim::Editor editor(pc);
    return flim::runFlimmerk(editor, flim::startedByName(startedBy ? startedBy : ""));
}
