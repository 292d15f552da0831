/*
 * Plays a script against the editor on a scripted host and turns the result into an exit code.
 * replayMain reads the options and the script file and passes the text to replay, which parses it,
 * builds the host, machine and editor on top of one another, and runs the program until it ends or
 * MachineStopped is thrown. Failed expectations are counted in the host and read once the run is
 * over.
 */
#include "tools/replay/replay.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include "editor/flimmerk.h"
#include "hosts/script/script_host.h"
#include "platform/dosfile.h"
#include "platform/errors.h"

namespace flim {

ReplayOutcome replay(const std::string& source, const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    ReplayOutcome outcome;
    Script script;
    try {
        // The variable names are needed here, before an editor exists; their values come later
        // through the function given to attach.
        script = parseScript(source, sharedVariableNames());
    } catch (const ScriptError& e) {
        err << e.what() << "\n";
        outcome.exitCode = 2;
        return outcome;
    }
    // Host, machine and editor are each handed to the next, so this order of declaration also
    // destroys them in reverse, the editor first. The script is moved from and must not be used
    // below.
    ScriptHost host(std::move(script), {options.graphics, options.mouse, options.terminal}, out, err);
    MachineConfig config;
    config.adapterKB = options.adapterKB;
    // Presence decides, not the value: an explicit code of 0 still overrides the one derived from
    // the memory size.
    config.biosCode = options.adapterCode ? *options.adapterCode : biosCodeForKB(options.adapterKB);
    config.mouseDriver = options.mouse;
    Machine pc(host, config);
    Editor editor(pc);
    if (!options.clip.empty()) {
        // As the launcher lends the installed logo to a clip's folder that
        // has none, the runner lends the one of the folder it started in.
        std::error_code ec;
        // Made absolute before the clip's folder is entered, so the path keeps naming the starting
        // folder. If that fails, the run goes on without lending a logo.
        const std::filesystem::path logo = std::filesystem::absolute("flim.GFX", ec);
        if (!ec) dos::lendFile("flim.GFX", logo.string());
        try {
            editor.clipAtStart = enterClipFolder(options.clip);
        } catch (const std::system_error& failure) {
            err << "cannot open the folder of " << options.clip << ": " << failure.code().message() << "\n";
            outcome.exitCode = 2;
            return outcome;
        }
    }
    // Holds the editor by reference, so each call reads the variables as they are at that moment.
    host.attach(pc, [&editor] { return sharedVariables(editor); });
    try {
        int status = runFlimmerk(editor);
        host.finish(status);
        outcome.ended = true;
        outcome.exitStatus = status;
        out << "program ended with status " << status << "\n";
    } catch (const MachineStopped&) {
        out << "program still running\n";
    }
    // The program's own status has no part in this: ending with status 3 and no failed expectation
    // still gives 0.
    outcome.exitCode = host.failedExpectations() > 0 ? 1 : 0;
    return outcome;
}

int replayMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage =
        "usage: flimmerk-replay SCRIPT [--adapter-kb 64|128|192|256] [--adapter-code N] [--no-graphics] [--no-mouse]\n"
        "                       [--no-terminal] [--open CLIP]\n";
    ReplayOptions options;
    std::string scriptPath;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and advances i, so the loop does not see it again.
        // Base 0 accepts hex and octal: "0x100" is 256. A missing, empty or partly numeric value
        // such as "64k" gives nothing.
        auto value = [&]() -> std::optional<long> {
            if (i + 1 >= args.size()) return std::nullopt;
            const std::string& v = args[++i];
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 0);
            if (v.empty() || *end != '\0') return std::nullopt;
            return n;
        };
        if (a == "--adapter-kb") {
            auto kb = value();
            if (!kb || (*kb != 64 && *kb != 128 && *kb != 192 && *kb != 256)) {
                err << "--adapter-kb takes 64, 128, 192 or 256\n" << usage;
                return 2;
            }
            options.adapterKB = static_cast<int>(*kb);
        } else if (a == "--adapter-code") {
            auto code = value();
            if (!code || *code < 0 || *code > 0xFFFF) {
                err << "--adapter-code takes a 16-bit value\n" << usage;
                return 2;
            }
            options.adapterCode = static_cast<int>(*code);
        } else if (a == "--no-graphics") {
            options.graphics = false;
        } else if (a == "--no-mouse") {
            options.mouse = false;
        } else if (a == "--no-terminal") {
            options.terminal = false;
        } else if (a == "--open") {
            // An empty path is refused because replay reads an empty clip as no clip given.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "--open takes a clip's path\n" << usage;
                return 2;
            }
            options.clip = args[++i];
        } else if (a == "--help" || a == "-h") {
            out << usage;
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            err << "unknown option " << a << "\n" << usage;
            return 2;
        } else if (scriptPath.empty()) {
            scriptPath = a;
        } else {
            err << usage;
            return 2;
        }
    }
    if (scriptPath.empty()) {
        err << usage;
        return 2;
    }
    // A folder opens like a file and reads as an empty script, which would
    // run and pass.
    std::error_code ec;
    // With ec this does not throw; a missing path gives false and is caught by the stream test
    // below.
    bool folder = std::filesystem::is_directory(scriptPath, ec);
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in || folder) {
        err << "cannot read " << scriptPath << (folder ? ": it is a folder" : "") << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return replay(text.str(), options, out, err).exitCode;
}

}  // namespace flim
