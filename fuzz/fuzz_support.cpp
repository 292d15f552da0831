#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>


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

void fail(const std::string& why, const std::string& report) {
    std::cerr << why << "\n" << report;
    std::abort();
}

}  // namespace flim::fuzz
