// flimmerk-clip: the clip converter's entry; the work is in tools/clip/tool.
#include <iostream>

#include "tools/clip/tool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return flim::clipMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
