/*
 * Turns the converter's arguments into one ClipCommand and holds its help texts. parseClipCommand
 * works in two passes: the first splits the arguments into options, looked up in a static table,
 * and positional words; the second, once the subcommand is known, checks each option against it
 * and fills ClipOptions. The table says which options take a value and which subcommands accept
 * them, so a new option needs an entry there and a case in the second pass. Problems come back as
 * a Usage command with a message; nothing is printed and no file is looked at here.
 */
#include "tools/clip_cli.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

namespace flim {

const char* const kClipVersion = "1.0.0";

namespace {

// findSubcommand searches this list, so an enumerator left out of it is answered as an unknown
// subcommand even if subcommandName knows it.
constexpr std::array kSubcommands = {Subcommand::Info, Subcommand::Gif, Subcommand::Sheet, Subcommand::Frames,
                                     Subcommand::Import};

enum class Opt { Output, Delay, Scale, Loop, Columns, Data, Format, Json, Nearest, Help, Version };

struct OptionSpec {
    Opt opt;
    // Compared with its dashes, exactly; there is no matching of shortened names.
    const char* name;
    // Null when the option has no short form; findOption tests for that before comparing.
    const char* shortName;
    bool takesValue;
    // Empty for --help and --version, which parseClipCommand answers before it looks at this list.
    std::vector<Subcommand> usedBy;
};

const std::vector<OptionSpec>& optionTable() {
    using S = Subcommand;
    // Built on the first call and kept until the program ends, so the pointers into it that
    // findOption returns stay valid.
    static const std::vector<OptionSpec> table = {
        {Opt::Output, "--output", "-o", true, {S::Gif, S::Sheet, S::Frames, S::Import}},
        {Opt::Delay, "--delay", nullptr, true, {S::Gif, S::Sheet}},
        {Opt::Scale, "--scale", nullptr, true, {S::Gif, S::Sheet, S::Frames}},
        {Opt::Loop, "--loop", nullptr, true, {S::Gif}},
        {Opt::Columns, "--columns", nullptr, true, {S::Sheet, S::Import}},
        {Opt::Data, "--data", nullptr, true, {S::Sheet}},
        {Opt::Format, "--format", nullptr, true, {S::Sheet}},
        {Opt::Json, "--json", nullptr, false, {S::Info}},
        {Opt::Nearest, "--nearest", nullptr, false, {S::Import}},
        {Opt::Help, "--help", "-h", false, {}},
        {Opt::Version, "--version", nullptr, false, {}},
    };
    return table;
}

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& o : optionTable())
        if (name == o.name || (o.shortName && name == o.shortName)) return &o;
    return nullptr;
}

std::optional<Subcommand> findSubcommand(std::string_view name) {
    for (Subcommand s : kSubcommands)
        if (name == subcommandName(s)) return s;
    return std::nullopt;
}

// The whole text must be the number and lie in low..high, both included. With 0 to 655350, "100"
// gives 100, while "100ms" stops at the m, "-5" is below low and "99999999999" overflows int, so
// these three give nullopt.
std::optional<int> wholeNumber(const std::string& text, int low, int high) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '+' || v < low || v > high)
        return std::nullopt;
    return v;
}

// The kind needs no setting, because a ClipCommand starts out as Usage.
ClipCommand usage(std::string error) {
    ClipCommand c;
    c.error = std::move(error);
    return c;
}

}  // namespace

// These words are both what the user types, through findSubcommand, and what the error messages
// print.
const char* subcommandName(Subcommand s) {
    switch (s) {
    case Subcommand::Info: return "info";
    case Subcommand::Gif: return "gif";
    case Subcommand::Sheet: return "sheet";
    case Subcommand::Frames: return "frames";
    case Subcommand::Import: return "import";
    }
    return "";
}

ClipCommand parseClipCommand(const std::vector<std::string>& args) {
    // An option as found in the first pass. Its value is kept as text, because whether the option
    // applies is not known until the subcommand is, and that may come later on the line.
    struct Given {
        const OptionSpec* spec;
        std::string value;
    };
    std::vector<Given> given;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and counts as positional, as does an empty
        // argument.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        // After "--" even words with a leading dash are positional, so an input named "-a.CLI" can
        // be given. Options must then stand before it.
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        // Only long options are split, at the first '='. "--output=a=b.gif" gives "--output" and
        // "a=b.gif", while "-o=b.gif" stays whole and is reported as an unknown option.
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* spec = findOption(name);
        if (!spec) return usage("unknown option " + name);
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= args.size()) return usage(name + " needs a value");
            // The next argument is the value whatever it looks like, so "-o -" works and "-o
            // --help" names an output instead of asking for help. Advancing i keeps the loop from
            // reading it again.
            value = args[++i];
        } else if (!spec->takesValue && inlineValue) {
            return usage(name + " takes no value");
        }
        given.push_back({spec, value});
    }

    std::optional<Subcommand> sub;
    // The first positional word is the subcommand, wherever it stands; it is removed so that what
    // remains is the inputs in their order.
    if (!positional.empty()) {
        sub = findSubcommand(positional.front());
        if (!sub) return usage("unknown subcommand '" + positional.front() + "'");
        positional.erase(positional.begin());
    }
    auto has = [&](Opt o) {
        return std::any_of(given.begin(), given.end(), [o](const Given& g) { return g.spec->opt == o; });
    };
    // Help comes before the checks of applicability, number ranges and inputs, so "gif --scale 99
    // --help" still shows the help. An unknown option, a missing value or an unknown subcommand
    // has already returned by now.
    if (has(Opt::Help)) {
        ClipCommand c;
        c.kind = CommandKind::Help;
        c.helpFor = sub;
        return c;
    }
    if (has(Opt::Version)) {
        ClipCommand c;
        c.kind = CommandKind::Version;
        return c;
    }
    if (!sub) return usage("no subcommand given");

    ClipOptions o;
    o.subcommand = *sub;
    o.inputs = positional;
    // Keyed by Opt rather than by spelling, so "-o a --output b" counts as given twice. It also
    // remembers that --format was given, which o.format cannot show when the value equals the
    // default.
    std::set<Opt> seen;
    const std::string subName = subcommandName(*sub);
    for (const Given& g : given) {
        const OptionSpec& s = *g.spec;
        if (std::find(s.usedBy.begin(), s.usedBy.end(), *sub) == s.usedBy.end())
            return usage(std::string(s.name) + " does not apply to " + subName);
        if (!seen.insert(s.opt).second) return usage(std::string(s.name) + " given twice");
        // Writes the target only when the value is accepted; otherwise the caller returns a usage
        // error.
        auto number = [&](int low, int high, int& into) {
            std::optional<int> v = wholeNumber(g.value, low, high);
            if (v) into = *v;
            return v.has_value();
        };
        switch (s.opt) {
        case Opt::Output: o.output = g.value; break;
        case Opt::Data: o.data = g.value; break;
        case Opt::Delay:
            // 655350 ms is 65535 hundredths of a second, the most that a GIF's 16-bit delay field
            // holds.
            if (!number(0, 655350, o.delayMs))
                return usage("--delay wants milliseconds from 0 to 655350, not '" + g.value + "'");
            break;
        case Opt::Scale:
            if (!number(1, 16, o.scale))
                return usage("--scale wants a whole number from 1 to 16, not '" + g.value + "'");
            break;
        case Opt::Loop:
            // encodeGif stores the plays after the first in two bytes, and 65536 plays leave
            // 65535, the most that fits.
            if (!number(0, 65536, o.loop))
                return usage("--loop wants the number of plays from 0 (forever) to 65536, not '" + g.value + "'");
            break;
        case Opt::Columns:
            // The range starts at 1 because 0 in o.columns means the option was not given.
            if (!number(1, 1000, o.columns))
                return usage("--columns wants a whole number from 1 to 1000, not '" + g.value + "'");
            break;
        case Opt::Format:
            if (g.value == "json-hash")
                o.format = SheetData::JsonHash;
            else if (g.value == "json-array")
                o.format = SheetData::JsonArray;
            else
                return usage("--format is json-hash or json-array, not '" + g.value + "'");
            break;
        case Opt::Json: o.json = true; break;
        case Opt::Nearest: o.nearest = true; break;
        // Both have returned above, so no such entry reaches this loop; the cases keep the switch
        // complete.
        case Opt::Help:
        case Opt::Version: break;
        }
    }
    if (o.inputs.empty()) return usage(subName + " needs an input file");
    // Tests the text and not whether the option was seen, so "--output=" with nothing after it is
    // refused like a missing one.
    if (*sub != Subcommand::Info && o.output.empty()) return usage(subName + " needs -o OUTPUT");
    // The other subcommands accept several inputs: linked clips for gif and sheet, more pictures
    // for import.
    if ((*sub == Subcommand::Info || *sub == Subcommand::Frames) && o.inputs.size() > 1)
        return usage(subName + " takes one clip");
    // Without the placeholder all eight pictures would get the same name. This also rules out "-o
    // -" for frames.
    if (*sub == Subcommand::Frames && o.output.find("{frame}") == std::string::npos)
        return usage("frames needs {frame} in the output name, for the numbers 1 to 8");
    if (seen.count(Opt::Format) && !seen.count(Opt::Data))
        return usage("--format applies to --data, which is not given");
    ClipCommand c;
    c.kind = CommandKind::Run;
    c.options = std::move(o);
    return c;
}

// The ranges and defaults in these texts are written out by hand, so a change to a limit in
// parseClipCommand or to a default in ClipOptions must be made here too.
std::string helpText(std::optional<Subcommand> about) {
    if (!about)
        return "usage: flimmerk-clip SUBCOMMAND ... (options may stand anywhere)\n"
               "Turns the editor's clips (.CLI) into GIFs and PNGs, and PNG or GIF art into clips.\n"
               "\n"
               "  info    CLIP.CLI [--json]                    the header, the frames, why a file is refused\n"
               "  gif     CLIP.CLI [LINKED.CLI ...] -o OUT.gif  an animated GIF as the editor plays the chain\n"
               "  sheet   CLIP.CLI [LINKED.CLI ...] -o OUT.png  all frames on one PNG, with JSON for atlases\n"
               "  frames  CLIP.CLI -o 'NAME_{frame}.png'        one PNG a frame, numbered 1 to 8\n"
               "  import  IN.png|IN.gif [MORE.png ...] -o OUT.CLI  a clip from a sheet, 8 PNGs or a GIF\n"
               "\n"
               "flimmerk-clip SUBCOMMAND --help tells more; --version gives the version.\n"
               "Exit status: 0 when every output was written, 1 for a bad input or a failed write, 2 for a\n"
               "usage error. Outputs are replaced only once complete, and never an input. Each frame's\n"
               "picture is 48x47: an untouched frame's 50x47 block is cut to what the viewer shows.\n";
    switch (*about) {
    case Subcommand::Info:
        return "usage: flimmerk-clip info CLIP.CLI [--json]\n"
               "Prints the memory-image header (signature, segment, offset, length), each frame's block\n"
               "size and the colours it uses; for a file the editor refuses, the reason (exit status 1;\n"
               "standard error then names the file in one line, the reason is in the report only).\n"
               "  --json   the same as one JSON object\n";
    case Subcommand::Gif:
        return "usage: flimmerk-clip gif CLIP.CLI [LINKED.CLI ...] -o OUT.gif [--delay MS] [--scale N] [--loop N]\n"
               "An animated GIF of the clip's 8 frames, then each linked clip's, as Play Clip shows them.\n"
               "Its one colour table is the 16 EGA colours in order: a GIF index is a colour number.\n"
               "  --delay MS   time a frame is shown, in milliseconds (default 100); GIFs count in 10 ms\n"
               "               and browsers show delays below 20 ms as 100 ms\n"
               "  --scale N    every pixel an NxN block, N from 1 to 16 (default 1)\n"
               "  --loop N     the number of plays: 0 forever (default), 1 once, N times\n";
    case Subcommand::Sheet:
        return "usage: flimmerk-clip sheet CLIP.CLI [LINKED.CLI ...] -o OUT.png [--columns N] [--scale N]\n"
               "                           [--data OUT.json] [--format json-hash|json-array] [--delay MS]\n"
               "All frames on one indexed PNG (4 bits, the 16 EGA colours), in one row unless --columns.\n"
               "  --columns N  frames in a row of the sheet\n"
               "  --scale N    every pixel an NxN block, N from 1 to 16 (default 1)\n"
               "  --data F     the texture-atlas JSON: frames, their places and durations, a tag a clip\n"
               "  --format     json-hash (default: frames by name) or json-array\n"
               "  --delay MS   the duration the JSON gives each frame (default 100)\n";
    case Subcommand::Frames:
        return "usage: flimmerk-clip frames CLIP.CLI -o 'NAME_{frame}.png' [--scale N]\n"
               "One indexed PNG a frame; {frame} becomes the frame's number, 1 to 8 as in the strip.\n"
               "  --scale N    every pixel an NxN block, N from 1 to 16 (default 1)\n";
    case Subcommand::Import:
        return "usage: flimmerk-clip import IN.png|IN.gif [MORE.png ...] -o OUT.CLI [--columns N] [--nearest]\n"
               "A clip of 8 frames of 48x47 from one sheet PNG (a row, or a grid), from 8 frame PNGs in\n"
               "order, or from an 8-frame GIF; the file is the one Save Clip writes from a fresh editor\n"
               "holding those frames. Every pixel must be one of the 16 EGA colours, opaque.\n"
               "  --columns N  the sheet is a grid N frames wide (checked against its size)\n"
               "  --nearest    map every other colour to the nearest EGA colour instead of refusing\n";
    }
    return "";
}

}  // namespace flim
