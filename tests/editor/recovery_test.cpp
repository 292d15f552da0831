// The recovery copy kept as the clip changes: written within a second of a
// change whatever the editor then waits for, gone when the clip is filed
// again, never written over another session's copy, and moved to the state
// folder when the work folder takes none; only when that fails too is the
// clip lost, which the ending says with status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "editor/recovery.h"
#include "tests/support/rig.h"

namespace flim {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

const std::string kStore = "key Shift\nwait 100\nclick left 101 101\nclick right 600 30\n";
const std::string kStoreAnother = "click left 201 101\nclick right 600 30\n";
const std::string kQuit = "key Ctrl-Q\nwait 20\n";
std::string saveAs(const std::string& name) { return "key s\nwait 20\ntype " + name + "\nkey Enter\nwait 50\n"; }

std::string slotZeroFile(const Editor& e) {
    std::string file = test::memoryImageHeader(0xFD, 0, 0, static_cast<uint16_t>(kClipFileData));
    file.append(e.store.slots[0].bytes.begin(), e.store.slots[0].bytes.begin() + static_cast<long>(kClipFileData));
    return file;
}

// XDG_STATE_HOME as a test wants it while the object lives.
class StateHome {
public:
    explicit StateHome(const std::string& path) {
        if (const char* old = std::getenv("XDG_STATE_HOME")) previous_ = old;
        ::setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome() {
        if (previous_)
            ::setenv("XDG_STATE_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    std::optional<std::string> previous_;
};

// The script ends with the program still running, as if it had been
// killed there: what is on the disk is all that is left.
TEST(RecoveryCopy, IsWrittenWithinASecondOfAChangeWhateverTheEditorWaitsFor) {
    struct Case {
        const char* name;
        std::string session;
        bool kept;
    };
    const Case cases[] = {
        {"a store, then a second of nothing", kStore + "wait 1100\n", true},
        {"a store, then the name field waiting for a key", kStore + "key s\nwait 1100\n", true},
        {"a store, then a box waiting for its key", kStore + "key l\nwait 20\ntype NONE\nkey Enter\nwait 1100\n", true},
        {"two stores, the second just before the end", kStore + "wait 1100\n" + kStoreAnother + "wait 1100\n", true},
        {"a store, then saved before the second was up", kStore + saveAs("A") + "wait 1100\n", false},
        {"a store kept, then saved: the copy goes", kStore + "wait 1100\n" + saveAs("A") + "wait 1100\n", false},
        {"a store kept, then undone: the copy goes", kStore + "wait 1100\nkey Ctrl-Z\nwait 20\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorRun run(c.session);
        ASSERT_FALSE(run.exitStatus.has_value()) << "the editor ended";
        EXPECT_EQ(fs::exists(kRecoveryFile), c.kept);
        if (c.kept) {
            EXPECT_EQ(readFile(kRecoveryFile), slotZeroFile(run.rig.e));
        }
        // Once the copy is what the clip is, nothing more is due: the
        // editor at rest has no reason to wake.
        EXPECT_EQ(run.rig.pc.dueWorkMs(), std::numeric_limits<double>::infinity());
        for (auto& entry : fs::directory_iterator("."))
            EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos) << entry.path();
    }
}

TEST(RecoveryCopy, AnotherSessionsCopyIsNeverWrittenOver) {
    test::EditorRun run(kStore + kQuit, [] {
        writeFile("RECOVERY.CLI", "another session's");
        writeFile("RECOVER1.CLI", "and a third's");
        fs::create_directory("RECOVER2.CLI");
    });
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(readFile("RECOVERY.CLI"), "another session's");
    EXPECT_EQ(readFile("RECOVER1.CLI"), "and a third's");
    EXPECT_TRUE(fs::is_directory("RECOVER2.CLI"));
    EXPECT_EQ(readFile("RECOVER3.CLI"), slotZeroFile(run.rig.e));
    EXPECT_EQ(run.rig.console.str(), "The unsaved clip was kept as RECOVER3.CLI; Load Clip RECOVER3 brings it back.\n");
}

TEST(RecoveryCopy, WhenAllNamesAreTakenTheOldestGivesWayAndTheTerminalSaysSo) {
    test::EditorRun run(kStore + kQuit, [] {
        for (int i = 0; i < kRecoveryNames; ++i) {
            writeFile(recoveryName(i), "copy " + std::to_string(i));
            // RECOVER4.CLI is the oldest.
            const time_t when = 1000000 + (i == 4 ? 0 : 1000 * (i + 1));
            struct timespec times[2] = {{when, 0}, {when, 0}};
            ::utimensat(AT_FDCWD, recoveryName(i).c_str(), times, 0);
        }
    });
    ASSERT_EQ(run.exitStatus, 0);
    for (int i = 0; i < kRecoveryNames; ++i)
        if (i != 4) {
            EXPECT_EQ(readFile(recoveryName(i)), "copy " + std::to_string(i));
        }
    EXPECT_EQ(readFile("RECOVER4.CLI"), slotZeroFile(run.rig.e));
    EXPECT_NE(run.rig.console.str().find("the oldest, RECOVER4.CLI, now holds"), std::string::npos)
        << run.rig.console.str();
}

// The work folder is a small disk that takes no clip; the state folder is a
// folder of the test, or a small disk too.
TEST(RecoveryCopy, GoesToTheStateFolderWhenTheWorkFolderTakesNoneAndIsLostOnlyWhenBothFail) {
    for (bool stateFull : {false, true}) {
        SCOPED_TRACE(stateFull ? "state folder full" : "state folder free");
        std::optional<test::MountedDisk> work, state;
        std::optional<StateHome> home;
        std::string stateRoot;
        std::optional<test::EditorRun> run;
        run.emplace(kStore + kQuit, [&] {
            stateRoot = fs::absolute("state").string();
            work.emplace("work", "size=16k");
            if (stateFull) state.emplace("state", "size=16k");
            fs::create_directories(stateRoot);
            home.emplace(stateRoot);
            fs::copy_file("flim.GFX", "work/flim.GFX");
            fs::current_path("work");
        });
        fs::current_path(run->dir.path());
        if (!work->mounted()) GTEST_SKIP() << "no tmpfs here: " << work->failure();
        const std::string console = run->rig.console.str();
        const std::string copy = stateRoot + "/flimmerkin/RECOVERY.CLI";
        if (stateFull) {
            EXPECT_EQ(run->exitStatus, 1);
            EXPECT_NE(console.find("The unsaved clip is lost"), std::string::npos) << console;
        } else {
            EXPECT_EQ(run->exitStatus, 0);
            EXPECT_EQ(readFile(copy), slotZeroFile(run->rig.e));
            EXPECT_NE(console.find("it was kept as " + copy), std::string::npos) << console;
        }
        EXPECT_FALSE(fs::exists("work/RECOVERY.CLI"));
        work.reset();
        state.reset();
    }
}

}  // namespace
}  // namespace flim
