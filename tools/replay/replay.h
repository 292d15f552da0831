// The replay runner: FLIMMERK on the scripted host, driven by a script, in
// the current directory. Used by flimmerk-replay and by the tests.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace flim {

struct ReplayOptions {
    int adapterKB = 256;
    std::optional<int> adapterCode;
    bool graphics = true;
    bool mouse = true;
    bool terminal = true;  // the console is a terminal somebody reads
    // A clip given on the command line, as FLIMMERK takes it; the logo of the
    // folder the run started in is lent to the clip's folder.
    std::string clip;
};

struct ReplayOutcome {
    int exitCode = 0;         // 0 all held, 1 an expectation failed, 2 script error
    bool ended = false;       // the program ended before the script did
    int exitStatus = 0;       // its status when it ended
};

// Runs the script text; writes the program's text output and the closing
// line to out, failures to err.
ReplayOutcome replay(const std::string& script, const ReplayOptions& options, std::ostream& out,
                     std::ostream& err);

// flimmerk-replay's command line; returns the process exit status.
int replayMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace flim
