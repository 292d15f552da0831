// The host interface: what the emulated PC needs of the world it runs in.
// Implemented by the real window (hosts/sdl), the browser page (hosts/web),
// the scripted host and the quiet one of the tools (hosts/script); used only
// by the Machine and its link to the program (platform/host_link.h).
#pragma once
#include <string_view>

namespace flim {

class Machine;

class Host {
public:
    virtual ~Host() = default;

    // Can the 640x350 graphics mode be shown at all (a display is there)?
    virtual bool graphicsAvailable() = 0;
    // Is a mouse driver installed?
    virtual bool mousePresent() = 0;

    // Milliseconds since the program started.
    virtual double nowMs() = 0;
    // Let time pass until deadlineMs or until input arrives, whichever is
    // first; a host may also come back earlier (callers loop). Input goes
    // into the machine (Machine::mouseMoved, keyPressed...). The window and
    // the page also show the visible page from here when it changed.
    // May throw ProgramEnd (window closed) or MachineStopped (script ended).
    virtual void waitUntil(Machine& pc, double deadlineMs) = 0;
    // The wait of a mouse poll, due at dueMs. Only input can change what the
    // next poll finds, so a host may rest longer while none comes, but not
    // past the program's own time to be woken (Machine::wakeDeadline).
    virtual void pollWait(Machine& pc, double dueMs) { waitUntil(pc, dueMs); }

    // The display switches between the text console and the graphics picture.
    virtual void enterGraphics() = 0;
    virtual void leaveGraphics() = 0;
    // Text mode output, code page 437 bytes; clear only where it is a terminal.
    virtual void consoleWrite(std::string_view text) = 0;
    virtual void consoleClear() = 0;
    // Whether somebody may read the console: the terminal the program was
    // started from. A window started from a desktop menu has none.
    virtual bool consoleWatched() { return true; }
    // A message for the user outside the emulated screen, in a box of the
    // desktop's own; text in code page 437. Returns once the box is closed.
    // A host that has no such box (or no display left) shows nothing.
    virtual void showNotice(std::string_view /*text*/) {}

    // The speaker: a square wave of hz for ms milliseconds, queued after the
    // tones before it; and the console bell.
    virtual void tone(int hz, double ms) = 0;
    virtual void bell() = 0;

    // The work's name (empty: none yet) and whether it holds changes no file
    // has, for a window's title; told only when either changed.
    virtual void describeWork(std::string_view /*name*/, bool /*unsaved*/) {}
};

}  // namespace flim
