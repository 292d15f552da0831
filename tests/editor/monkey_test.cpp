// Long random sessions of clicks and keys: nothing but Exit and closing the
// window ends the editor, whatever the user does.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "tests/support/rig.h"
#include "tools/replay.h"

namespace flim {
namespace {

// Everything a user can press except Ctrl-Q.
std::string randomKey(std::mt19937& rng) {
    static const char* named[] = {"Enter", "Esc",  "Backspace", "Tab",  "Space", "Up",  "Down", "Left", "Right",
                                  "Home",  "End",  "PgUp",      "PgDn", "Ins",   "Del", "F1",   "F10",  "F12",
                                  "Shift", "Ctrl-A", "Ctrl-C",  "Ctrl-P", "Ctrl-Z"};
    std::uniform_int_distribution<int> kind(0, 3);
    if (kind(rng) == 0) return named[std::uniform_int_distribution<size_t>(0, std::size(named) - 1)(rng)];
    // '#' would start a comment in the script.
    char c;
    do c = static_cast<char>(std::uniform_int_distribution<int>(33, 126)(rng));
    while (c == '#');
    return std::string(1, c);
}

// A point anywhere but the Exit to DOS button (column 3, row 1 of the panel),
// where any key or click would be Exit itself.
std::pair<int, int> randomPoint(std::mt19937& rng) {
    for (;;) {
        int x = std::uniform_int_distribution<int>(0, 639)(rng), y = std::uniform_int_distribution<int>(0, 349)(rng);
        if (!(x >= 409 && x < 525 && y >= 332)) return {x, y};
    }
}

std::string randomSession(unsigned seed, int events) {
    std::mt19937 rng(seed);
    std::ostringstream s;
    s << "key Shift\nwait 100\n";
    for (int i = 0; i < events; ++i) {
        auto [x, y] = randomPoint(rng);
        s << "move " << x << " " << y << "\n";
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0: s << "click left " << x << " " << y << "\n"; break;
        case 1: s << "click right " << x << " " << y << "\n"; break;
        case 2: s << "key " << randomKey(rng) << "\nkey " << randomKey(rng) << "\n"; break;
        default: s << "key " << randomKey(rng) << "\n"; break;
        }
        s << "wait " << std::uniform_int_distribution<int>(1, 300)(rng) << "\n";
    }
    s << "expect running\n";
    return s.str();
}

TEST(EditorUnderRandomUse, KeepsRunningUntilExit) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::WorkDir dir;
        dir.addLogo();
        std::ostringstream out, err;
        ReplayOutcome outcome = replay(randomSession(seed, 1500), ReplayOptions{}, out, err);
        EXPECT_EQ(outcome.exitCode, 0) << err.str();
        EXPECT_FALSE(outcome.ended) << out.str();
    }
}

}  // namespace
}  // namespace flim
