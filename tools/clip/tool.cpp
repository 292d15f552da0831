/*
 * Runs one command line of the converter from its words to an exit status. clipMain parses the
 * words, answers help, version and usage errors at once, checks the output names, and only then
 * hands the options to the subcommand's run function, whose status it returns. Failures further
 * down are thrown as exceptions and become one line on err and status 1 there; status 2 is for a
 * command line that can't be run. loadClip and runInfo read a clip by the same steps, but where
 * loadClip fails on a refused clip, runInfo goes on to report it.
 */
#include "tools/clip/tool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "formats/blocks.h"
#include "tools/clip/cli.h"
#include "tools/clip/commands.h"
#include "tools/clip/files.h"

namespace flim {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Json = nlohmann::ordered_json;

}  // namespace

// --- clips in -----------------------------------------------------------------------------

namespace {

// A name as a shell takes it: in single quotes when it holds anything
// beyond letters, digits and . _ - / + , : @ %.
std::string shellWord(const std::string& word) {
    // An empty word needs quotes too, or it would vanish from the command. The cast keeps bytes
    // above 127 from reaching isalnum as negative numbers, for which it is undefined.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._-/+,:@%", c);
    });
    if (plain && word[0] != '-') return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the name closes them, adds an
    // escaped one and opens them again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a picture given where a clip is expected is, and the command that
// takes it; "" for anything else, which is then judged as a clip.
std::string pictureInsteadOfClip(const std::string& path, const Bytes& bytes) {
    // Stays null unless the file is a PNG or GIF. The refusal text importKindOf gives is dropped,
    // since a file it doesn't know may well be a clip.
    const char* kind = nullptr;
    std::string unused;
    if (std::optional<PictureKind> k = importKindOf(path, bytes, unused)) kind = *k == PictureKind::Png ? "PNG" : "GIF";
    // A RIFF file has its tag at byte 0, a four-byte size, and its form at byte 8. The length is
    // tested first so that neither comparison reads past the end of a short file.
    const bool webp = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                      std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
    if (!kind && !webp) return {};
    fs::path clipName = fs::path(path).replace_extension(".CLI");
    if (webp)
        return path + ": a WebP picture, not a clip; flimmerk-clip import takes PNG and GIF art, so make a PNG of it "
                      "first (dwebp " + shellWord(path) + " -o " + shellWord(fs::path(path).replace_extension(".png")) +
               "), then flimmerk-clip import that PNG -o " + shellWord(clipName.string());
    return path + ": a " + kind + " picture, not a clip; flimmerk-clip import " + shellWord(path) + " -o " +
           shellWord(clipName.string()) + " makes a clip of it";
}

// The editor's one word for a clip it will not load, and why.
std::string badFileMode(const std::string& path, const ClipFile& clip) {
    return path + ": not a clip the editor loads (it says \"Bad file mode\"): " + clipRefusalDetail(clip);
}

}  // namespace

// Gives kFramesPerClip frames in stored order or throws, so callers may use frames.front()
// unchecked. Pictures are looked for before the bytes are read as a clip, so that a PNG gets the
// command that converts it instead of "Bad file mode".
LoadedClip loadClip(const std::string& path) {
    Bytes bytes = readInput(path);
    if (std::string picture = pictureInsteadOfClip(path, bytes); !picture.empty()) failClip(picture);
    ClipFile clip = readClipFile(bytes);
    if (clip.verdict.refusal != ClipRefusal::None) failClip(badFileMode(path, clip));
    LoadedClip loaded{path, fs::path(path).stem().string(), {}};
    for (int j = 0; j < kFramesPerClip; ++j) loaded.frames.push_back(frameOf(clip.slot, j));
    return loaded;
}

// Keeps the order of the paths, and a path given twice is loaded twice. The first clip that fails
// ends the whole list.
std::vector<LoadedClip> loadClips(const std::vector<std::string>& paths) {
    std::vector<LoadedClip> clips;
    for (const std::string& p : paths) clips.push_back(loadClip(p));
    return clips;
}

namespace {

// --- info ---------------------------------------------------------------------------------

std::vector<int> coloursUsed(const IndexedImage& f) {
    // One flag for each value a byte can have, so even a pixel beyond the 16 colours stays inside
    // the array. Reading the flags in order gives each number once, ascending: pixels 7, 0, 7 give
    // 0, 7.
    bool used[256] = {};
    for (uint8_t c : f.pixels) used[c] = true;
    std::vector<int> colours;
    for (int c = 0; c < 256; ++c)
        if (used[c]) colours.push_back(c);
    return colours;
}

// Pads with zeros to at least the given digits: hex(10, 4) is 000A. The buffer has room for seven
// digits and the terminator.
std::string hex(unsigned v, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

}  // namespace

int runInfo(const ClipOptions& o, std::ostream& out, std::ostream& err) {
    const std::string& path = o.inputs[0];
    Bytes bytes = readInput(path);
    if (std::string picture = pictureInsteadOfClip(path, bytes); !picture.empty()) {
        // No clip header to show: what the file is, and the command for it.
        if (o.json)
            out << Json{{"file", path},     {"bytes", bytes.size()}, {"header", nullptr}, {"frames", Json::array()},
                        {"refused", {{"message", "not a clip"}, {"reason", picture}}}}
                       .dump(2)
                << "\n";
        else
            out << path << ": " << bytes.size() << " bytes\nrefused: " << picture << "\n";
        err << "flimmerk-clip: " << picture << "\n";
        return 1;
    }
    ClipFile clip = readClipFile(bytes);
    // Refusal is a result here, not a failure: the report is still written in full to out before
    // the status becomes 1.
    const bool refused = clip.verdict.refusal != ClipRefusal::None;
    const bool hasHeader = clip.fileBytes >= kMemoryImageHeader;
    // Left empty for a refused clip, whose slot isn't read; both forms of the report then list no
    // frames.
    std::vector<IndexedImage> frames;
    if (!refused)
        for (int j = 0; j < kFramesPerClip; ++j) frames.push_back(frameOf(clip.slot, j));
    const std::string detail = refused ? clipRefusalDetail(clip) : "";

    if (o.json) {
        // Json is the ordered kind, so the keys are printed in the order they are set here. Those
        // without a value are set to null, which lets a reader count on finding them.
        Json j;
        j["file"] = path;
        j["bytes"] = clip.fileBytes;
        if (hasHeader)
            j["header"] = {{"signature", clip.header.signature},
                           {"segment", clip.header.segment},
                           {"offset", clip.header.offset},
                           {"length", clip.header.length}};
        else
            j["header"] = nullptr;
        j["frames"] = Json::array();
        for (size_t k = 0; k < frames.size(); ++k)
            j["frames"].push_back({{"frame", k + 1},
                                   {"width", frames[k].width},
                                   {"height", frames[k].height},
                                   {"bytes", blockBytes(frames[k].width, frames[k].height)},
                                   {"colours", coloursUsed(frames[k])}});
        if (refused) {
            j["refused"] = {{"message", "Bad file mode"}, {"reason", detail}};
            // The verdict counts frames from 0 and the report from 1, so 2 is shown as 3. A
            // negative number names no frame, and the key is left out.
            if (clip.verdict.frame >= 0) j["refused"]["frame"] = clip.verdict.frame + 1;
        } else {
            j["refused"] = nullptr;
        }
        out << j.dump(2) << "\n";
    } else {
        out << path << ": " << clip.fileBytes << " bytes\n";
        if (hasHeader)
            out << "header: signature " << hex(clip.header.signature, 2) << ", segment " << hex(clip.header.segment, 4)
                << ", offset " << hex(clip.header.offset, 4) << ", length " << clip.header.length << "\n";
        for (size_t k = 0; k < frames.size(); ++k) {
            out << "frame " << k + 1 << ": " << frames[k].width << "x" << frames[k].height << ", "
                << blockBytes(frames[k].width, frames[k].height) << " bytes, ";
            std::vector<int> colours = coloursUsed(frames[k]);
            out << (colours.empty() ? "no pixels" : "colours");
            for (int c : colours) out << " " << c;
            out << "\n";
        }
        if (refused) out << "refused: Bad file mode: " << detail << "\n";
    }
    if (refused) {
        err << "flimmerk-clip: " << path
            << ": not a clip the editor loads (it says \"Bad file mode\"); the report on standard output gives the "
               "reason\n";
        return 1;
    }
    return 0;
}

namespace {

// The line after a usage error: the help of the subcommand given, if any.
std::string tryHelp(std::optional<Subcommand> sub) {
    // Without a subcommand this reads "Try 'flimmerk-clip --help'."
    return std::string("Try 'flimmerk-clip ") + (sub ? std::string(subcommandName(*sub)) + " " : "") + "--help'.\n";
}

}  // namespace

int clipMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ClipCommand command = parseClipCommand(args);
    switch (command.kind) {
    case CommandKind::Help: out << helpText(command.helpFor); return 0;
    case CommandKind::Version: out << "flimmerk-clip " << kClipVersion << "\n"; return 0;
    case CommandKind::Usage: err << "flimmerk-clip: " << command.error << "\n" << tryHelp(command.helpFor); return 2;
    case CommandKind::Run: break;
    }
    const ClipOptions& o = command.options;
    // The complaint about the ending counts only if the output doesn't exist yet or is a regular
    // file. Something else already there, such as /dev/null or a pipe, may have any name. When
    // stat fails, st isn't looked at.
    if (!command.wrongEnding.empty()) {
        struct stat st {};
        if (::stat(o.output.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
            err << "flimmerk-clip: " << command.wrongEnding << "\n" << tryHelp(o.subcommand);
            return 2;
        }
    }
    // Tested before any subcommand starts, so neither output has been written when this is
    // refused.
    if (!o.data.empty() && namesOneFile(o.data, o.output)) {
        err << "flimmerk-clip: --data " << o.data << " and -o " << o.output
            << " are the same file; the data and the picture need one each\n"
            << tryHelp(o.subcommand);
        return 2;
    }
    try {
        switch (o.subcommand) {
        case Subcommand::Info: return runInfo(o, out, err);
        case Subcommand::Gif: return runGif(o, out, err);
        case Subcommand::Webp: return runWebp(o, out, err);
        case Subcommand::Sheet: return runSheet(o, out, err);
        case Subcommand::Frames: return runFrames(o, out);
        case Subcommand::Import: return runImport(o, out);
        case Subcommand::Thumbnail: return runThumbnail(o, out);
        }
        // Reached only when the subcommand matches none of the cases, as each of them returns.
        return 2;
    } catch (const ClipFailure& failure) {
        err << "flimmerk-clip: " << failure.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Exceptions from the libraries, such as a failed allocation, end here as a message and
        // status 1 instead of terminating the program.
        err << "flimmerk-clip: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace flim
