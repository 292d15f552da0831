/*
 * Turns a script's text into a list of timed commands and plays them into a machine on a clock
 * that moves only when asked. parseScript checks the whole text first and stamps commands with
 * virtual times that do not decrease. ScriptHost then walks the list with one index shared by
 * waitUntil, while the program runs, and finish, after it has ended. apply feeds input to the
 * machine and hands the other commands to inspect, which writes files or compares what it sees and
 * counts failures. attach has to come before either walk, since both use the machine it stores.
 */
#include "hosts/script/script_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "hosts/common/input.h"
#include "pictures/png.h"
#include "hosts/common/work_title.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/number_text.h"

namespace flim {
namespace {

// Declared as not returning, so callers such as button and keyNamed may end with it in place of a
// return value.
[[noreturn]] void scriptError(int line, const std::string& what) {
    throw ScriptError("line " + std::to_string(line) + ": " + what);
}

// One line's command and arguments, and the checks that turn them into values.
struct Words {
    // The line number goes into the messages. The command does too, so the `expect` branch of
    // parseScript rewrites it to two words before it checks the arguments.
    int line = 0;
    std::string command;
    std::vector<std::string> args;

    // Call this before whole, coordinate or button: they index args without a check of their own.
    void arity(size_t n) const {
        if (args.size() != n)
            scriptError(line, "'" + command + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    }
    // The parse must use up the entire word, so "12x" and "1.5" are refused. A number too large
    // for long long also ends here, as an error from from_chars.
    long long whole(size_t i) const {
        const std::string& s = args[i];
        long long v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size()) scriptError(line, "not a whole number: " + s);
        return v;
    }
    // Allows -32768 to 32767, so `move` may name a point off the screen; `expect pixel` narrows
    // the range further itself.
    int coordinate(size_t i) const {
        long long v = whole(i);
        if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
            scriptError(line, "out of range: " + args[i]);
        return static_cast<int>(v);
    }
    MouseButtonBit button(size_t i) const {
        const std::string& b = args[i];
        if (b == "left") return MouseButtonBit::Left;
        if (b == "right") return MouseButtonBit::Right;
        if (b == "middle") return MouseButtonBit::Middle;
        scriptError(line, "no such button: " + b);
    }
};

// A `key` line's key, as the window or the page would report it: the same
// delivery (host keys included) then decides what the program gets.
KeyEvent keyNamed(const std::string& name, int line) {
    static const std::map<std::string, KeyName> named = {
        {"Enter", KeyName::Enter}, {"Esc", KeyName::Escape}, {"Backspace", KeyName::Backspace},
        {"Tab", KeyName::Tab},     {"Up", KeyName::Up},      {"Down", KeyName::Down},
        {"Left", KeyName::Left},   {"Right", KeyName::Right}, {"Home", KeyName::Home},
        {"End", KeyName::End},     {"PgUp", KeyName::PageUp}, {"PgDn", KeyName::PageDown},
        {"Ins", KeyName::Insert},  {"Del", KeyName::Delete},  {"Shift", KeyName::Shift},
    };
    if (auto it = named.find(name); it != named.end()) return {it->second, KeyMods::Plain, false, {}};
    if (name == "Space") return {KeyName::Unknown, KeyMods::Plain, false, " "};
    // "F12" gives 10 + 2 = 12. "F13" gives 0 and so falls through to the error at the end. A lone
    // "F" is too short for this test and is taken as a character below.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int f = name[1] - '0';
        if (name.size() == 3) f = name[1] == '1' && name[2] >= '0' && name[2] <= '2' ? 10 + name[2] - '0' : 0;
        // Counts on F1 to F12 following one another in KeyName, as the Ctrl letters below count on
        // A to Z doing so.
        if (f >= 1 && f <= 12) return {keyAfter(KeyName::F1, f - 1), KeyMods::Plain, false, {}};
    }
    // Needs a test of its own, because the next one takes exactly one letter after "Ctrl-".
    if (name == "Ctrl-Shift-Z") return {KeyName::Z, KeyMods::Ctrl | KeyMods::Shift, false, {}};
    if (name.size() == 6 && name.compare(0, 5, "Ctrl-") == 0 && name[5] >= 'A' && name[5] <= 'Z')
        return {keyAfter(KeyName::A, name[5] - 'A'), KeyMods::Ctrl, false, {}};
    // Printable ASCII without the blank, which has the name Space because a blank only separates
    // words here.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return {KeyName::Unknown, KeyMods::Plain, false, name};
    scriptError(line, "no such key: " + name);
}

// JSON has no infinity or NaN, so both become null. Other values are narrowed to single precision,
// the precision `expect var` compares in.
std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    return shortestText(static_cast<float>(v));
}

}  // namespace

Script parseScript(const std::string& source, const std::vector<std::string>& variableNames) {
    Script s;
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    double at = 0;
    // Stamps the command with the time reached so far. `at` is captured by reference, so a wait
    // read earlier counts for the lines after it.
    auto add = [&](int number, std::string text, ScriptCommand command) {
        s.lines.push_back({number, at, std::move(text), std::move(command)});
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline leaves the carriage return of a CRLF ending, which would otherwise become part
        // of a `type` text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Words w;
        w.line = lineNo;
        // A `type` line's text is the rest of the line after the blank that
        // follows the word, as written: it may hold blanks and '#'.
        size_t begin = raw.find_first_not_of(" \t");
        // Tested before the '#' cut and the split into words, both of which would damage the text.
        // The blank or line end required after the word keeps "typed" from matching.
        if (begin != std::string::npos && raw.compare(begin, 4, "type") == 0 &&
            (raw.size() == begin + 4 || raw[begin + 4] == ' ' || raw[begin + 4] == '\t')) {
            // Skips the four letters and one blank: "type  a" with two blanks delivers " a", and
            // "type #" delivers "#".
            std::string text = raw.size() > begin + 5 ? raw.substr(begin + 5) : "";
            if (text.empty()) scriptError(lineNo, "'type' needs a text");
            // UTF-8 text, delivered as a keyboard's, of characters the code page has.
            if (!utf8ToCp437Exactly(text)) scriptError(lineNo, "'type' takes text of code page 437 only");
            add(lineNo, text, TypeText{text});
            continue;
        }
        std::string body = raw.substr(0, raw.find('#'));
        std::istringstream words(body);
        if (!(words >> w.command)) continue;
        for (std::string word; words >> word;) w.args.push_back(word);
        // Joined before `expect` removes its first word, so a failure message can still say "pixel
        // 3 4 7".
        std::string text;
        for (const std::string& a : w.args) text += (text.empty() ? "" : " ") + a;

        const std::string& c = w.command;
        if (c == "wait") {
            w.arity(1);
            long long ms = w.whole(0);
            if (ms < 0) scriptError(lineNo, "a wait cannot go back in time");
            // A wait adds no command; it only moves the time that later lines are stamped with.
            // Refusing negative values keeps the list in time order, which waitUntil relies on to
            // stop at the first line not yet due.
            at += static_cast<double>(ms);
        } else if (c == "move") {
            w.arity(2);
            add(lineNo, text, MoveTo{w.coordinate(0), w.coordinate(1)});
        } else if (c == "down" || c == "up") {
            w.arity(1);
            MouseButtonBit b = w.button(0);
            add(lineNo, text, c == "down" ? ScriptCommand{ButtonDown{b}} : ScriptCommand{ButtonUp{b}});
        } else if (c == "click") {
            // Becomes three commands with the same line number and text. Begun at 100, the move
            // and the press happen at 100, the release at 120, and the next line is stamped 140.
            w.arity(3);
            MouseButtonBit b = w.button(0);
            add(lineNo, text, MoveTo{w.coordinate(1), w.coordinate(2)});
            add(lineNo, text, ButtonDown{b});
            at += 20;
            add(lineNo, text, ButtonUp{b});
            at += 20;
        } else if (c == "key") {
            w.arity(1);
            add(lineNo, text, PressKey{keyNamed(w.args[0], lineNo)});
        } else if (c == "shot") {
            w.arity(1);
            add(lineNo, text, TakeShot{w.args[0]});
        } else if (c == "state") {
            w.arity(1);
            add(lineNo, text, WriteState{w.args[0]});
        } else if (c == "expect") {
            if (w.args.empty()) scriptError(lineNo, "'expect' needs what to expect");
            // A copy, not a reference: the erase below shifts the arguments, and the word is still
            // needed to choose the branch. After it, argument 0 is the word following the keyword.
            const std::string what = w.args[0];
            w.command = "expect " + what;
            w.args.erase(w.args.begin());
            if (what == "pixel") {
                w.arity(3);
                long long colour = w.whole(2);
                if (colour < 0 || colour > 15) scriptError(lineNo, "no such colour: " + w.args[2]);
                const int x = w.coordinate(0), y = w.coordinate(1);
                if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight)
                    scriptError(lineNo, "not a pixel of the screen: " + w.args[0] + " " + w.args[1]);
                add(lineNo, text, ExpectPixel{x, y, static_cast<int>(colour)});
            } else if (what == "var") {
                w.arity(2);
                const std::string& name = w.args[0];
                // pointerLevel belongs to the machine and is accepted whatever names the caller
                // gave; with the default empty list it is the only one.
                if (name != "pointerLevel" &&
                    std::find(variableNames.begin(), variableNames.end(), name) == variableNames.end())
                    scriptError(lineNo, "no such variable: " + name);
                // A delay typed too large is infinite, and a script may say so.
                const std::string& v = w.args[1];
                constexpr double inf = std::numeric_limits<double>::infinity();
                std::optional<double> value = v == "inf" ? inf : v == "-inf" ? -inf : parseNumber(v);
                if (!value) scriptError(lineNo, "not a number: " + v);
                add(lineNo, text, ExpectVar{name, *value});
            } else if (what == "running") {
                w.arity(0);
                add(lineNo, text, ExpectRunning{});
            } else if (what == "ended") {
                w.arity(1);
                long long status = w.whole(0);
                if (status < 0 || status > 255) scriptError(lineNo, "no such exit status: " + w.args[0]);
                add(lineNo, text, ExpectEnded{static_cast<int>(status)});
            } else if (what == "title") {
                if (w.args.empty()) scriptError(lineNo, "'expect title' needs the title");
                std::string title;
                for (const std::string& a : w.args) title += (title.empty() ? "" : " ") + a;
                add(lineNo, text, ExpectTitle{title});
            } else {
                scriptError(lineNo, "cannot expect '" + what + "'");
            }
        } else {
            scriptError(lineNo, "unknown command '" + c + "'");
        }
    }
    // Includes waits after the last command, so a script can end with time for the program to go
    // on running.
    s.endMs = at;
    return s;
}

// The two streams are kept as references and must outlive the host.
ScriptHost::ScriptHost(Script script, ScriptHostOptions options, std::ostream& console, std::ostream& errors)
    : script_(std::move(script)), options_(options), console_(console), errors_(errors) {}

// The machine is not owned and must stay alive while the host uses it. The variable source may be
// empty: then only pointerLevel can be looked up.
void ScriptHost::attach(Machine& pc, VariableSource variables) {
    pc_ = &pc;
    variables_ = std::move(variables);
}

// Returns as soon as a line has given input, before the deadline, so the program can react at that
// moment. With a move at 100, a key at 120 and a deadline of 200, the first call returns at 100
// and the next one at 120. Inspecting lines do not interrupt the wait.
void ScriptHost::waitUntil(Machine&, double deadlineMs) {
    while (next_ < script_.lines.size() && script_.lines[next_].at <= deadlineMs) {
        // The index moves on before the line runs, so a line that throws is not run again.
        const ScriptLine& line = script_.lines[next_++];
        if (line.at > now_) now_ = line.at;
        if (apply(line)) return;
    }
    // Only a deadline beyond the end stops the machine. With an end at 500, a wait until 500
    // completes, while one until 501 sets the clock to 500 and throws. An infinite deadline also
    // ends here once the input is used up, so the clock stays finite.
    if (next_ == script_.lines.size() && deadlineMs > script_.endMs) {
        if (script_.endMs > now_) now_ = script_.endMs;
        throw MachineStopped{};
    }
    if (deadlineMs > now_) now_ = deadlineMs;
}

void ScriptHost::finish(int exitStatus) {
    // Set before the loop, so that the remaining expectations and states see the program as ended.
    exitStatus_ = exitStatus;
    while (next_ < script_.lines.size()) {
        const ScriptLine& line = script_.lines[next_++];
        if (line.at > now_) now_ = line.at;
        // inspect is called directly, not through apply: input commands fall into its empty last
        // case and leave the machine alone.
        inspect(line);
    }
}

// Gathers the call operators of several lambdas into one object for std::visit. A lambda naming
// the exact type wins over the generic `const auto&` one, which takes what is left.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// clang 14 deduces no aggregate's arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool ScriptHost::apply(const ScriptLine& line) {
    Machine& pc = *pc_;
    // The comma drops whatever the call gives back, so each case yields a bool. A new input
    // command needs its own case here: the generic one would pass it to inspect, which ignores it
    // silently.
    return std::visit(Overloaded{
                          [&](const MoveTo& m) { return pc.mouseMoved(m.x, m.y), true; },
                          [&](const ButtonDown& b) { return pc.buttonDown(b.button), true; },
                          [&](const ButtonUp& b) { return pc.buttonUp(b.button), true; },
                          [&](const PressKey& k) { return deliverKey(pc, k.key), true; },
                          [&](const TypeText& t) { return deliverText(pc, t.text), true; },
                          [&](const auto&) { return inspect(line), false; },
                      },
                      line.command);
}

std::optional<double> ScriptHost::variable(const std::string& name) const {
    if (name == "pointerLevel") return pc_->pointerLevel();
    // The source is called anew for each lookup, so the value is the current one.
    if (variables_)
        for (auto& [n, v] : variables_())
            if (n == name) return v;
    return std::nullopt;
}

// Counts and goes on instead of throwing, so one run reports every failure it meets. Files that
// cannot be written count too.
void ScriptHost::fail(const ScriptLine& line, const std::string& what) {
    ++failures_;
    errors_ << "line " << line.number << ": expected " << line.text << ", " << what << "\n";
}

std::string ScriptHost::stateJson() const {
    std::string j = "{";
    // Each variable leaves a comma behind it, which is right because pointerLevel always follows,
    // even when there are no variables.
    if (variables_)
        for (auto& [n, v] : variables_()) j += "\"" + n + "\":" + jsonNumber(v) + ",";
    j += "\"pointerLevel\":" + std::to_string(pc_->pointerLevel()) + ",\"tones\":[";
    bool first = true;
    for (const ToneRecord& t : pc_->toneLog()) {
        if (!first) j += ",";
        first = false;
        j += t.bell ? std::string("{\"bell\":true}")
                    : "{\"hz\":" + std::to_string(t.hz) + ",\"ticks\":" + std::to_string(t.ticks) + "}";
    }
    j += "],\"running\":";
    // Tests whether a status is present, not its value, so a program that ended with 0 is shown as
    // ended.
    j += exitStatus_ ? "false" : "true";
    if (exitStatus_) j += ",\"exitStatus\":" + std::to_string(*exitStatus_);
    j += "}\n";
    return j;
}

void ScriptHost::inspect(const ScriptLine& line) {
    const uint8_t* visible = pc_->pagePixels(pc_->visiblePage());
    std::visit(Overloaded{
                   [&](const TakeShot& shot) {
                       if (!writePicture(shot.file, visible, kScreenWidth, kScreenHeight))
                           fail(line, "cannot write " + shot.file);
                   },
                   [&](const WriteState& state) {
                       std::ofstream out(state.file, std::ios::binary);
                       out << stateJson();
                       // A failed open leaves the stream failed and the write without effect, so
                       // this one check covers both.
                       if (!out) fail(line, "cannot write " + state.file);
                   },
                   [&](const ExpectPixel& p) {
                       bool inside = p.x >= 0 && p.x < kScreenWidth && p.y >= 0 && p.y < kScreenHeight;
                       // One byte a pixel, row after row. Outside the screen the -1 matches no
                       // colour from 0 to 15, so the expectation fails without reading memory.
                       int seen = inside ? visible[p.y * kScreenWidth + p.x] : -1;
                       if (seen != p.colour) fail(line, "saw colour " + std::to_string(seen));
                   },
                   [&](const ExpectVar& v) {
                       // Both sides are narrowed to float below, so a variable holding 0.1 in
                       // single precision equals a typed 0.1. Equal infinities match; NaN matches
                       // nothing.
                       std::optional<double> seen = variable(v.name);
                       if (!seen)
                           fail(line, "there is no variable " + v.name);
                       else if (static_cast<float>(*seen) != static_cast<float>(v.value))
                           fail(line, "saw " + jsonNumber(*seen));
                   },
                   [&](const ExpectRunning&) {
                       if (exitStatus_) fail(line, "the program ended with status " + std::to_string(*exitStatus_));
                   },
                   [&](const ExpectEnded& e) {
                       if (!exitStatus_)
                           fail(line, "the program still runs");
                       else if (*exitStatus_ != e.status)
                           fail(line, "it ended with status " + std::to_string(*exitStatus_));
                   },
                   [&](const ExpectTitle& t) {
                       if (title_ != t.title) fail(line, "saw '" + title_ + "'");
                   },
                   [](const auto&) {},
               },
               line.command);
}

void ScriptHost::consoleWrite(std::string_view text) { console_ << text; }

void ScriptHost::showNotice(std::string_view text) { console_ << "notice: " << text << "\n"; }

// Only remembers the latest title; `expect title` compares it when its line comes, and before the
// first call it is empty.
void ScriptHost::describeWork(std::string_view name, bool unsaved) { title_ = workTitle(name, unsaved); }

}  // namespace flim
