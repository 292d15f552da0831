// The monkey soak: long random sessions through the replay runner in a
// folder of valid and damaged clips (the fixtures, under other names). Moves, strokes, clicks of either button
// anywhere, keys, every command by key and by its button with the names,
// values and waits a user might give it. Nothing but Exit ends the editor,
// and after every step it is back in its home state as far as it shows from
// outside: running, page 0 active and visible (no message box, field or
// playback left on the screen) and the pointer shown (level 0).
//
// CI runs a few sessions of fixed seeds. scripts/soak.sh SEED EVENTS runs as
// many as EVENTS steps in sessions of seeds SEED, SEED+1, ... (through
// FLIM_SOAK_SEED and FLIM_SOAK_EVENTS); a failure names its seed, and
// scripts/soak.sh SEED replays that session alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/rig.h"
#include "tools/replay/replay.h"

namespace flim {
namespace {

constexpr int kStepsPerSession = 1000;

// A valid clip: frame j a solid block of colour j + 1.
std::string validClip() {
    std::string slot(22016, '\0');
    for (int j = 0; j < 8; ++j) {
        std::vector<uint8_t> block = test::encodeBlock(48, 47, [j](int, int) { return j + 1; });
        std::copy(block.begin(), block.end(), slot.begin() + 2752 * j);
    }
    return test::memoryImageHeader(0xFD, 0, 0, 22000) + slot.substr(0, 22000);
}

class Session {
public:
    explicit Session(unsigned seed) : rng_(seed) { s_ << "key Shift\nwait 100\n"; }

    std::string script(int steps) {
        for (int i = 0; i < steps; ++i) {
            if (chance(3))
                command();
            else
                freeEvent();
            expectHome();
        }
        return s_.str();
    }

private:
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int inN) { return between(1, inN) == 1; }
    template <class T, size_t N>
    const T& pick(const T (&list)[N]) {
        return list[between(0, static_cast<int>(N) - 1)];
    }
    const char* button() { return chance(2) ? "left" : "right"; }

    // Mostly a moment, sometimes long enough for the title's or a box's
    // timing to matter.
    void wait() { s_ << "wait " << (chance(8) ? between(500, 15000) : between(1, 60)) << "\n"; }

    // A point off the command panel: there a click or a key is never a
    // command, whatever it does to the picture, the palette or the strip.
    std::pair<int, int> offPanel() { return {between(0, 639), between(0, 313)}; }

    // Any key that is not a command: off the panel, a click where the pointer is.
    void freeKey() {
        static const char* const named[] = {
            "Enter", "Esc",    "Backspace", "Tab",    "Space",  "Up",     "Down",   "Left",         "Right",
            "Home",  "End",    "PgUp",      "PgDn",   "Ins",    "Del",    "F1",     "F5",           "F10",
            "F12",   "Shift",  "Ctrl-A",    "Ctrl-C", "Ctrl-P", "Ctrl-L", "Ctrl-Z", "Ctrl-Y",       "Ctrl-Shift-Z",
        };
        if (chance(2)) {
            s_ << "key " << pick(named) << "\n";
            return;
        }
        const std::string commandLetters = "LSADCKPlsadckp";
        char c;
        do c = static_cast<char>(between(33, 126));
        while (commandLetters.find(c) != std::string::npos);
        s_ << "type " << c << "\n";
    }

    void freeEvent() {
        auto [x, y] = offPanel();
        switch (between(0, 5)) {
        case 0: s_ << "move " << x << " " << y << "\n"; break;
        case 1:
        case 2: s_ << "click " << button() << " " << x << " " << y << "\n"; break;
        case 3: {
            // A stroke: down, a few moves, up.
            const char* b = button();
            s_ << "move " << x << " " << y << "\ndown " << b << "\n";
            for (int i = between(1, 5); i > 0; --i) {
                auto [mx, my] = offPanel();
                s_ << "wait " << between(1, 30) << "\nmove " << mx << " " << my << "\n";
            }
            s_ << "wait " << between(1, 30) << "\nup " << b << "\n";
            break;
        }
        default:
            s_ << "move " << x << " " << y << "\n";
            freeKey();
            break;
        }
        wait();
    }

    // The command by its key, or by a click on its button.
    void start(char key, int column, int row) {
        if (chance(2)) {
            char k = chance(2) ? key : static_cast<char>(key - 'A' + 'a');
            s_ << "key " << k << "\n";
        } else {
            s_ << "click " << button() << " " << 61 + 116 * column + 58 << " " << 314 + 18 * row + 9 << "\n";
        }
        s_ << "wait " << between(1, 80) << "\n";
    }

    // What the user answers in the name or delay field.
    void answer(const std::string& text) {
        switch (between(0, 4)) {
        case 0: s_ << "key Esc\n"; break;
        case 1: s_ << "key Enter\n"; break;
        case 2: s_ << "type " << text << "\nkey Esc\n"; break;
        default: s_ << "type " << text << "\nkey Enter\n"; break;
        }
        s_ << "wait " << between(1, 100) << "\n";
    }

    // Clips in the folder (valid, damaged, empty of frames), names that are
    // not there and names a user should not type. None holds a command
    // letter: a text typed while a message box is up closes it with its
    // first key, and the rest would run those commands.
    std::string name() {
        static const char* const names[] = {"tiny",     "TINY",  "hewn", "nub",  "mix",  "huge",     "zero",
                                            "mine",     "x",     "none", "12345678", "0123456789", "x.y",
                                            "..",       ".",     "#1",   "no/where", "tiny.xyz", " tiny", "tiny."};
        return pick(names);
    }

    void command() {
        switch (between(0, 6)) {
        case 0:
            start('L', 0, 0);
            answer(name());
            break;
        case 1:
            start('S', 0, 1);
            answer(chance(2) ? "mine" : name());
            break;
        case 2:
            start('K', 2, 1);
            answer(name());
            break;
        case 3: {
            static const char* const delays[] = {"1", "5", "50", "100", "0", "-3", "xyz", "2.5", "9e99", "1e-9", "+8"};
            start('D', 1, 1);
            answer(pick(delays));
            break;
        }
        case 4:
            // Playback looks for a key or the right button after each frame
            // (so the button is held for longer than a frame of at most 9999
            // steps of 1 ms) and stops at the end of that clip.
            start('A', 1, 0);
            s_ << "wait " << (chance(4) ? between(1000, 30000) : between(1, 500)) << "\nmove 630 345\n";
            if (chance(2))
                s_ << "key Space\n";
            else
                s_ << "down right\nwait 10100\nup right\n";
            s_ << "wait 100000\n";
            break;
        case 5: {
            // Copy Frame waits a second, then takes the next click anywhere;
            // a click on the panel would run that command too.
            start('C', 2, 0);
            auto [x, y] = offPanel();
            s_ << "wait 1000\nclick " << button() << " " << x << " " << y << "\n";
            break;
        }
        default:
            // Pick Up by key stays on through its picks until E; by its
            // button it takes one pick.
            bool byKey = chance(2);
            if (byKey)
                s_ << "key P\nwait " << between(1, 50) << "\n";
            else
                start('P', 3, 0);
            for (int i = byKey ? between(0, 3) : 1; i > 0; --i) {
                auto [x, y] = offPanel();
                s_ << "click " << button() << " " << x << " " << y << "\nwait " << between(1, 50) << "\n";
            }
            if (byKey) s_ << "key E\n";
            break;
        }
        // A message box may be up: a key closes it, and where there is none
        // the key is a click on nothing. Keys typed beyond a field's end
        // ring a bell each, so the field may take a while to close.
        s_ << "move 630 345\nwait 20\nkey Esc\nwait 3000\n";
    }

    void expectHome() {
        s_ << "expect running\nexpect var visiblePage 0\nexpect var activePage 0\nexpect var pointerLevel 0\n";
    }

    std::mt19937 rng_;
    std::ostringstream s_;
};

std::string sessionScript(unsigned seed, int steps) { return Session(seed).script(steps); }

long fromEnvironment(const char* name, long otherwise) {
    const char* value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 10) : otherwise;
}

// The lines of the script around the line the runner named.
std::string around(const std::string& script, const std::string& errors) {
    int line = std::atoi(errors.c_str() + (errors.rfind("line ", 0) == 0 ? 5 : 0));
    std::istringstream in(script);
    std::string text, out;
    for (int n = 1; std::getline(in, text); ++n)
        if (n >= line - 12 && n <= line) out += std::to_string(n) + ": " + text + "\n";
    return out;
}

TEST(EditorUnderRandomUse, KeepsRunningAndComesBackHomeAfterEveryStep) {
    const unsigned firstSeed = static_cast<unsigned>(fromEnvironment("FLIM_SOAK_SEED", 1));
    const long events = fromEnvironment("FLIM_SOAK_EVENTS", 2 * kStepsPerSession);
    long run = 0;
    for (unsigned seed = firstSeed; run < events; ++seed) {
        int steps = static_cast<int>(std::min<long>(kStepsPerSession, events - run));
        run += steps;
        test::WorkDir dir;
        dir.addLogo();
        test::writeFile("tiny.CLI", validClip());
        for (auto [fixture, name] : {std::pair{"cut", "hewn"}, {"stub", "nub"}, {"garbage", "mix"}, {"toolong", "huge"},
                                     {"zerolen", "zero"}})
            test::writeFile(std::string(name) + ".CLI",
                            test::readFile(std::string(test::kFixtures) + "/" + fixture + ".CLI"));
        std::string script = sessionScript(seed, steps);
        std::ostringstream out, err;
        ReplayOutcome outcome = replay(script, ReplayOptions{}, out, err);
        if (outcome.exitCode != 0 || outcome.ended) {
            ADD_FAILURE() << "seed " << seed << " (replay with scripts/soak.sh " << seed << " " << steps
                          << "): " << out.str() << err.str().substr(0, 600) << "the steps before:\n"
                          << around(script, err.str());
        }
    }
    std::cout << "soak: " << run << " steps from seed " << firstSeed << "\n";
}

}  // namespace
}  // namespace flim
