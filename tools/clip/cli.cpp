/*
 * Turns the words of a command line into one ClipCommand: a usage error, a request for help or the
 * version, or the checked options of a run. One table says which options exist, which take a value
 * and which subcommands accept them. Parsing first learns whether the subcommand is import, then
 * splits options from other words, settles the subcommand, stores each value and finally checks
 * the options against each other. That order matters, as later checks read what earlier steps
 * stored. The help pages are fixed text, kept apart from the table.
 */
#include "tools/clip/cli.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>

#include "formats/clip.h"
#include "formats/clip_import.h"

namespace flim {

const char* const kClipVersion = "1.0.0";

namespace {

// The subcommands that can be typed: findSubcommand searches this list, so one that is missing
// here is reported as unknown even if subcommandName has a word for it.
constexpr std::array kSubcommands = {Subcommand::Info,   Subcommand::Gif,    Subcommand::Webp,     Subcommand::Sheet,
                                     Subcommand::Frames, Subcommand::Import, Subcommand::Thumbnail};

// An option's identity, whatever its spelling: -o and --output are both Output, so giving one of
// each counts as giving the option twice.
enum class Opt {
    Output,
    Delay,
    Scale,
    Loop,
    Columns,
    Data,
    Format,
    Names,
    Padding,
    Border,
    First,
    Count,
    Split,
    Cell,
    Align,
    Json,
    Nearest,
    Transparent,
    Help,
    Version
};

// One row of the option table.
struct OptionSpec {
    Opt opt;
    const char* name;
    // Null when the option has no short form; findOption tests for that before it compares.
    const char* shortName;
    // Whether a value follows. For --first this holds for every subcommand but import, and
    // parseClipCommand makes that exception itself.
    bool takesValue;
    // The subcommands that accept the option. It is empty for --help and --version, which
    // parseClipCommand answers before it looks at this list.
    std::vector<Subcommand> usedBy;
};

// The table is built at the first call and then stays in place unchanged, so the pointers
// findOption returns remain valid for the whole run.
const std::vector<OptionSpec>& optionTable() {
    using S = Subcommand;
    static const std::vector<OptionSpec> table = {
        {Opt::Output, "--output", "-o", true, {S::Gif, S::Webp, S::Sheet, S::Frames, S::Import}},
        {Opt::Delay, "--delay", nullptr, true, {S::Gif, S::Webp, S::Sheet}},
        {Opt::Scale, "--scale", nullptr, true, {S::Gif, S::Webp, S::Sheet, S::Frames, S::Import}},
        {Opt::Loop, "--loop", nullptr, true, {S::Gif, S::Webp}},
        {Opt::Columns, "--columns", nullptr, true, {S::Sheet, S::Import}},
        {Opt::Data, "--data", nullptr, true, {S::Sheet}},
        {Opt::Format, "--format", nullptr, true, {S::Sheet}},
        {Opt::Names, "--names", nullptr, true, {S::Sheet}},
        {Opt::Padding, "--padding", nullptr, true, {S::Sheet}},
        {Opt::Border, "--border", nullptr, true, {S::Sheet}},
        // import's --first takes a frame number; the others' none.
        {Opt::First, "--first", nullptr, false, {S::Gif, S::Webp, S::Sheet, S::Frames, S::Import}},
        {Opt::Count, "--count", nullptr, true, {S::Import}},
        {Opt::Split, "--split", nullptr, false, {S::Import}},
        {Opt::Cell, "--cell", nullptr, true, {S::Import}},
        {Opt::Align, "--align", nullptr, true, {S::Import}},
        {Opt::Json, "--json", nullptr, false, {S::Info}},
        {Opt::Nearest, "--nearest", nullptr, false, {S::Import}},
        {Opt::Transparent, "--transparent", nullptr, true,
         {S::Gif, S::Webp, S::Sheet, S::Frames, S::Import, S::Thumbnail}},
        {Opt::Help, "--help", "-h", false, {}},
        {Opt::Version, "--version", nullptr, false, {}},
    };
    return table;
}

// Matches whole names only: a shortened "--out" is unknown, and so is "--scale=2" until the caller
// has cut off the value. Returns null when nothing matches.
const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& o : optionTable())
        if (name == o.name || (o.shortName && name == o.shortName)) return &o;
    return nullptr;
}

// Compares with subcommandName, so each word is spelled in one place. Case counts: "GIF" is no
// subcommand.
std::optional<Subcommand> findSubcommand(std::string_view name) {
    for (Subcommand s : kSubcommands)
        if (name == subcommandName(s)) return s;
    return std::nullopt;
}

// Sets nothing but the error text; the other members keep their defaults. Inside parseClipCommand
// a lambda of the same name takes over once the subcommand is known and adds which help page fits.
ClipCommand usage(std::string error) {
    ClipCommand c;
    c.error = std::move(error);
    return c;
}

}  // namespace

const char* subcommandName(Subcommand s) {
    switch (s) {
    case Subcommand::Info: return "info";
    case Subcommand::Gif: return "gif";
    case Subcommand::Webp: return "webp";
    case Subcommand::Sheet: return "sheet";
    case Subcommand::Frames: return "frames";
    case Subcommand::Import: return "import";
    case Subcommand::Thumbnail: return "thumbnail";
    }
    // Reached only by a value that none of the cases names. With no default in the switch, a
    // compiler can warn about a subcommand that was forgotten.
    return "";
}

namespace {

// Ignores case on the name's side only, so tail has to be given in lower case: "WALK.CLI" ends
// with ".cli", but a tail of ".CLI" would match no name.
bool endsWith(const std::string& name, std::string_view tail) {
    // Without this the start of the comparison would lie before the beginning of a short name.
    if (name.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), name.end() - static_cast<long>(tail.size()),
                      [](char t, char n) { return std::tolower(static_cast<unsigned char>(n)) == t; });
}

// What a subcommand writes and the ending its output's name must have.
struct Written {
    // In lower case, as endsWith needs it; null when the output's name is not checked.
    const char* ending;
    const char* what;
};
Written writtenBy(Subcommand s) {
    switch (s) {
    case Subcommand::Gif: return {".gif", "an animated GIF"};
    case Subcommand::Webp: return {".webp", "an animated WebP"};
    case Subcommand::Sheet: return {".png", "a PNG sheet"};
    case Subcommand::Frames: return {".png", "PNG frames"};
    case Subcommand::Import: return {".cli", "a clip"};
    // Info has no output name and Thumbnail's is not held to an ending. The null ending returned
    // below makes parseClipCommand pass over the check.
    case Subcommand::Info:
    case Subcommand::Thumbnail: break;
    }
    return {nullptr, nullptr};
}

bool holds(const std::string& text, const char* field) { return text.find(field) != std::string::npos; }

// Turns a place into two directions, across and then down: -1 is left or top, 0 the middle, 1
// right or bottom. "top-right" gives {1, -1}. An unknown word returns false and leaves into as it
// was.
bool alignOf(const std::string& text, Align& into) {
    static const struct {
        const char* name;
        Align align;
    } places[] = {{"centre", {0, 0}},      {"center", {0, 0}},       {"top", {0, -1}},
                  {"bottom", {0, 1}},      {"left", {-1, 0}},        {"right", {1, 0}},
                  {"top-left", {-1, -1}},  {"top-right", {1, -1}},   {"bottom-left", {-1, 1}},
                  {"bottom-right", {1, 1}}};
    // The comma in the return stores the place first and then yields true.
    for (const auto& p : places)
        if (text == p.name) return into = p.align, true;
    return false;
}

// The first {word} of a name pattern that is none of {clip}, {frame} and
// {index}, or "" when there is none: a mistyped field would otherwise stand
// in every name as text.
std::string unknownField(const std::string& pattern) {
    // The search goes on one character after the last opening brace, not after the closing one, so
    // that a field behind a doubled brace is still found: in "{{clip}" the first try is no word,
    // the second is {clip}.
    for (size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', open + 1)) {
        size_t close = pattern.find('}', open);
        // With no closing brace after this one there is none after a later one either.
        if (close == std::string::npos) break;
        std::string field = pattern.substr(open, close - open + 1);
        // Only letters, digits and underscores between the braces make a field. "{}" and "{my
        // walk}" count as ordinary text and are let through.
        bool word = field.size() > 2 && std::all_of(field.begin() + 1, field.end() - 1, [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                    });
        if (word && field != "{clip}" && field != "{frame}" && field != "{index}") return field;
    }
    return "";
}

// The ending a --data file of each form has.
const char* dataEnding(SheetData f) {
    // Both JSON forms share one ending, so a file's name cannot tell them apart. The endings are
    // in lower case because parseClipCommand hands them to endsWith.
    switch (f) {
    case SheetData::JsonHash:
    case SheetData::JsonArray: return ".json";
    case SheetData::Godot: return ".tres";
    case SheetData::Tiled: return ".tsx";
    case SheetData::Libgdx: return ".atlas";
    }
    return "";
}

}  // namespace

// The long names in the table's order. --help and --version never appear, since their lists of
// subcommands are empty.
std::vector<std::string> optionNames(Subcommand s) {
    std::vector<std::string> names;
    for (const OptionSpec& o : optionTable())
        if (std::find(o.usedBy.begin(), o.usedBy.end(), s) != o.usedBy.end()) names.push_back(o.name);
    return names;
}

// Expects the words after the program's name, since the first one that is no option is taken as
// the subcommand. It returns at the first error it meets, except for an error in how an option is
// written, which is held back until the subcommand has been looked up. Only the last return gives
// a command to run.
ClipCommand parseClipCommand(const std::vector<std::string>& args) {
    // An option as it was found: its row in the table and its value, which stays empty for a plain
    // switch.
    struct Given {
        const OptionSpec* spec;
        std::string value;
    };
    // The subcommand first, since import's --first takes a value and the
    // others' does not: the first word that names one and is no option's
    // value (a value of --first before it is passed over).
    bool importing = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is too short to be an option and counts as a word, here and in the second
        // pass.
        if (a == "--" || a.size() < 2 || a[0] != '-') {
            // After "--" the next word decides, whatever it is, and the search ends there. If "--"
            // is the last word, no subcommand follows.
            const std::string& word = a == "--" ? (i + 1 < args.size() ? args[i + 1] : a) : a;
            // This is how a number after an early --first is passed over: in "--first 3 import"
            // the table gives --first no value, so the 3 is looked at, names no subcommand and is
            // skipped.
            if (!findSubcommand(word) && a != "--") continue;
            importing = word == "import";
            break;
        }
        const OptionSpec* spec = findOption(a);
        // Jumps over the value, so that in "-o import gif" the word import is read as a file name.
        // A word such as "--scale=2" is not found in the table and carries its value itself, so
        // nothing is skipped.
        if (spec && spec->takesValue) ++i;
    }
    // The one place that knows about import's --first. The second pass asks this and never the
    // table's flag directly.
    auto takesValue = [importing](const OptionSpec& spec) {
        return spec.takesValue || (importing && spec.opt == Opt::First);
    };
    std::vector<Given> given;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    // The first error in an option waits until the subcommand is known, so
    // that the hint can name its --help.
    std::string early;
    // The second pass sorts each word into given or positional, both in the order typed.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        // Only the first "--" is dropped. After it every word is positional, so a file whose name
        // begins with a dash can be given.
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        // Tells "--data=" with an empty value from "--data" with none, which the empty string
        // alone could not.
        bool inlineValue = false;
        // Only the long form may carry its value after an equals sign: "--scale=2" becomes --scale
        // and 2, while "-o=x" stays whole and is unknown.
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* spec = findOption(name);
        std::string wrong;
        if (!spec) {
            wrong = "unknown option " + name;
        } else if (takesValue(*spec) && !inlineValue) {
            // The next word is taken as the value even if it begins with a dash, which lets "-o -"
            // work and leaves "--delay -5" to the range check of --delay.
            if (i + 1 >= args.size())
                wrong = name + " needs a value";
            else
                value = args[++i];
        } else if (!takesValue(*spec) && inlineValue) {
            wrong = name + " takes no value";
        }
        // A faulty option is not stored, so each entry in given has a row in the table. Only the
        // first message is kept, and reading goes on to find the subcommand.
        if (wrong.empty())
            given.push_back({spec, value});
        else if (early.empty())
            early = wrong;
    }

    std::optional<Subcommand> sub;
    if (!positional.empty()) {
        sub = findSubcommand(positional.front());
        // An option error that came up earlier is reported before the unknown subcommand. The
        // usage called here is still the function above, as there is no subcommand to name.
        if (!sub) return usage(!early.empty() ? early : "unknown subcommand '" + positional.front() + "'");
        // From here on positional holds only the files, or for thumbnail the files and the size.
        positional.erase(positional.begin());
    }
    // Hides the function of the same name for the rest of this one, so that each later error
    // carries the subcommand. It is empty when no subcommand was given.
    auto usage = [&sub](std::string error) {
        ClipCommand c = flim::usage(std::move(error));
        c.helpFor = sub;
        return c;
    };
    // Comes before the help request, so a misspelled option next to --help is reported and not
    // passed over in silence.
    if (!early.empty()) return usage(early);
    auto has = [&](Opt o) {
        return std::any_of(given.begin(), given.end(), [o](const Given& g) { return g.spec->opt == o; });
    };
    // Answered before any check of files or values, so "gif --help" needs no input. Without a
    // subcommand helpFor stays empty, which asks for the general page. Help wins when --version is
    // given too.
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

    // Reads thumbnail's SIZE, from 1 to 1024, which is a plain word and has no entry in given. On
    // failure into keeps its value.
    auto number3 = [](const std::string& text, int& into) {
        std::optional<int> v = wholeNumberIn(text, 1, 1024);
        if (v) into = *v;
        return v.has_value();
    };
    // Options that are not given keep the defaults ClipOptions starts with.
    ClipOptions o;
    o.subcommand = *sub;
    o.inputs = positional;
    // Besides catching repeats, this tells the checks below whether an option was given at all,
    // which its value cannot show when it equals the default.
    std::set<Opt> seen;
    const std::string subName = subcommandName(*sub);
    for (const Given& g : given) {
        const OptionSpec& s = *g.spec;
        // Checked before the value, so an option that does not belong to the subcommand is
        // reported as such even when its value is bad as well.
        if (std::find(s.usedBy.begin(), s.usedBy.end(), *sub) == s.usedBy.end())
            return usage(std::string(s.name) + " does not apply to " + subName);
        // insert reports false when the option is already in the set, so no second value can
        // replace the first.
        if (!seen.insert(s.opt).second) return usage(std::string(s.name) + " given twice");
        // Reads the current option's value. A number outside the range, or a text that is none,
        // leaves into alone and returns false.
        auto number = [&](int low, int high, int& into) {
            std::optional<int> v = wholeNumberIn(g.value, low, high);
            if (v) into = *v;
            return v.has_value();
        };
        switch (s.opt) {
        case Opt::Output: o.output = g.value; break;
        case Opt::Data: o.data = g.value; break;
        case Opt::Delay:
            // GIFs count delays in steps of 10 ms and store them in 16 bits, so the longest is
            // 65535 * 10 = 655350 ms.
            if (!number(0, 655350, o.delayMs))
                return usage("--delay wants milliseconds from 0 to 655350, not '" + g.value + "'");
            break;
        case Opt::Scale:
            // importNumber hands back the reason for a refusal, and an empty text means the value
            // was stored.
            if (std::string why = importNumber(ImportNumber::Scale, g.value, o.scale); !why.empty()) return usage(why);
            // Import finds the scale by itself when none is given, so a typed "--scale 1" has to
            // be told from the default of 1.
            o.scaleGiven = true;
            break;
        case Opt::Loop:
            // The widest range of the subcommands that take --loop. A WebP allows one play fewer,
            // which is checked further down.
            if (!number(0, 65536, o.loop))
                return usage("--loop wants the number of plays from 0 (forever) to 65536, not '" + g.value + "'");
            break;
        case Opt::Columns:
            if (std::string why = importNumber(ImportNumber::Columns, g.value, o.columns); !why.empty())
                return usage(why);
            break;
        case Opt::Format:
            if (g.value == "json-hash")
                o.format = SheetData::JsonHash;
            else if (g.value == "json-array")
                o.format = SheetData::JsonArray;
            else if (g.value == "godot")
                o.format = SheetData::Godot;
            else if (g.value == "tiled")
                o.format = SheetData::Tiled;
            else if (g.value == "libgdx")
                o.format = SheetData::Libgdx;
            else
                return usage("--format is json-array, json-hash, godot, tiled or libgdx, not '" + g.value + "'");
            break;
        case Opt::Names: o.names = g.value; break;
        case Opt::Padding:
            if (!number(0, 64, o.padding))
                return usage("--padding wants pixels from 0 to 64, not '" + g.value + "'");
            break;
        case Opt::Border:
            if (!number(0, 64, o.border)) return usage("--border wants pixels from 0 to 64, not '" + g.value + "'");
            break;
        case Opt::Transparent:
            if (std::string why = importNumber(ImportNumber::Transparent, g.value, o.transparent); !why.empty())
                return usage(why);
            break;
        case Opt::First:
            // For import this is the number of the frame to begin with; for the others it is a
            // switch that drops the linked clips.
            if (*sub != Subcommand::Import) {
                o.firstOnly = true;
            } else if (!number(1, 65535, o.firstFrame)) {
                return usage("--first wants the number of the art's frame the clip begins with, from 1, not '" +
                             g.value + "'");
            }
            break;
        case Opt::Count:
            // The limit is all the frames of the most clips allowed: 64 clips of 8 frames are 512.
            // A count above 8 also needs --split, which may come later on the line and is
            // therefore checked after the loop.
            if (!number(1, static_cast<int>(kMostClips) * kFramesPerClip, o.count))
                return usage("--count wants a number of frames from 1 to " +
                             std::to_string(kMostClips * kFramesPerClip) + ", not '" + g.value + "'");
            break;
        case Opt::Split: o.split = true; break;
        case Opt::Cell: {
            // Splits at the first small x: "32x24" gives 32 and 24. Without an x both numbers stay
            // empty and the value is refused. The limits are the 48x47 frame at the largest scale
            // of 16: 768 and 752.
            const size_t x = g.value.find('x');
            std::optional<int> w = x == std::string::npos ? std::nullopt : wholeNumberIn(g.value.substr(0, x), 1, 768);
            std::optional<int> h = x == std::string::npos ? std::nullopt : wholeNumberIn(g.value.substr(x + 1), 1, 752);
            if (!w || !h)
                return usage("--cell wants a width and height in pixels, as 32x32 (at most 768x752), not '" +
                             g.value + "'");
            o.cellWidth = *w, o.cellHeight = *h;
            break;
        }
        case Opt::Align:
            if (!alignOf(g.value, o.align))
                return usage("--align is centre, top, bottom, left, right, top-left, top-right, bottom-left or "
                             "bottom-right, not '" + g.value + "'");
            break;
        case Opt::Json: o.json = true; break;
        case Opt::Nearest: o.nearest = true; break;
        // Both were answered before the loop. They stand here so that the switch names every
        // option.
        case Opt::Help:
        case Opt::Version: break;
        }
    }
    // These checks compare options with each other, so they wait until all are read and the order
    // on the command line does not matter.
    if (*sub == Subcommand::Import) {
        // "--count 20" alone is refused, since one clip holds 8 frames; with --split it passes.
        if (o.count > kFramesPerClip && !o.split)
            return usage("--count " + std::to_string(o.count) + " is more than a clip's 8 frames; --split writes a clip "
                         "of every 8");
        if (o.split && o.output == kStandardOutput)
            return usage("--split writes a clip of every 8 frames, each a file of its own, and -o - is one output");
        if (seen.count(Opt::Align) && !seen.count(Opt::Cell))
            return usage("--align places a --cell smaller than the frame, and no --cell is given");
    }
    // Without --format, a --data file ending in .tres, .tsx or .atlas is of
    // that engine's form.
    if (!seen.count(Opt::Format))
        for (SheetData f : {SheetData::Godot, SheetData::Tiled, SheetData::Libgdx})
            if (endsWith(o.data, dataEnding(f))) o.format = f;
    // Has to follow the choice by ending, since that may be what made the form Godot.
    if (o.format == SheetData::Godot && o.delayMs == 0)
        return usage("--delay 0 would be Godot's speed 0, which stops the animation; give a delay from 1 ms");
    if (*sub == Subcommand::Thumbnail) {
        // The form file managers call: thumbnail IN OUT SIZE.
        if (o.inputs.size() != 3 || !o.output.empty())
            return usage("thumbnail takes IN.CLI OUT.png SIZE, in that order");
        if (!number3(o.inputs[2], o.size)) return usage("thumbnail wants a SIZE from 1 to 1024 pixels, not '" +
                                                        o.inputs[2] + "'");
        // Moves the output to where the other subcommands have it and leaves the clip as the only
        // input, so the common checks below fit thumbnail too. The name is copied before the list
        // is cut.
        o.output = o.inputs[1];
        o.inputs.resize(1);
    }
    // Stands before the code that shortens the list to one input, which counts on there being one.
    if (o.inputs.empty()) return usage(subName + " needs an input file");
    if (*sub != Subcommand::Info && o.output.empty()) return usage(subName + " needs -o OUTPUT");
    if (*sub == Subcommand::Info && o.inputs.size() > 1) return usage(subName + " takes one clip");
    if ((*sub == Subcommand::Gif || *sub == Subcommand::Sheet || *sub == Subcommand::Frames) &&
        o.inputs.size() > kMostClips)
        return usage(subName + " takes at most " + std::to_string(kMostClips) + " clips, not " +
                     std::to_string(o.inputs.size()));
    // The list is not empty here, so this only ever shortens it. The checks on several clips below
    // then see a single one, which is why --first lets a frames pattern do without {clip}.
    if (o.firstOnly) o.inputs.resize(1);
    // With standard output there is no name to check, and room for a single output only.
    const bool toStandardOutput = o.output == kStandardOutput;
    if (toStandardOutput && (*sub == Subcommand::Frames || *sub == Subcommand::Thumbnail))
        return usage("-o - writes one output to standard output, and " + subName + " writes " +
                     (*sub == Subcommand::Frames ? "one a frame" : "a file that it names"));
    if (toStandardOutput && !o.data.empty())
        return usage("-o - writes one output to standard output, and --data makes a second");
    if (o.data == kStandardOutput) return usage("--data - : only -o writes to standard output");
    if (*sub == Subcommand::Webp && o.loop > 65535)
        return usage("--loop of a WebP wants the number of plays from 0 (forever) to 65535, not '" +
                     std::to_string(o.loop) + "'");
    // Looked at before the test for missing fields, so that "{frme}" is named as the mistake and
    // not answered with a demand for {frame}.
    if (*sub == Subcommand::Frames)
        if (std::string field = unknownField(o.output); !field.empty())
            return usage("-o " + o.output + ": " + field + " is no field; the fields are {clip}, {frame} and {index}");
    // A wrong ending does not stop the parsing: the text travels with the finished command, and
    // the caller decides what to do with it.
    std::string wrongEnding;
    if (Written w = writtenBy(*sub); w.ending && !toStandardOutput) {
        std::string name = o.output;
        if (*sub == Subcommand::Frames)
            for (const char* field : {"{clip}", "{frame}", "{index}"})
                for (size_t at; (at = name.find(field)) != std::string::npos;) name.erase(at, std::strlen(field));
        if (!endsWith(name, w.ending)) {
            // The comparison uses the lower-case ending, but the message shows a clip's as .CLI,
            // the way the rest of the help writes it.
            std::string ending = *sub == Subcommand::Import ? ".CLI" : w.ending;
            wrongEnding = subName + " writes " + w.what + ", and -o " + o.output + " does not end in " + ending;
        }
    }
    if (*sub == Subcommand::Frames) {
        // Without either field all frames would get the same name.
        if (!holds(o.output, "{frame}") && !holds(o.output, "{index}"))
            return usage("frames needs {frame} (1 to 8 in each clip) or {index} (0, 1, ... over all) in the output name");
        // {frame} starts again at 1 in each clip: with two clips "w_{frame}.png" would name
        // w_1.png twice. {index} counts on over all clips, so it is enough by itself.
        if (o.inputs.size() > 1 && !holds(o.output, "{index}") && !holds(o.output, "{clip}"))
            return usage("frames of " + std::to_string(o.inputs.size()) +
                         " clips needs {clip} or {index} in the output name, or --first");
    }
    // Comes after the form is settled, because the ending of --data may have chosen one without
    // names of its own.
    if (seen.count(Opt::Names)) {
        if (std::string field = unknownField(o.names); !field.empty())
            return usage("--names " + o.names + ": " + field + " is no field; the fields are {clip}, {frame} and {index}");
        // With "--data walk.tres" the form is Godot by now, so --names is refused although no
        // --format was typed.
        if (o.format != SheetData::JsonHash && o.format != SheetData::JsonArray)
            return usage(std::string("--names applies to the JSON forms; ") + dataEnding(o.format) +
                         " files name their frames themselves");
        if (!holds(o.names, "{frame}") && !holds(o.names, "{index}"))
            return usage("--names needs {frame} or {index}, so that every frame has a name of its own");
        // The same rule as for the file names of frames, here for the names inside the JSON.
        if (o.inputs.size() > 1 && !holds(o.names, "{index}") && !holds(o.names, "{clip}"))
            return usage("--names for " + std::to_string(o.inputs.size()) +
                         " clips needs {clip} or {index}, so that every frame has a name of its own");
        if (!seen.count(Opt::Data)) return usage("--names applies to --data, which is not given");
    }
    if (seen.count(Opt::Format) && !seen.count(Opt::Data))
        return usage("--format applies to --data, which is not given");

    // Everything has been checked by now, and this is the only place that asks for a run.
    ClipCommand c;
    c.kind = CommandKind::Run;
    c.options = std::move(o);
    c.wrongEnding = std::move(wrongEnding);
    return c;
}

// Gives the general page when about is empty, otherwise the page of that subcommand. The numbers
// are written out in the text while the checks are in parseClipCommand, so a changed limit has to
// be changed in both: SIZE from 1 to 1024 is one of them.
std::string helpText(std::optional<Subcommand> about) {
    if (!about)
        return "usage: flimmerk-clip SUBCOMMAND ... (options may stand anywhere)\n"
               "Turns the editor's clips (.CLI) into GIFs, WebPs and PNGs, and PNG or GIF art into clips.\n"
               "\n"
               "  info       CLIP.CLI [--json]                    the header, the frames, why a file is refused\n"
               "  gif        CLIP.CLI [LINKED.CLI ...] -o OUT.gif  an animated GIF as the editor plays the chain\n"
               "  webp       CLIP.CLI [LINKED.CLI ...] -o OUT.webp  the same as a lossless animated WebP\n"
               "  sheet      CLIP.CLI [LINKED.CLI ...] -o OUT.png  all frames on one PNG, with an engine's data\n"
               "  frames     CLIP.CLI [LINKED.CLI ...] -o 'NAME_{frame}.png'  one PNG a frame\n"
               "  import     IN.png|IN.gif [MORE.png ...] -o OUT.CLI  clips from a sheet, frame PNGs or a GIF\n"
               "  thumbnail  CLIP.CLI OUT.png SIZE                 the first stored frame, at most SIZE pixels\n"
               "\n"
               "flimmerk-clip SUBCOMMAND --help tells more; --version gives the version.\n"
               "Exit status: 0 when every output was written, 1 for a bad input or a failed write, 2 for a\n"
               "usage error. Outputs are replaced only once complete, and never an input; -o - writes to\n"
               "standard output, and a device, a pipe or a socket is written into, never replaced. Each\n"
               "frame's picture is 48x47: an untouched frame's 50x47 block is cut to what the viewer shows.\n";
    switch (*about) {
    case Subcommand::Info:
        return "usage: flimmerk-clip info CLIP.CLI [--json]\n"
               "Prints the memory-image header (signature, segment, offset, length), each frame's block\n"
               "size and the colours it uses; for a file the editor refuses, the reason (exit status 1;\n"
               "standard error then names the file in one line, the reason is in the report only).\n"
               "  --json   the same as one JSON object\n";
    // The 64 clips named here and on the pages below are text, while the check takes its limit
    // from kMostClips.
    case Subcommand::Gif:
        return "usage: flimmerk-clip gif CLIP.CLI [LINKED.CLI ...] -o OUT.gif [--delay MS] [--scale N] [--loop N]\n"
               "                         [--transparent C] [--first]\n"
               "An animated GIF of the clip's 8 frames, then each linked clip's (at most 64 clips), as Play\n"
               "Clip shows them. Its one colour table is the 16 EGA colours in order: a GIF index is a\n"
               "colour number.\n"
               "  -o, --output F  the GIF; - for standard output\n"
               "  --delay MS      time a frame is shown, in milliseconds (default 100); GIFs count in 10 ms\n"
               "                  and browsers show delays below 20 ms as 100 ms\n"
               "  --scale N       every pixel an NxN block, N from 1 to 16 (default 1)\n"
               "  --loop N        the number of plays: 0 forever (default), 1 once, N times\n"
               "  --transparent C colour C (0 to 15) is clear: the GIF's transparent index, and each frame\n"
               "                  is cleared before the next\n"
               "  --first         the first clip only, not the linked ones\n";
    // The upper limit of --loop is named here because it differs from the GIF's: 65535 against
    // 65536.
    case Subcommand::Webp:
        return "usage: flimmerk-clip webp CLIP.CLI [LINKED.CLI ...] -o OUT.webp [--delay MS] [--scale N] [--loop N]\n"
               "                          [--transparent C] [--first]\n"
               "An animated WebP of the clip's 8 frames, then each linked clip's (at most 64 clips), as Play\n"
               "Clip shows them: lossless, every pixel exactly its EGA colour; like frames in a row are\n"
               "one frame shown for their whole time, as libwebp's encoder writes them.\n"
               "  -o, --output F  the WebP; - for standard output\n"
               "  --delay MS      time a frame is shown, in milliseconds (default 100)\n"
               "  --scale N       every pixel an NxN block, N from 1 to 16 (default 1)\n"
               "  --loop N        the number of plays: 0 forever (default), 1 once, N times (to 65535)\n"
               "  --transparent C colour C (0 to 15) is fully transparent\n"
               "  --first         the first clip only, not the linked ones\n";
    // What this page says of a missing --format is done by the loop over the three engine forms in
    // parseClipCommand; a new form with an ending of its own has to be added in both.
    case Subcommand::Sheet:
        return "usage: flimmerk-clip sheet CLIP.CLI [LINKED.CLI ...] -o OUT.png [--columns N] [--scale N]\n"
               "                           [--padding N] [--border N] [--transparent C] [--data FILE]\n"
               "                           [--format json-array|json-hash|godot|tiled|libgdx]\n"
               "                           [--names PATTERN] [--delay MS] [--first]\n"
               "All frames of the clip and each linked clip (at most 64 clips) on one indexed PNG (4 bits,\n"
               "the 16 EGA colours), in one row unless --columns.\n"
               "  -o, --output F  the PNG; - for standard output (without --data)\n"
               "  --columns N     frames in a row of the sheet\n"
               "  --scale N       every pixel an NxN block, N from 1 to 16 (default 1)\n"
               "  --padding N     N pixels of colour 0 (or the clear colour) between cells (default 0)\n"
               "  --border N      N pixels of colour 0 (or the clear colour) around the cells (default 0)\n"
               "  --transparent C colour C (0 to 15) is clear, and so are padding, border and spare cells\n"
               "  --data F        the sheet's data for an engine: frames, their places and durations, a\n"
               "                  tag and an animation a clip\n"
               "  --format        the data's form: json-array (default; Phaser, PixiJS, KAPLAY), json-hash\n"
               "                  (frames by name), godot (SpriteFrames .tres), tiled (tileset .tsx) or\n"
               "                  libgdx (texture atlas .atlas); without it, F's ending chooses among the\n"
               "                  last three\n"
               "  --names P       the JSON's frame names: {clip} the clip's tag, {frame} 1-8 within its\n"
               "                  clip, {index} 0, 1, ... over the sheet (default '{index}', which\n"
               "                  Phaser's createFromAseprite needs)\n"
               "  --delay MS      the duration the data gives each frame (default 100)\n"
               "  --first         the first clip only, not the linked ones\n";
    // The three fields described here are the ones unknownField accepts. A new field must be added
    // there as well, or it would be refused as a typing mistake.
    case Subcommand::Frames:
        return "usage: flimmerk-clip frames CLIP.CLI [LINKED.CLI ...] -o 'NAME_{frame}.png' [--scale N]\n"
               "                            [--transparent C] [--first]\n"
               "One indexed PNG a frame of the clip and each linked clip (at most 64 clips). In the name,\n"
               "{frame} is the frame's number in its clip, 1 to 8 as in the strip, {clip} the clip's name\n"
               "(a second clip of one name gets -2), {index} the count over all, from 0; more than one\n"
               "clip needs {clip} or {index}; any other {word} is refused.\n"
               "  -o, --output F  the name of each PNG, with {frame} or {index}\n"
               "  --scale N       every pixel an NxN block, N from 1 to 16 (default 1)\n"
               "  --transparent C colour C (0 to 15) is clear\n"
               "  --first         the first clip only, not the linked ones\n";
    // --first is listed with a number here and without one on the other pages, matching the
    // exception parseClipCommand makes for import.
    case Subcommand::Import:
        return "usage: flimmerk-clip import IN.png|IN.gif [MORE.png ...] -o OUT.CLI [--columns N] [--scale N]\n"
               "                            [--nearest] [--transparent C] [--first N] [--count N] [--split]\n"
               "                            [--cell WxH] [--align WHERE]\n"
               "A clip of 8 frames of 48x47 from one sheet PNG (a row, or a grid whose cells after the 8th\n"
               "are empty), from 8 frame PNGs in order, or from an 8-frame GIF; the file is the one Save\n"
               "Clip writes from a fresh editor holding those frames. Every pixel must be one of the 16\n"
               "EGA colours, opaque. Art enlarged by a whole number, each NxN block one colour, is found\n"
               "as such. Longer art (a sheet of more cells, any number of frame PNGs, a longer GIF) gives\n"
               "8 of its frames with --first, or a clip of every 8 with --split.\n"
               "  -o, --output F     the clip; - for standard output\n"
               "  --columns N        the sheet is a grid N frames wide (checked against its size)\n"
               "  --scale N          the art is enlarged N times, N from 1 to 16 (found when not given)\n"
               "  --nearest          map every other colour to the nearest EGA colour instead of refusing\n"
               "  --transparent C    fully transparent pixels become colour C (0 to 15)\n"
               "  --first N          the clip begins with the art's frame N (from 1; cells in reading order)\n"
               "  --count N          take N frames (default 8; fewer leave the clip's last frames as a fresh\n"
               "                     clip's; more than 8 with --split)\n"
               "  --split            every 8 frames a clip: OUT.CLI, OUT2.CLI, OUT3.CLI ... (names of up to 8\n"
               "                     letters, as Link Clip takes them); it prints how to link and play them\n"
               "  --cell WxH         the art's frames are WxH pixels (a sheet's cells, each frame PNG, the\n"
               "                     GIF), at most 48x47 times the scale; the rest of the frame is colour 0,\n"
               "                     or C of --transparent\n"
               "  --align WHERE      where a smaller cell stands: centre (default), top, bottom, left, right,\n"
               "                     top-left, top-right, bottom-left, bottom-right\n";
    // No -o is listed, since the output is the second word after the subcommand.
    case Subcommand::Thumbnail:
        return "usage: flimmerk-clip thumbnail CLIP.CLI OUT.png SIZE [--transparent C]\n"
               "A thumbnail for file managers: the clip's first stored frame (frame 1 when none is stored)\n"
               "as an indexed PNG at most SIZE pixels wide and high, SIZE from 1 to 1024: enlarged by the\n"
               "largest whole number that fits, each pixel a sharp block, or sampled for SIZE below 48.\n"
               "  --transparent C colour C (0 to 15) is clear\n";
    }
    return "";
}

}  // namespace flim
