#include "hosts/script/script_host.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "hosts/common/picture.h"
#include "platform/errors.h"

namespace flim {
namespace {

[[noreturn]] void scriptError(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

long number(const ScriptLine& l, size_t i) {
    if (i >= l.args.size()) scriptError(l.number, "'" + l.command + "' needs more arguments");
    const std::string& s = l.args[i];
    long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) scriptError(l.number, "not a whole number: " + s);
    return v;
}

void arity(const ScriptLine& l, size_t n) {
    if (l.args.size() != n)
        scriptError(l.number, "'" + l.command + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
}

MouseButtonBit button(const ScriptLine& l) {
    arity(l, 1);
    const std::string& b = l.args[0];
    if (b == "left") return MouseButtonBit::Left;
    if (b == "right") return MouseButtonBit::Right;
    if (b == "middle") return MouseButtonBit::Middle;
    scriptError(l.number, "no such button: " + b);
}

// Shift stands for a key going down that enters nothing: code 0, scan 0xFF.
constexpr Key kShift{0, 0xFF};

Key keyNamed(const std::string& name, int line) {
    static const std::map<std::string, Key> named = {
        {"Enter", {13, 0}}, {"Esc", {27, 0}},   {"Backspace", {8, 0}}, {"Tab", {9, 0}},
        {"Space", {32, 0}}, {"Up", {0, 72}},    {"Down", {0, 80}},     {"Left", {0, 75}},
        {"Right", {0, 77}}, {"Home", {0, 71}},  {"End", {0, 79}},      {"PgUp", {0, 73}},
        {"PgDn", {0, 81}},  {"Ins", {0, 82}},   {"Del", {0, 83}},      {"F11", {0, 133}},
        {"F12", {0, 134}},  {"Shift", kShift},
    };
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 6 && name.compare(0, 5, "Ctrl-") == 0 && name[5] >= 'A' && name[5] <= 'Z')
        return {static_cast<uint8_t>(name[5] - 'A' + 1), 0};
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int f = std::atoi(name.c_str() + 1);
        if (f >= 1 && f <= 10 && std::to_string(f) == name.substr(1)) return {0, static_cast<uint8_t>(58 + f)};
    }
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return {static_cast<uint8_t>(name[0]), 0};
    scriptError(line, "no such key: " + name);
}

std::string numberJson(double v) {
    if (std::isnan(v) || std::isinf(v)) return "null";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return std::string(buf, r.ptr);
}

}  // namespace

Script parseScript(const std::string& source) {
    Script s;
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    double at = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string body = raw.substr(0, raw.find('#'));
        std::istringstream words(body);
        ScriptLine l;
        l.number = lineNo;
        if (!(words >> l.command)) continue;
        for (std::string w; words >> w;) l.args.push_back(w);
        // The words after the command as written (a text to type may hold
        // blanks), without the comment and the blanks that end the line.
        auto rest = body.find_first_of(" \t", body.find_first_not_of(" \t"));
        if (rest != std::string::npos) {
            l.text = body.substr(rest + 1);
            l.text.erase(l.text.find_last_not_of(" \t") + 1);
        }

        const std::string& c = l.command;
        auto add = [&](ScriptLine line) {
            line.at = at;
            s.lines.push_back(std::move(line));
        };
        if (c == "wait") {
            arity(l, 1);
            long ms = number(l, 0);
            if (ms < 0) scriptError(lineNo, "a wait cannot go back in time");
            at += static_cast<double>(ms);
        } else if (c == "move") {
            arity(l, 2);
            number(l, 0), number(l, 1);
            add(l);
        } else if (c == "down" || c == "up") {
            button(l);
            add(l);
        } else if (c == "click") {
            arity(l, 3);
            ScriptLine b = l;
            b.args = {l.args[0]};
            button(b);
            ScriptLine m = l;
            m.command = "move";
            m.args = {l.args[1], l.args[2]};
            number(m, 0), number(m, 1);
            add(m);
            b.command = "down";
            add(b);
            at += 20;
            b.command = "up";
            add(b);
            at += 20;
        } else if (c == "key") {
            arity(l, 1);
            keyNamed(l.args[0], lineNo);
            add(l);
        } else if (c == "type") {
            if (l.text.empty()) scriptError(lineNo, "'type' needs a text");
            for (char ch : l.text)
                if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
                    scriptError(lineNo, "'type' takes printable ASCII only");
            add(l);
        } else if (c == "shot" || c == "state") {
            arity(l, 1);
            add(l);
        } else if (c == "expect") {
            if (l.args.empty()) scriptError(lineNo, "'expect' needs what to expect");
            const std::string& what = l.args[0];
            if (what == "pixel") {
                arity(l, 4);
                number(l, 1), number(l, 2), number(l, 3);
            } else if (what == "var") {
                arity(l, 3);
                double v = std::strtod(l.args[2].c_str(), nullptr);
                (void)v;
            } else if (what == "running") {
                arity(l, 1);
            } else if (what == "ended") {
                arity(l, 2);
                number(l, 1);
            } else {
                scriptError(lineNo, "cannot expect '" + what + "'");
            }
            add(l);
        } else {
            scriptError(lineNo, "unknown command '" + c + "'");
        }
    }
    s.endMs = at;
    return s;
}

ScriptHost::ScriptHost(Script script, ScriptHostOptions options, std::ostream& console, std::ostream& errors)
    : script_(std::move(script)), options_(options), console_(console), errors_(errors) {}

void ScriptHost::attach(Machine& pc, VariableSource variables) {
    pc_ = &pc;
    variables_ = std::move(variables);
}

void ScriptHost::waitUntil(Machine&, double deadlineMs) {
    while (next_ < script_.lines.size() && script_.lines[next_].at <= deadlineMs) {
        const ScriptLine& line = script_.lines[next_++];
        if (line.at > now_) now_ = line.at;
        if (apply(line)) return;
    }
    if (next_ == script_.lines.size() && deadlineMs > script_.endMs) {
        if (script_.endMs > now_) now_ = script_.endMs;
        throw MachineStopped{};
    }
    if (deadlineMs > now_) now_ = deadlineMs;
}

void ScriptHost::finish(int exitStatus) {
    exitStatus_ = exitStatus;
    while (next_ < script_.lines.size()) {
        const ScriptLine& line = script_.lines[next_++];
        if (line.at > now_) now_ = line.at;
        if (line.command == "shot" || line.command == "state" || line.command == "expect") inspect(line);
    }
}

bool ScriptHost::apply(const ScriptLine& line) {
    Machine& pc = *pc_;
    const std::string& c = line.command;
    if (c == "move") {
        pc.mouseMoved(static_cast<int>(number(line, 0)), static_cast<int>(number(line, 1)));
    } else if (c == "down") {
        pc.buttonDown(button(line));
    } else if (c == "up") {
        pc.buttonUp(button(line));
    } else if (c == "key") {
        Key k = keyNamed(line.args[0], line.number);
        if (k.code == kShift.code && k.scan == kShift.scan)
            pc.keyWentDown();
        else
            pc.keyPressed(k);
    } else if (c == "type") {
        for (char ch : line.text) pc.keyPressed({static_cast<uint8_t>(ch), 0});
    } else {
        inspect(line);
        return false;
    }
    return true;
}

double ScriptHost::variable(const std::string& name, bool& found) const {
    found = true;
    if (name == "pointerLevel") return pc_->pointerLevel();
    if (variables_)
        for (auto& [n, v] : variables_())
            if (n == name) return v;
    found = false;
    return 0;
}

void ScriptHost::fail(const ScriptLine& line, const std::string& what) {
    ++failures_;
    errors_ << "line " << line.number << ": expected " << line.text << ", " << what << "\n";
}

std::string ScriptHost::stateJson() const {
    std::string j = "{";
    if (variables_)
        for (auto& [n, v] : variables_()) j += "\"" + n + "\":" + numberJson(v) + ",";
    j += "\"pointerLevel\":" + std::to_string(pc_->pointerLevel()) + ",\"tones\":[";
    bool first = true;
    for (const ToneRecord& t : pc_->toneLog()) {
        if (!first) j += ",";
        first = false;
        j += t.bell ? std::string("{\"bell\":true}")
                    : "{\"hz\":" + std::to_string(t.hz) + ",\"ticks\":" + std::to_string(t.ticks) + "}";
    }
    j += "],\"running\":";
    j += exitStatus_ ? "false" : "true";
    if (exitStatus_) j += ",\"exitStatus\":" + std::to_string(*exitStatus_);
    j += "}\n";
    return j;
}

void ScriptHost::inspect(const ScriptLine& line) {
    const std::string& c = line.command;
    const uint8_t* visible = pc_->pagePixels(pc_->visiblePage());
    if (c == "shot") {
        if (!writePicture(line.args[0], visible, kScreenWidth, kScreenHeight))
            fail(line, "cannot write " + line.args[0]);
        return;
    }
    if (c == "state") {
        std::ofstream out(line.args[0], std::ios::binary);
        out << stateJson();
        if (!out) fail(line, "cannot write " + line.args[0]);
        return;
    }
    const std::string& what = line.args[0];
    if (what == "pixel") {
        long x = number(line, 1), y = number(line, 2), want = number(line, 3);
        long seen = (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) ? visible[y * kScreenWidth + x] : -1;
        if (seen != want) fail(line, "saw colour " + std::to_string(seen));
    } else if (what == "var") {
        bool found = false;
        double seen = variable(line.args[1], found);
        double want = std::strtod(line.args[2].c_str(), nullptr);
        if (!found)
            fail(line, "there is no variable " + line.args[1]);
        else if (static_cast<float>(seen) != static_cast<float>(want))
            fail(line, "saw " + numberJson(seen));
    } else if (what == "running") {
        if (exitStatus_) fail(line, "the program ended with status " + std::to_string(*exitStatus_));
    } else if (what == "ended") {
        long want = number(line, 1);
        if (!exitStatus_)
            fail(line, "the program still runs");
        else if (*exitStatus_ != want)
            fail(line, "it ended with status " + std::to_string(*exitStatus_));
    }
}

void ScriptHost::consoleWrite(std::string_view text) { console_ << text; }

}  // namespace flim
