// How runs end: a fatal error shows its message and "Hit any key to return
// to system" where the user is looking, waits for a key and ends with status
// 1; refusals at start-up and Exit to DOS end with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "devices/display.h"
#include "devices/fatal.h"
#include "platform/errors.h"
#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

using test::Rig;
using test::WorkDir;

// Whether the text stands white on black in the text grid from (row, column).
bool rowShows(const uint8_t* page, int row, int column, const std::string& text) {
    return test::showsText(page, 8 * (column - 1), 8 * (row - 1), text, 0);
}

// The text row at whose column 1 the message stands, followed by the prompt
// on the next row; 0 when the page does not show them.
int fatalReportRow(const uint8_t* page, const std::string& message) {
    for (int row = 1; row < kTextRows; ++row)
        if (rowShows(page, row, 1, message) && rowShows(page, row + 1, 1, "Hit any key to return to system"))
            return row;
    return 0;
}

// --- the report ---------------------------------------------------------------------

TEST(FatalReport, InGraphicsModeGoesOnTheShownPageAndWaitsForAKey) {
    Rig rig("wait 4000\nkey x\nwait 1000");
    enterGraphicsMode(rig.e);
    fillBox(rig.e, 0, 0, 639, 349, 7);
    // In the middle of an overlay: drawing goes to page 0, page 1 is shown.
    copyPage(rig.e, 0, 1);
    setPages(rig.e, 0, 1);
    setTextCursor(rig.e, 5, 1);
    reportFatal(rig.e, DosFailure::IllegalFunctionCall);
    EXPECT_DOUBLE_EQ(rig.pc.nowMs(), 4000);
    EXPECT_EQ(rig.pc.visiblePage(), 1);
    EXPECT_EQ(fatalReportRow(rig.pc.pagePixels(1), "Illegal function call"), 5);
    EXPECT_FALSE(rig.pc.keyWaiting());
}

TEST(FatalReport, StartsOnAFreshLineWhenTheCursorIsInsideOne) {
    Rig rig("wait 10\nkey x\nwait 10");
    enterGraphicsMode(rig.e);
    setTextCursor(rig.e, 9, 20);
    printText(rig.e, "abc");
    reportFatal(rig.e, DosFailure::DiskFull);
    EXPECT_EQ(fatalReportRow(rig.pc.pagePixels(0), "Disk full"), 10);
}

TEST(FatalReport, InTextModeWritesBothLinesToTheConsole) {
    Rig rig("wait 10\nkey Enter\nwait 10");
    reportFatal(rig.e, DosFailure::OutOfMemory);
    EXPECT_EQ(rig.console.str(), "Out of memory\nHit any key to return to system\n");
}

// --- whole runs ---------------------------------------------------------------------

struct Ending {
    const char* name;
    ReplayOptions options;
    bool logo;
    std::string logoBytes;  // replaces the logo when not empty
    std::string script;
    int status;
    std::string output;  // what the console shows before the closing line
    std::string shownFatal;  // message on the screen before the key, if any
};

std::string header(uint16_t length) { return test::memoryImageHeader(0xFD, 0, 0, length); }

ReplayOptions kb(int adapterKB) {
    ReplayOptions o;
    o.adapterKB = adapterKB;
    return o;
}

ReplayOptions code(int biosCode) {
    ReplayOptions o;
    o.adapterCode = biosCode;
    return o;
}

ReplayOptions without(bool graphics, bool mouse) {
    ReplayOptions o;
    o.graphics = graphics;
    o.mouse = mouse;
    return o;
}

const std::string kAdapterMessage = "This program requires an EGA Card with at least 128K.\n";
const std::string kMouseMessage =
    "This program requires a Microsoft Compatible Mouse\n"
    "If you have a mouse installed on your system, be sure that it's driver is loaded and running in a MS-MOUSE "
    "compatible mode.\n";
// Ten seconds of title, the editor screen, a look at it, then a key.
const std::string kFatalScript = "wait 10100\nshot fatal.ppm\nexpect running\nwait 50000\nexpect running\nkey x\nwait 10\n";

// What the terminal is told when the logo is at fault; DIR stands for the
// work folder.
// The note of the editor started in its folder by hand, as the replay runner
// starts it: what is wrong with the logo and where a good one is.
std::string logoNote(const std::string& message) {
    const std::string goodOne = "Put a good flim.GFX in its place: an installed Flimmerkin keeps one in "
                                "share/flimmerkin, and a build makes one in its work/ folder.\n";
    std::string advice = message == "File not found"
                             ? "Run the editor in a folder that holds flim.GFX, or start it with flimmerkin "
                               "(installed) or scripts/start.sh (in a checkout), which bring one.\n"
                         : message == "Bad file mode" ? "The logo is damaged. " + goodOne
                                                      : "The logo cannot be read. " + goodOne;
    return "flim.GFX: " + message + " (in DIR)\n" + advice;
}

const Ending kEndings[] = {
    {"a missing logo is File not found", {}, false, "", kFatalScript, 1, logoNote("File not found"), "File not found"},
    {"a logo of a header alone is Bad file mode", {}, true, header(1882), kFatalScript, 1, logoNote("Bad file mode"),
     "Bad file mode"},
    {"a logo too large for its buffer is Bad file mode", {}, true, header(1884) + std::string(1884, '\0'),
     kFatalScript, 1, logoNote("Bad file mode"), "Bad file mode"},
    {"a 128 KB adapter stops at the first use of page 1", kb(128), true, "", kFatalScript, 1,
     "Illegal function call\n", "Illegal function call"},
    {"Exit to DOS", {}, true, "", "wait 100\nkey Shift\nwait 100\nkey Ctrl-Q\nwait 10\n", 0, "", ""},
    {"no graphics mode is refused", without(false, true), true, "", "wait 10\n", 0, kAdapterMessage, ""},
    {"no mouse is refused", without(true, false), true, "", "wait 10\n", 0, kMouseMessage, ""},
    {"neither: the adapter is named alone", without(false, false), true, "", "wait 10\n", 0, kAdapterMessage, ""},
    {"a 64 KB adapter is refused", kb(64), true, "", "wait 10\n", 0, kAdapterMessage, ""},
    {"a BIOS answer with a high byte is refused", code(0x0103), true, "", "wait 10\n", 0, kAdapterMessage, ""},
    {"a BIOS answer of 4 is refused", code(4), true, "", "wait 10\n", 0, kAdapterMessage, ""},
    {"a refusal needs no logo", without(true, false), false, "", "wait 10\n", 0, kMouseMessage, ""},
};

TEST(ProgramEnding, FatalErrorsEndWithStatusOneAndNormalEndingsWithZero) {
    for (const Ending& c : kEndings) {
        SCOPED_TRACE(c.name);
        WorkDir dir;
        if (c.logo) dir.addLogo();
        if (!c.logoBytes.empty()) test::writeFile("flim.GFX", c.logoBytes);
        std::ostringstream out, err;
        ReplayOutcome r = replay(c.script, c.options, out, err);
        EXPECT_EQ(r.exitCode, 0) << err.str();
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(r.exitStatus, c.status);
        std::string output = c.output;
        if (auto at = output.find("DIR"); at != std::string::npos) output.replace(at, 3, dir.path());
        EXPECT_EQ(out.str(), output + "program ended with status " + std::to_string(c.status) + "\n");
        if (!c.shownFatal.empty()) {
            std::vector<uint8_t> shot = test::readShot("fatal.ppm");
            ASSERT_EQ(shot.size(), static_cast<size_t>(kPagePixels));
            EXPECT_NE(fatalReportRow(shot.data(), c.shownFatal), 0) << "the message is not on the screen";
        }
    }
}

TEST(ProgramEnding, ALogoThatIsAPipeIsRefusedAsFatalWithoutWaiting) {
    WorkDir dir;
    test::PipeWatch watch("flim.GFX", test::PipeUse::ProgramReads);
    std::ostringstream out, err;
    ReplayOutcome r = replay(kFatalScript, {}, out, err);
    EXPECT_FALSE(watch.blocked()) << "the editor waited for the pipe's other end";
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(fatalReportRow(test::readShot("fatal.ppm").data(), "Path/File access error"), 0);
    EXPECT_TRUE(std::filesystem::is_fifo("flim.GFX"));
    std::string note = logoNote("Path/File access error");
    note.replace(note.find("DIR"), 3, dir.path());
    EXPECT_EQ(out.str(), note + "program ended with status 1\n");
}

}  // namespace
}  // namespace flim
