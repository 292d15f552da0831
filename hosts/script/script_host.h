// The scripted host: a deterministic machine for tests and demonstrations.
// Time is virtual and passes only when the program waits; the script's lines
// take effect in order when virtual time reaches them (input goes into the
// machine, shots, states and expectations look at it). Used by the replay
// runner.
//
// The script, one command a line. A '#' starts a comment that runs to the
// end of the line, except on a `type` line: its text is the rest of the line
// after the one blank that follows `type`, taken as written, so it may hold
// '#' and blanks (press the key '#' with `type #`).
//   wait MS                  MS milliseconds pass before the next line
//   move X Y                 the pointer goes to screen pixel (X, Y)
//   down B / up B            button left, right or middle goes down / up
//   click B X Y              move X Y, down B, wait 20, up B, wait 20
//   key K                    a character, Enter Esc Backspace Tab Space
//                            Ctrl-A..Ctrl-Z Up Down Left Right Home End PgUp
//                            PgDn Ins Del F1..F12, or Shift (goes down only);
//                            Ctrl-Z (undo), Ctrl-Y and Ctrl-Shift-Z (redo) are
//                            the host's keys, as in the window, and never
//                            reach the program
//   type TEXT                every character of TEXT as a key press
//   shot FILE.png            the visible page (FILE.ppm: a binary PPM)
//   state FILE.json          shared variables, pointerLevel, tones, running
//   expect pixel X Y C       the visible page's pixel has colour C
//   expect var NAME V        a shared variable (or pointerLevel) equals V
//   expect running / expect ended S
//   expect title TEXT        the title a window would show for the work
//                            (its words after `title`, blanks as one)
// MS, X, Y, C and S are whole numbers; V is a real number (2, -0.5, 1e3) or
// inf / -inf, compared in single precision. The whole script is read before
// it runs: a line with an unknown command, key, button or variable, a
// malformed number or too few or too many arguments is an error naming it.
// Polls of the mouse are at least 1 ms apart; the pointer starts at
// (320, 175). When the script has run out, the machine stops. A notice the
// program gives in a box of the desktop's is written to the console as a
// line "notice: TEXT".
#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "hosts/common/input.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace flim {

// What one line of a script does, read once when the script is parsed.
struct MoveTo { int x = 0, y = 0; };
struct ButtonDown { MouseButtonBit button; };
struct ButtonUp { MouseButtonBit button; };
struct PressKey { KeyEvent key; };  // delivered as the window delivers a key
struct TypeText { std::string text; };
struct TakeShot { std::string file; };
struct WriteState { std::string file; };
struct ExpectPixel { int x = 0, y = 0, colour = 0; };
struct ExpectVar { std::string name; double value = 0; };
struct ExpectRunning {};
struct ExpectEnded { int status = 0; };
struct ExpectTitle { std::string title; };
using ScriptCommand = std::variant<MoveTo, ButtonDown, ButtonUp, PressKey, TypeText, TakeShot, WriteState, ExpectPixel,
                                   ExpectVar, ExpectRunning, ExpectEnded, ExpectTitle>;

struct ScriptLine {
    int number = 0;    // line in the script file
    double at = 0;     // virtual time in ms
    std::string text;  // the words after the command, as written, for messages
    ScriptCommand command;
};

struct Script {
    std::vector<ScriptLine> lines;
    double endMs = 0;
};

// What("line N: ...") names the line and what is wrong with it.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ScriptError for the first line it cannot understand. `expect var`
// may name pointerLevel and the variables given.
Script parseScript(const std::string& source, const std::vector<std::string>& variableNames = {});

// The program's shared variables by name, as the state of a run shows them.
using VariableSource = std::function<std::vector<std::pair<std::string, double>>()>;

struct ScriptHostOptions {
    bool graphics = true;
    bool mouse = true;
    bool terminal = true;  // the console is watched (consoleWatched)
};

class ScriptHost : public Host {
public:
    ScriptHost(Script script, ScriptHostOptions options, std::ostream& console, std::ostream& errors);

    void attach(Machine& pc, VariableSource variables);
    // After the program has ended: the rest of the script runs against the
    // ended machine (inputs go nowhere, expectations still count).
    void finish(int exitStatus);
    int failedExpectations() const { return failures_; }

    bool graphicsAvailable() override { return options_.graphics; }
    bool mousePresent() override { return options_.mouse; }
    double nowMs() override { return now_; }
    void waitUntil(Machine& pc, double deadlineMs) override;
    void enterGraphics() override {}
    void leaveGraphics() override {}
    void consoleWrite(std::string_view text) override;
    void consoleClear() override {}
    bool consoleWatched() override { return options_.terminal; }
    void showNotice(std::string_view text) override;
    void describeWork(std::string_view name, bool unsaved) override;
    void tone(int, double) override {}
    void bell() override {}

private:
    // True when the line gave the machine input.
    bool apply(const ScriptLine& line);
    // Shots, states and expectations: they look and give nothing.
    void inspect(const ScriptLine& line);
    std::string stateJson() const;
    std::optional<double> variable(const std::string& name) const;
    void fail(const ScriptLine& line, const std::string& what);

    Script script_;
    ScriptHostOptions options_;
    std::ostream& console_;
    std::ostream& errors_;
    Machine* pc_ = nullptr;
    VariableSource variables_;
    size_t next_ = 0;
    double now_ = 0;
    std::optional<int> exitStatus_;
    int failures_ = 0;
    std::string title_;  // as the window would show it
};

}  // namespace flim
