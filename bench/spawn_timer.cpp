// flim_spawn_timer: the wall time of whole processes, interleaved. Reads
// commands from a file, one a line (words split at spaces; a line
// "NAME: COMMAND" names it), runs each once in every round, the order of
// the round turned by one each time so that no command always follows
// another, and prints each one's median and mean in microseconds. Used by
// bench/clip_vs_convert.sh; the time is that of posix_spawn to waitpid, no
// shell between.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> words;
    std::vector<double> times;  // microseconds
};

bool runOnce(Command& c) {
    std::vector<char*> argv;
    for (auto& w : c.words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1 /* O_WRONLY */, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    c.times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: flim_spawn_timer COMMANDS.txt ROUNDS\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<Command> commands;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        Command c;
        if (size_t colon = line.find(": "); colon != std::string::npos) {
            c.name = line.substr(0, colon);
            line = line.substr(colon + 2);
        }
        std::istringstream words(line);
        for (std::string w; words >> w;) c.words.push_back(w);
        if (c.name.empty()) c.name = line;
        commands.push_back(std::move(c));
    }
    const int rounds = std::stoi(argv[2]);
    for (int warm = 0; warm < 10; ++warm)
        for (Command& c : commands) runOnce(c);
    for (Command& c : commands) c.times.clear();
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < commands.size(); ++k) {
            Command& c = commands[(k + static_cast<size_t>(r)) % commands.size()];
            if (!runOnce(c)) {
                std::cerr << c.name << ": failed\n";
                return 1;
            }
        }
    for (Command& c : commands) {
        std::vector<double> t = c.times;
        std::sort(t.begin(), t.end());
        double mean = 0;
        for (double v : t) mean += v;
        mean /= static_cast<double>(t.size());
        std::printf("%s\t%.0f\t%.0f\n", c.name.c_str(), t[t.size() / 2], mean);
    }
    return 0;
}
