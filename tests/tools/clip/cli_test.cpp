// flimmerk-clip's command line: options mean the same wherever they stand,
// every usage error is status 2 with nothing run, help and version.
#include "tools/clip/cli.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tools/clip/tool.h"

namespace flim {
namespace {

using Args = std::vector<std::string>;

// This test calls parseClipCommand alone, so no file has to exist. Each row in the table puts the
// same words in another order, and also swaps spellings: "--scale 3" against "--scale=3", "-o"
// against "--output", and a "--" that ends the options. Options may stand before, between or after
// the inputs, but the inputs keep their order among themselves, since they are compared as a list.
TEST(ClipCommandLine, OptionsMeanTheSameWhereverTheyStand) {
    const Args orders[] = {
        {"gif", "a.CLI", "b.CLI", "-o", "out.gif", "--delay", "40", "--scale", "3", "--loop", "2"},
        {"--loop", "2", "gif", "--scale=3", "a.CLI", "-o", "out.gif", "b.CLI", "--delay", "40"},
        {"-o", "out.gif", "--delay=40", "--scale", "3", "--loop=2", "gif", "a.CLI", "b.CLI"},
        {"gif", "--output", "out.gif", "--scale", "3", "--loop", "2", "--delay", "40", "--", "a.CLI", "b.CLI"},
    };
    for (const Args& args : orders) {
        ClipCommand c = parseClipCommand(args);
        // ASSERT stops here when the parse failed, because the options say something only for
        // CommandKind::Run. The parser's own message is printed with the failure.
        ASSERT_EQ(c.kind, CommandKind::Run) << c.error;
        EXPECT_EQ(c.options.subcommand, Subcommand::Gif);
        EXPECT_EQ(c.options.inputs, (Args{"a.CLI", "b.CLI"}));
        EXPECT_EQ(c.options.output, "out.gif");
        EXPECT_EQ(c.options.delayMs, 40);
        EXPECT_EQ(c.options.scale, 3);
        EXPECT_EQ(c.options.loop, 2);
    }
    // Here --format comes before the subcommand it belongs to and before the --data it depends on.
    // Whether an option applies can therefore be judged only once the whole line has been read.
    // Judging it on sight would refuse this valid line.
    ClipCommand sheet =
        parseClipCommand({"--format", "json-array", "sheet", "x.CLI", "--data", "x.json", "-o", "x.png"});
    ASSERT_EQ(sheet.kind, CommandKind::Run) << sheet.error;
    EXPECT_EQ(sheet.options.format, SheetData::JsonArray);
    EXPECT_EQ(sheet.options.data, "x.json");
    // import's --first takes a frame number wherever it stands; the
    // others' takes none.
    for (const Args& args : {Args{"import", "--first", "9", "a.gif", "-o", "a.CLI"},
                             Args{"--first", "9", "import", "a.gif", "-o", "a.CLI"},
                             Args{"-o", "a.CLI", "--first=9", "import", "a.gif"}}) {
        // The second row is the hard one: when --first is met, "import" has not been seen yet. The
        // parser has to know the subcommand before it decides whether 9 is the value of --first or
        // a word of its own.
        ClipCommand c = parseClipCommand(args);
        ASSERT_EQ(c.kind, CommandKind::Run) << c.error;
        EXPECT_EQ(c.options.subcommand, Subcommand::Import);
        EXPECT_EQ(c.options.firstFrame, 9);
        EXPECT_EQ(c.options.inputs, Args{"a.gif"});
    }
    // The opposite case to the rows above: --first stands directly before "gif" and must leave
    // that word alone, so that it is still read as the subcommand and not as a frame number.
    ClipCommand gifFirst = parseClipCommand({"--first", "gif", "a.CLI", "b.CLI", "-o", "a.gif"});
    ASSERT_EQ(gifFirst.kind, CommandKind::Run) << gifFirst.error;
    EXPECT_TRUE(gifFirst.options.firstOnly);
    // Two clips were given, but --first keeps the first one and drops b.CLI from the inputs while
    // parsing.
    EXPECT_EQ(gifFirst.options.inputs, Args{"a.CLI"});
    // After "--" a word that begins with a dash is an input. Without it, -odd.CLI would be read as
    // an option.
    ClipCommand dashName = parseClipCommand({"info", "--", "-odd.CLI"});
    ASSERT_EQ(dashName.kind, CommandKind::Run);
    EXPECT_EQ(dashName.options.inputs, Args{"-odd.CLI"});
}

// None of the files named in these rows is created here, and a missing input is status 1 rather
// than 2. Status 2 therefore also shows that the command line was refused before an input was
// opened. Several rows sit just past a limit: --scale 0 and 17, --loop 65537 for a GIF but 65536
// for a WebP, --transparent 16, and 65 clips where 64 are taken.
TEST(ClipCommandLine, UsageErrorsAreStatus2AndSayWhat) {
    // The text in says is searched for anywhere in standard error, so a row needs to quote just
    // the part that tells its error from the others. The first row has no arguments at all.
    struct Case {
        Args args;
        const char* says;
    } cases[] = {
        {{}, "no subcommand"},
        {{"convert", "a.CLI"}, "unknown subcommand 'convert'"},
        {{"gif", "a.CLI"}, "needs -o"},
        {{"gif", "-o", "a.gif"}, "needs an input"},
        {{"gif", "a.CLI", "-o"}, "-o needs a value"},
        {{"gif", "a.CLI", "-o", "a.gif", "--fast"}, "unknown option --fast"},
        {{"gif", "a.CLI", "-o", "a.gif", "--json"}, "--json does not apply to gif"},
        {{"info", "a.CLI", "--nearest"}, "--nearest does not apply to info"},
        {{"gif", "a.CLI", "-o", "a.gif", "--scale", "0"}, "--scale wants"},
        {{"gif", "a.CLI", "-o", "a.gif", "--scale", "17"}, "--scale wants"},
        {{"gif", "a.CLI", "-o", "a.gif", "--scale", "2x"}, "--scale wants"},
        {{"gif", "a.CLI", "-o", "a.gif", "--delay", "-1"}, "--delay wants"},
        {{"gif", "a.CLI", "-o", "a.gif", "--loop", "65537"}, "--loop wants"},
        {{"gif", "a.CLI", "-o", "a.gif", "--delay", "10", "--delay", "20"}, "--delay given twice"},
        {{"gif", "a.CLI", "-o", "a.gif", "--json=yes"}, "--json takes no value"},
        {{"sheet", "a.CLI", "-o", "a.png", "--format", "json-array"}, "--format applies to --data"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.json", "--format", "xml"},
         "--format is json-array, json-hash, godot, tiled or libgdx"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.json", "--names", "{Frame}"},
         "--names {Frame}: {Frame} is no field; the fields are {clip}, {frame} and {index}"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.json", "--names", "{index}{idx}"}, "{idx} is no field"},
        {{"frames", "a.CLI", "-o", "a_{Frame}{frame}.png"}, "-o a_{Frame}{frame}.png: {Frame} is no field"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.tres", "--names", "{index}"},
         "--names applies to the JSON forms; .tres files name their frames themselves"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.atlas", "--format", "libgdx", "--names", "{index}"},
         "--names applies to the JSON forms"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.tres", "--delay", "0"}, "--delay 0 would be Godot's speed 0"},
        {{"webp", "a.CLI", "-o", "a.gif"}, "webp writes an animated WebP, and -o a.gif does not end in .webp"},
        {{"webp", "a.CLI", "-o", "a.webp", "--loop", "65536"}, "--loop of a WebP wants"},
        {{"gif", "a.CLI", "-o", "a.gif", "--transparent", "16"}, "--transparent wants a colour number"},
        {{"thumbnail", "a.CLI", "a.png", "64", "--transparent", "x"}, "--transparent wants a colour number"},
        {{"frames", "a.CLI", "-o", "a.png"}, "{frame}"},
        {{"frames", "a.CLI", "b.CLI", "-o", "a{frame}.png"}, "needs {clip} or {index}"},
        {{"info", "a.CLI", "b.CLI"}, "takes one clip"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.png"}, "--data a.png and -o a.png are the same file"},
        {{"sheet", "a.CLI", "--data", "./out/../a.png", "-o", "a.png"}, "are the same file"},
        {{"gif", "a.CLI", "-o", "a.png"}, "gif writes an animated GIF, and -o a.png does not end in .gif"},
        {{"sheet", "a.CLI", "-o", "a.gif"}, "sheet writes a PNG sheet, and -o a.gif does not end in .png"},
        {{"frames", "a.CLI", "-o", "a{frame}.gif"}, "does not end in .png"},
        {{"import", "a.png", "-o", "a.png"}, "import writes a clip, and -o a.png does not end in .CLI"},
        {{"frames", "a.CLI", "-o", "-"}, "-o - writes one output to standard output"},
        {{"sheet", "a.CLI", "-o", "-", "--data", "a.json"}, "--data makes a second"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "-"}, "only -o writes to standard output"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.json", "--names", "{clip}"}, "--names needs {frame} or {index}"},
        {{"sheet", "a.CLI", "b.CLI", "-o", "a.png", "--data", "a.json", "--names", "f{frame}"}, "needs {clip} or {index}"},
        {{"sheet", "a.CLI", "-o", "a.png", "--names", "{index}"}, "--names applies to --data"},
        {{"sheet", "a.CLI", "-o", "a.png", "--padding", "65"}, "--padding wants"},
        {{"import", "a.png", "-o", "a.CLI", "--transparent", "16"}, "--transparent wants a colour number"},
        {{"gif", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "c.CLI", "-o", "a.gif"}, "gif takes at most 64 clips, not 65"},
        {{"thumbnail", "a.CLI", "a.png"}, "thumbnail takes IN.CLI OUT.png SIZE"},
        {{"thumbnail", "a.CLI", "a.png", "0"}, "thumbnail wants a SIZE from 1 to 1024"},
        {{"thumbnail", "a.CLI", "a.png", "64", "-o", "b.png"}, "--output does not apply to thumbnail"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The arguments are joined into one line for SCOPED_TRACE. All the rows fail at the same
        // source lines, so without it a failure would not show which command line caused it.
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        std::ostringstream out, err;
        EXPECT_EQ(clipMain(c.args, out, err), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        // Standard output has to stay empty on a usage error, because with "-o -" a script may be
        // piping it on as the picture or clip itself.
        EXPECT_EQ(out.str(), "");
    }
}

// The second row has its unknown option before the word "sheet", and the hint must still name
// sheet. Finding an error therefore can't end the search for the subcommand. An unknown
// subcommand, or none, falls back to the hint for the tool's general help.
TEST(ClipCommandLine, AfterAUsageErrorTheHintNamesTheHelpOfTheSubcommandGiven) {
    struct Case {
        Args args;
        const char* hint;
    } cases[] = {
        {{"gif", "a.CLI"}, "Try 'flimmerk-clip gif --help'.\n"},
        {{"--fast", "sheet", "a.CLI", "-o", "a.png"}, "Try 'flimmerk-clip sheet --help'.\n"},
        {{"frames", "a.CLI", "-o"}, "Try 'flimmerk-clip frames --help'.\n"},
        {{"sheet", "a.CLI", "-o", "a.png", "--data", "a.png"}, "Try 'flimmerk-clip sheet --help'.\n"},
        {{"thumbnail", "a.CLI", "a.png", "0"}, "Try 'flimmerk-clip thumbnail --help'.\n"},
        {{"convert", "a.CLI"}, "Try 'flimmerk-clip --help'.\n"},
        {{}, "Try 'flimmerk-clip --help'.\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(clipMain(c.args, out, err), 2);
        const std::string said = err.str();
        // This is an "ends with" check: the hint, with its newline, must be the last thing said.
        // The size is compared first and strictly, which does two jobs: it demands some message
        // before the hint, and it keeps the unsigned subtraction from wrapping to a huge position,
        // for which compare would throw.
        EXPECT_TRUE(said.size() > std::strlen(c.hint) && said.compare(said.size() - std::strlen(c.hint), std::string::npos, c.hint) == 0)
            << said;
    }
}

TEST(ClipCommandLine, HelpForTheToolAndEachSubcommandAndTheVersion) {
    for (const char* sub : {"info", "gif", "webp", "sheet", "frames", "import", "thumbnail"}) {
        // The second form puts -h before the subcommand and adds --scale 99, which is out of
        // range. Help must win over that error and still end with status 0.
        for (const Args& args : {Args{sub, "--help"}, Args{"-h", sub, "a.CLI", "--scale", "99"}}) {
            std::ostringstream out, err;
            EXPECT_EQ(clipMain(args, out, err), 0);
            // With a start position of 0, rfind can match only at the beginning of the text, so
            // this means "starts with" and does not search the rest of the help.
            EXPECT_EQ(out.str().rfind(std::string("usage: flimmerk-clip ") + sub + " ", 0), 0u) << out.str();
            // Completion reads the options from here.
            for (Subcommand s : {Subcommand::Info, Subcommand::Gif, Subcommand::Webp, Subcommand::Sheet,
                                 Subcommand::Frames, Subcommand::Import, Subcommand::Thumbnail})
                if (subcommandName(s) == std::string(sub)) {
                    // The list from optionNames is held against the printed help, so an option
                    // added to one and forgotten in the other fails here.
                    for (const std::string& option : optionNames(s))
                        EXPECT_NE(out.str().find(option), std::string::npos) << sub << " --help lacks " << option;
                }
            EXPECT_EQ(err.str(), "");
        }
    }
    // Help and version get streams of their own, since a stream keeps what earlier calls wrote and
    // the version is compared as a whole.
    std::ostringstream out, err, vout, verr;
    EXPECT_EQ(clipMain({"--help"}, out, err), 0);
    // The two spaces before the name and the one after it look for an entry in the list of
    // subcommands, not for a mention inside a sentence.
    for (const char* sub : {"info", "gif", "webp", "sheet", "frames", "import", "thumbnail"})
        EXPECT_NE(out.str().find(std::string("  ") + sub + " "), std::string::npos) << sub;
    EXPECT_EQ(clipMain({"--version"}, vout, verr), 0);
    EXPECT_EQ(vout.str(), std::string("flimmerk-clip ") + kClipVersion + "\n");
}

}  // namespace
}  // namespace flim
