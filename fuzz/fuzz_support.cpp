/*
 * Gives fuzz targets a private directory and runs the editor or the converter there on one input.
 * enterWorkFolder has to come first, because the other functions use bare file names relative to
 * the current directory. Broken expectations go through fail, which aborts; normal returns let the
 * same process take the next input.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "formats/clip.h"
#include "tools/clip/tool.h"

namespace flim::fuzz {

void enterWorkFolder() {
    static bool entered = false;
    if (entered) return;
    std::string folder = (std::filesystem::temp_directory_path() / "flimfuzz.XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::filesystem::current_path(folder);
    std::filesystem::copy_file(FLIM_LOGO_FILE, "flim.GFX");
    // The exit handler captures nothing, so the path is static; being built before atexit is
    // called, it outlives the handler. An abort skips the handler and leaves the folder behind.
    static std::string made = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(made, ec);
    });
    entered = true;
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

ReplayOutcome runEditor(const std::string& script, std::string& report) {
    std::ostringstream out, err;
    ReplayOutcome outcome = replay(script, ReplayOptions{}, out, err);
    report = err.str() + out.str();
    if (outcome.exitCode == 2) fail("the target's script is wrong", report);
    return outcome;
}

void importWithConverter(const std::string& name, const uint8_t* data, size_t size) {
    writeFile(name, data, size);
    // A clip left by the previous input would make a proper refusal look like a failure below.
    std::filesystem::remove("out.CLI");
    std::vector<std::string> args = {"import", name, "-o", "out.CLI"};
    if (size % 2 == 1) args.push_back("--nearest");
    std::ostringstream out, err;
    int status = clipMain(args, out, err);
    // Status 1 counts as a refusal only with a message and no output file; otherwise it falls
    // through to fail.
    if (status == 1 && !err.str().empty() && !std::filesystem::exists("out.CLI")) return;
    if (status != 0) fail("the converter ended with status " + std::to_string(status), err.str());
    std::ifstream in("out.CLI", std::ios::binary);
    std::vector<uint8_t> clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (readClipFile(clip).verdict.refusal != ClipRefusal::None) fail("the converter wrote a clip the editor refuses", "");
}

void fail(const std::string& why, const std::string& report) {
    std::cerr << why << "\n" << report;
    std::abort();
}

}  // namespace flim::fuzz
