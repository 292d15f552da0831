// FLIMMERK [CLIP]: the editor in a real window, in the current directory,
// or in the folder of the clip given, which it opens after the title. The
// launcher names the installed logo in FLIMMERKIN_LOGO, read where the
// folder has none, and itself in FLIMMERKIN_STARTED_BY.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/flimmerk.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

int main(int argc, char** argv) {
    const char* usage = "usage: FLIMMERK [CLIP.CLI]\n";
    if (argc > 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(usage, stdout);
        std::fputs("Starts the editor in the current folder, or in the folder of CLIP with CLIP loaded.\n", stdout);
        return 0;
    }
    // The logo is named before the folder changes.
    if (const char* logo = std::getenv("FLIMMERKIN_LOGO"); logo && *logo) {
        std::error_code ec;
        std::filesystem::path where = std::filesystem::absolute(logo, ec);
        flim::dos::lendFile("flim.GFX", ec ? std::string(logo) : where.string());
    }
    std::string clip;
    if (argc == 2) {
        try {
            clip = flim::enterClipFolder(argv[1]);
        } catch (const std::system_error& failure) {
            std::fprintf(stderr, "Flimmerkin: cannot open the folder of %s: %s\n", argv[1],
                         failure.code().message().c_str());
            return 1;
        }
    }
    const char* startedBy = std::getenv("FLIMMERKIN_STARTED_BY");
    flim::SdlHostOptions options;
    options.scaling = flim::scalingFromEnvironment();
    flim::SdlHost host(options);
    // Without a display there is nothing to run in; the host has said why.
    if (!host.graphicsAvailable()) return 1;
    flim::Machine pc(host, {});
    flim::Editor editor(pc);
    editor.clipAtStart = clip;
    return flim::runFlimmerk(editor, flim::startedByName(startedBy ? startedBy : ""));
}
