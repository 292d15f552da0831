// Fuzz target: the replay runner's script parser. Any text is either a
// script or a ScriptError naming its line; the parsed lines are in the
// order of the file and of time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/flimmerk.h"
#include "hosts/script/script_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> names = flim::sharedVariableNames();
    std::string source(reinterpret_cast<const char*>(data), size);
    try {
        flim::Script script = flim::parseScript(source, names);
        int line = 0;
        double at = 0;
        for (const flim::ScriptLine& l : script.lines) {
            if (l.number < line || l.at < at || l.at > script.endMs) std::abort();
            line = l.number;
            at = l.at;
        }
    } catch (const flim::ScriptError& e) {
        if (std::string(e.what()).rfind("line ", 0) != 0) std::abort();
    }
    return 0;
}
