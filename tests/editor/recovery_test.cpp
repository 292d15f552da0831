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
std::string load(const std::string& name) { return "key l\nwait 20\ntype " + name + "\nkey Enter\nwait 50\n"; }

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

// An environment variable as a test wants it (unset: nullptr) while the
// object lives.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Setting() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// The copy a session killed after a store leaves: what a later session finds.
std::string copyOfAnEndedSession() {
    test::EditorRun run(kStore + "wait 1100\n");
    return readFile(kRecoveryFile);
}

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
        EXPECT_EQ(run.rig.pc.link.dueWorkMs(), std::numeric_limits<double>::infinity());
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
    EXPECT_EQ(run.rig.console.str(),
              "notice: Unsaved clips were kept as RECOVERY.CLI, RECOVER1.CLI. To load it, press L on the editor "
              "screen, type RECOVERY or RECOVER1 and press Enter; then save it under a name of its own.\n"
              "The unsaved clip was kept as RECOVER3.CLI; Load Clip RECOVER3 brings it back.\n");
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

// A load never removes the file it loaded: loaded from the session's own
// copy, the copy is the clip's file and stays, and a change after it takes
// a copy of its own.
TEST(RecoveryCopy, LoadingTheSessionsOwnCopyKeepsIt) {
    {
        SCOPED_TRACE("loaded, then Ctrl-Q");
        test::EditorRun run(kStore + "wait 1100\n" + load("RECOVERY") + kQuit);
        ASSERT_EQ(run.exitStatus, 0);
        ASSERT_TRUE(fs::exists(kRecoveryFile));
        EXPECT_EQ(readFile(kRecoveryFile), slotZeroFile(run.rig.e));
        EXPECT_EQ(run.rig.console.str(), "");
    }
    {
        SCOPED_TRACE("loaded, changed, then Ctrl-Q");
        std::string loaded;
        test::EditorRun run(kStore + "wait 1100\n" + load("RECOVERY") + kStoreAnother + kQuit);
        ASSERT_EQ(run.exitStatus, 0);
        EXPECT_EQ(readFile("RECOVER1.CLI"), slotZeroFile(run.rig.e));
        ASSERT_TRUE(fs::exists(kRecoveryFile));
        EXPECT_NE(readFile(kRecoveryFile), slotZeroFile(run.rig.e));
        EXPECT_EQ(run.rig.console.str(),
                  "The unsaved clip was kept as RECOVER1.CLI; Load Clip RECOVER1 brings it back.\n");
    }
}

// A copy an ended session left, loaded and then saved under a name of its
// own, has done its work: it goes, with a line; in every other case it stays.
TEST(RecoveryCopy, ALoadedCopyGoesOnceSavedUnderANameWithTheSameBytes) {
    const std::string copy = copyOfAnEndedSession();
    ASSERT_FALSE(copy.empty());
    struct Case {
        const char* name;
        std::string session;
        bool copyStays;
        std::string console;
    };
    const std::string notice =
        "notice: An unsaved clip was kept as RECOVERY.CLI. To load it, press L on the editor screen, type RECOVERY "
        "and press Enter; then save it under a name of its own.\n";
    const Case cases[] = {
        {"loaded, saved as WALK", load("RECOVERY") + saveAs("WALK") + kQuit, false,
         notice + "The recovery copy RECOVERY.CLI held just what was saved as WALK.CLI; it was removed.\n"},
        {"loaded under another case, saved as WALK", load("recovery") + saveAs("WALK") + kQuit, false,
         notice + "The recovery copy RECOVERY.CLI held just what was saved as WALK.CLI; it was removed.\n"},
        {"loaded, changed, saved as WALK", load("RECOVERY") + kStoreAnother + saveAs("WALK") + kQuit, true, notice},
        {"loaded, then Ctrl-Q", load("RECOVERY") + kQuit, true, notice},
        {"loaded, saved over itself", load("RECOVERY") + saveAs("RECOVERY") + kQuit, true, notice},
        {"loaded, WALK loaded, saved as COPY",
         load("RECOVERY") + saveAs("WALK") + load("WALK") + saveAs("COPY") + kQuit, false, notice + "The recovery copy RECOVERY.CLI held just what was saved as WALK.CLI; it was removed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorRun run(c.session, [&] { writeFile(kRecoveryFile, copy); });
        ASSERT_EQ(run.exitStatus, 0);
        EXPECT_EQ(fs::exists(kRecoveryFile), c.copyStays);
        if (c.copyStays) {
            EXPECT_EQ(readFile(kRecoveryFile), copy);
        }
        EXPECT_EQ(run.rig.console.str(), c.console);
    }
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
            // Load Clip cannot name it there: the line says how to get it back.
            EXPECT_NE(console.find("To load it, copy it beside your clips, or open it with: flimmerkin " + copy),
                      std::string::npos)
                << console;
        }
        EXPECT_FALSE(fs::exists("work/RECOVERY.CLI"));
        work.reset();
        state.reset();
    }
}

// With no $XDG_STATE_HOME the state folder is under the home folder; a home
// folder that is not there is not made for it: the clip is lost instead.
TEST(RecoveryCopy, AMissingHomeFolderIsNeverMade) {
    std::optional<test::MountedDisk> work;
    std::optional<Setting> state, home;
    std::string missingHome;
    std::optional<test::EditorRun> run;
    run.emplace(kStore + kQuit, [&] {
        missingHome = fs::absolute("nohome").string();
        state.emplace("XDG_STATE_HOME", nullptr);
        home.emplace("HOME", missingHome.c_str());
        work.emplace("work", "size=16k");
        fs::copy_file("flim.GFX", "work/flim.GFX");
        fs::current_path("work");
    });
    fs::current_path(run->dir.path());
    if (!work->mounted()) GTEST_SKIP() << "no tmpfs here: " << work->failure();
    EXPECT_EQ(run->exitStatus, 1);
    EXPECT_FALSE(fs::exists(missingHome));
    EXPECT_NE(run->rig.console.str().find("The unsaved clip is lost"), std::string::npos) << run->rig.console.str();
    work.reset();
}

// At start, copies left in the state folder are told with their paths and
// how to load them, since Load Clip cannot name them.
TEST(RecoveryCopy, CopiesInTheStateFolderAreToldAtStart) {
    std::string copy;
    test::EditorRun run("key Shift\nwait 100\n" + kQuit, [&] {
        fs::create_directories(".state/flimmerkin");
        copy = fs::absolute(".state/flimmerkin/RECOVER2.CLI").string();
        writeFile(copy, "a clip");
    });
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.rig.console.str(), "notice: An unsaved clip was kept as " + copy +
                                         ". To load it, copy it beside your clips, or open it with: flimmerkin " +
                                         copy + "; then save it under a name of its own.\n");
}

}  // namespace
}  // namespace flim
