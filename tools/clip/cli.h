// flimmerk-clip's command line as plain data: the subcommand, its inputs and
// options (which mean the same wherever they stand), or why the line is
// not usable, and the help texts. Pure; called by the converter's main.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "formats/clip_import.h"

namespace flim {

enum class Subcommand { Info, Gif, Webp, Sheet, Frames, Import, Thumbnail };
// The sheet's --data: the texture-atlas JSON as an object keyed by name or as
// an array, Godot's SpriteFrames (.tres), Tiled's tileset (.tsx), libGDX's
// texture atlas (.atlas).
enum class SheetData { JsonHash, JsonArray, Godot, Tiled, Libgdx };

// The most clips one gif, sheet or frames takes: far more than a chain of
// linked clips, and what bounds the work and memory of one run.
constexpr size_t kMostClips = 64;
// The output name that means standard output.
inline constexpr const char* kStandardOutput = "-";

struct ClipOptions {
    Subcommand subcommand = Subcommand::Info;
    std::vector<std::string> inputs;
    std::string output, data;
    // The JSON's frame names: {clip} (the clip's tag), {frame} (1-8 in its
    // clip), {index} (0-based over the sheet). The default and the array
    // form are what every engine the README lists reads.
    std::string names = "{index}";
    int delayMs = 100, scale = 1, loop = 0, columns = 0;  // columns 0: not given
    bool scaleGiven = false;
    int padding = 0, border = 0;  // sheet: pixels between cells, around them
    // import: the colour fully transparent pixels become; the outputs: the
    // colour written clear, with the padding and border. -1: none.
    int transparent = -1;
    // import: which frames of longer art (see ImportOptions), the cells'
    // size and where a smaller one stands.
    int firstFrame = 0, count = 0;
    bool split = false;
    int cellWidth = 0, cellHeight = 0;
    Align align;
    int size = 0;                 // thumbnail: the largest side in pixels
    bool json = false, nearest = false, firstOnly = false;
    SheetData format = SheetData::JsonArray;
};

enum class CommandKind { Run, Help, Version, Usage };

struct ClipCommand {
    CommandKind kind = CommandKind::Usage;
    ClipOptions options;
    // Help: the subcommand it is about, if any; Usage: the subcommand whose
    // --help the hint names, if one was given.
    std::optional<Subcommand> helpFor;
    std::string error;                  // Usage: what is wrong
    // Run: the output's name lacks the ending of what is written; a usage
    // error when it names a regular file or none yet (a pipe, a socket or a
    // device has a name of its own choosing).
    std::string wrongEnding;
};

ClipCommand parseClipCommand(const std::vector<std::string>& args);

const char* subcommandName(Subcommand s);
// Every option a subcommand takes, by its long name, as its help lists them.
std::vector<std::string> optionNames(Subcommand s);
std::string helpText(std::optional<Subcommand> about);
extern const char* const kClipVersion;

}  // namespace flim
