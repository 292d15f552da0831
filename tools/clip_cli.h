// flimmerk-clip's command line as plain data: the subcommand, its inputs and
// options (which mean the same wherever they stand), or why the line is
// not usable, and the help texts. Pure; called by the converter's main.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace flim {

enum class Subcommand { Info, Gif, Sheet, Frames, Import };
enum class SheetData { JsonHash, JsonArray };

struct ClipOptions {
    Subcommand subcommand = Subcommand::Info;
    std::vector<std::string> inputs;
    std::string output, data;
    int delayMs = 100, scale = 1, loop = 0, columns = 0;  // columns 0: not given
    bool json = false, nearest = false;
    SheetData format = SheetData::JsonHash;
};

enum class CommandKind { Run, Help, Version, Usage };

struct ClipCommand {
    CommandKind kind = CommandKind::Usage;
    ClipOptions options;
    std::optional<Subcommand> helpFor;  // Help: the subcommand it is about, if any
    std::string error;                  // Usage: what is wrong
};

ClipCommand parseClipCommand(const std::vector<std::string>& args);

const char* subcommandName(Subcommand s);
std::string helpText(std::optional<Subcommand> about);
extern const char* const kClipVersion;

}  // namespace flim
