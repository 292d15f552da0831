#include "tests/support/rig.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "devices/display.h"

namespace flim::test {

Rig::Rig(const std::string& script, MachineConfig config)
    : host(parseScript(script), {}, console, errors), pc(host, config), e(pc) {
    host.attach(pc, {});
}

void Rig::enterEditorMode() {
    reserveStore(e.store);
    enterGraphicsMode(e);
}

WorkDir::WorkDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "flimtest.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

WorkDir::~WorkDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // Tests make files and folders read-only; give the bits back to clean up.
    // Links are left alone: one may point at /dev/full.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        if (!entry.is_symlink())
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                         ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void WorkDir::addLogo() const { std::filesystem::copy_file(FLIM_LOGO_FILE, path_ + "/flim.GFX"); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace flim::test
