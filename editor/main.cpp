// FLIMMERK [CLIP]: the editor in a real window, in the current directory,
// or in the folder of the clip given, which it opens after the title. Where
// the folder has no logo, it reads the one the launcher names in
// FLIMMERKIN_LOGO, or else the installed one beside the program
// (FLIM_DATA_FROM_BIN from its own file). The launcher names itself in
// FLIMMERKIN_STARTED_BY.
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

namespace {

// An absolute path, so that it holds after the folder changes.
std::string logoToLend() {
    std::error_code error;
    if (const char* logo = std::getenv("FLIMMERKIN_LOGO"); logo && *logo) {
        const auto where = std::filesystem::absolute(logo, error);
        return error ? std::string(logo) : where.string();
    }
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    const auto installed = program.parent_path() / FLIM_DATA_FROM_BIN / "flim.GFX";
    return std::filesystem::is_regular_file(installed, error) ? installed.lexically_normal().string() : "";
}

}  // namespace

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
    if (const std::string logo = logoToLend(); !logo.empty()) flim::dos::lendFile("flim.GFX", logo);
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
