// flimmerk-replay: runs FLIMMERK on the scripted host.
#include <iostream>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return flim::replayMain(args, std::cout, std::cerr);
}
