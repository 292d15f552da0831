/*
 * Takes the editor from an unprepared store to a drawn screen with a clip in its strip. The
 * display and mouse checks come before graphics mode; a failed one prints its reason and throws
 * ProgramEnd, so later steps run only when both passed. The clip given at start is loaded last.
 */
#include "editor/startup.h"

#include "clips/files.h"
#include "clips/strip.h"
#include "devices/display.h"
#include "devices/mouse.h"
#include "editor/EGATEST.h"
#include "editor/recovery_notice.h"
#include "editor/title.h"
#include "platform/errors.h"
#include "screen/layout.h"

namespace flim {
namespace {

[[noreturn]] void refuse(Editor& e, std::initializer_list<const char*> lines) {
    clearScreen(e);
    for (const char* line : lines) printLine(e, line);
    throw ProgramEnd{0};
}

enum class LineEnd : uint8_t { Stay, NewLine };

void printCentred(Editor& e, int row, const std::string& text, LineEnd end) {
    // Half the length is taken off column 40: the 24 characters of "A pixel animation editor"
    // start at column 28.
    setTextCursor(e, row, 40 - static_cast<int>(text.size()) / 2);
    if (end == LineEnd::NewLine)
        printLine(e, text);
    else
        printText(e, text);
}

}  // namespace

void showTitle(Editor& e) {
    setTextCursor(e, 19, 35);
    printText(e, "Flimmerkin");
    printCentred(e, 21, "A pixel animation editor", LineEnd::Stay);
    printCentred(e, 22, "By the Flimmerkin developers", LineEnd::NewLine);
    waitSeconds(e, 10);
}

void prepareEditor(Editor& e) {
    drawEditorScreen(e);
    initFrames(e);
    // Comes after initFrames, so that the fresh frames are what later changes are compared with.
    noteClipFiled(e);
    showPointer(e);
    setMouseScale(e, 1, 1);
}

void startUp(Editor& e) {
    describeClip(e);
    reserveStore(e.store);
    if (displayMemoryKB(e) < 128) refuse(e, {"This program requires an EGA Card with at least 128K."});
    if (mouseReset(e) == 0)
        refuse(e, {"This program requires a Microsoft Compatible Mouse",
                   "If you have a mouse installed on your system, be sure that it's driver is loaded and "
                   "running in a MS-MOUSE compatible mode."});
    // flim_frame_delay_ms answers with this same 100 while no editor runs; change both together.
    e.vars.frameDelay = 100;
    e.vars.linkCount = 1;
    e.vars.stopPlayback = 0;
    enterGraphicsMode(e);
    tellRecoveryCopies(e);
    showTitle(e);
    prepareEditor(e);
    // Has to follow prepareEditor, whose initFrames would otherwise put empty cells over the
    // loaded frames.
    if (!e.clipAtStart.empty()) {
        hidePointer(e);
        loadClipFile(e, e.clipAtStart, clipBaseName(e.clipAtStart));
        // As after Load Clip: the strip shows the clip from frame 1.
        e.vars.stripOffset = 1;
        scrollStrip(e, -1);
    }
}

}  // namespace flim
