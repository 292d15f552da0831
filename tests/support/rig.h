// Test rigs: the editor's context on a scripted machine, for calling the
// program's procedures directly, and a fresh work folder that the program
// sees as its current directory.
#pragma once
#include <memory>
#include <sstream>
#include <string>

#include "clips/store.h"
#include "hosts/script/script_host.h"
#include "platform/machine.h"

namespace flim::test {

// A machine on the scripted host. The script gives the input that arrives
// while procedures wait; it defaults to a long quiet stretch of time.
struct Rig {
    explicit Rig(const std::string& script = "wait 1000000", MachineConfig config = {});
    std::ostringstream console, errors;
    ScriptHost host;
    Machine pc;
    Editor e;

    // Graphics mode with the store reserved, as the editor has it after start-up.
    void enterEditorMode();
    uint8_t visiblePixel(int x, int y) const { return pc.pagePixels(pc.visiblePage())[y * kScreenWidth + x]; }
    uint8_t pixel(int page, int x, int y) const { return pc.pagePixels(page)[y * kScreenWidth + x]; }
};

// A new empty folder that is the current directory while the object lives.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::string& path() const { return path_; }
    // Puts the editor's logo into the folder.
    void addLogo() const;

private:
    std::string path_, previous_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace flim::test
