// FLIMMERK: the editor in a real window, in the current directory. Where the
// folder has no logo, it reads the one the launcher names in FLIMMERKIN_LOGO,
// or else the installed one beside the program (FLIM_DATA_FROM_BIN from its
// own file). The launcher names itself in FLIMMERKIN_STARTED_BY.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/flimmerk.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

namespace {

std::string logoToLend() {
    if (const char* logo = std::getenv("FLIMMERKIN_LOGO"); logo && *logo) return logo;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    const auto installed = program.parent_path() / FLIM_DATA_FROM_BIN / "flim.GFX";
    return std::filesystem::is_regular_file(installed, error) ? installed.lexically_normal().string() : "";
}

}  // namespace

int main() {
    if (const std::string logo = logoToLend(); !logo.empty()) flim::dos::lendFile("flim.GFX", logo);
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
