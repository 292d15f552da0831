// Test rigs: the editor's context on a scripted machine, for calling the
// program's procedures directly, the editor after start-up and the whole
// editor on a script, a fresh work folder that the program sees as its
// current directory, and the files and failures the tests look at.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "editor/editor.h"
#include "hosts/script/script_host.h"
#include "platform/errors.h"
#include "platform/machine.h"
#include "tests/support/paths.h"
#include "tests/support/pictures.h"

namespace flim {
// Failures print as their messages in test output.
void PrintTo(DosFailure f, std::ostream* out);
}  // namespace flim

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
    // A copy of page p.
    Page page(int p) const { return pageOf(pc, p); }
    // Every expect line of the script so far has held.
    ::testing::AssertionResult scriptHeld() const;
};

// A new empty folder that is the current directory while the object lives;
// XDG_STATE_HOME names .state in it meanwhile.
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
    std::optional<std::string> previousState_;
};

// The editor as start-up leaves it (the title ended at once by a shift key),
// in a fresh folder with the logo. The script then supplies what the
// procedures called on it wait for; a long quiet stretch follows it.
struct EditorAfterStartUp {
    explicit EditorAfterStartUp(const std::string& script = "");
    WorkDir dir;
    Rig rig;
    Editor& e() { return rig.e; }
    Page page(int p) const { return rig.page(p); }
    // Sets a pixel of the drawing page.
    void set(int x, int y, int colour) { rig.pc.drawPixels()[y * kScreenWidth + x] = static_cast<uint8_t>(colour); }
    // Lets the rest of the script happen, so that every expect line is looked at.
    void finishScript();
    // The whole script has run and every expect line in it held.
    ::testing::AssertionResult scriptHeld();
};

// The whole editor run on the script in a fresh folder with the logo, up to
// the end of the script or of the program; expect lines see the shared
// variables too. prepare runs in the folder before the program starts.
struct EditorRun {
    explicit EditorRun(const std::string& script, const std::function<void()>& prepare = {});
    WorkDir dir;
    Rig rig;
    std::optional<int> exitStatus;  // set when the program ended
};

// A small tmpfs mounted on a new folder while the object lives, where this
// process may mount one.
class MountedDisk {
public:
    MountedDisk(const std::string& folder, const char* options);
    ~MountedDisk();
    MountedDisk(const MountedDisk&) = delete;
    MountedDisk& operator=(const MountedDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Why the mount failed.
    const std::string& failure() const { return failure_; }

private:
    std::string path_, failure_;
    bool mounted_ = false;
};

// A named pipe made at path, and a watch on it: should the program still
// wait on the pipe after a while (it opened it for the end given), the other
// end is opened, so that the program goes on and the test fails instead of
// hanging.
enum class PipeUse : uint8_t { ProgramReads, ProgramWrites };
class PipeWatch {
public:
    PipeWatch(const std::string& path, PipeUse use);
    ~PipeWatch();
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    // Stops the watch; true when the program had blocked on the pipe.
    bool blocked();

private:
    void watch(const std::string& path, PipeUse use);
    std::atomic<bool> done_{false}, blocked_{false};
    std::thread watcher_;
};

// Regular files of this process may grow no larger than bytes while the
// object lives: a write beyond is refused as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t previous_;
    void (*previousHandler_)(int);
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The seven-byte header of a memory-image file.
std::string memoryImageHeader(uint8_t signature, uint16_t segment, uint16_t offset, uint16_t length);

// How a call failed: a file failure (which the file commands catch and tell
// in a box) or any other fatal error, which nothing but the program's entry
// catches. The two never pass for each other.
enum class FailureKind : uint8_t { Fatal, File };
struct Failure {
    FailureKind kind;
    DosFailure failure;
    bool operator==(const Failure&) const = default;
};
constexpr Failure fatalFailure(DosFailure f) { return {FailureKind::Fatal, f}; }
constexpr Failure fileFailure(DosFailure f) { return {FailureKind::File, f}; }
void PrintTo(const Failure& f, std::ostream* out);

// The failure the call ends with, or nothing.
std::optional<Failure> failureOf(const std::function<void()>& call);
// The file failure the call ends with, with the path it names.
std::optional<FileError> fileErrorOf(const std::function<void()>& call);

}  // namespace flim::test
