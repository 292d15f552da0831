// Art back to clips: one sheet PNG, frame PNGs or a GIF, at the clip's
// 48x47 a frame (or cells of another size placed in it), or a whole
// multiple of it, every pixel one of the 16 colours (or mapped to one),
// written as the file Save Clip makes; longer art as 8 frames picked from
// it, or as a clip of every 8 frames named for Link Clip. The files are
// read and decoded here; what they make is formats/clip_import's.
#include <cctype>
#include <filesystem>

#include "formats/clip_import.h"
#include "tools/clip/commands.h"
#include "tools/clip/files.h"
#include "tools/clip/images.h"

namespace flim {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

RgbaImage readPng(const std::string& path, const Bytes& bytes) {
    std::string error;
    std::optional<RgbaImage> image = decodePng(bytes, error);
    if (!image) failClip(path + ": not a readable PNG: " + error);
    return std::move(*image);
}

// The longest name the editor's Load Clip and Link Clip take, before .CLI.
constexpr size_t kEditorName = 8;

// The clips of a split: the first has the name given, each further one the
// same with its number (2, 3, ...) in place of the last letters that make
// room for it, so that every name is one the editor can be given.
std::vector<std::string> splitNames(const std::string& output, size_t clips) {
    const fs::path path(output);
    const std::string stem = path.stem().string(), ending = path.extension().string();
    std::vector<std::string> names = {output};
    for (size_t n = 2; n <= clips; ++n) {
        const std::string number = std::to_string(n);
        const std::string name = stem.substr(0, std::min(stem.size(), kEditorName - number.size())) + number + ending;
        names.push_back((path.parent_path() / name).string());
    }
    return names;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What the user does to play the clips of a split one after another.
void tellTheChain(const ClipOptions& o, const ImportedClips& clips, const std::vector<std::string>& names,
                  std::ostream& out) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
    out << list << ": frames " << clips.firstFrame << " to " << clips.firstFrame + clips.frames - 1 << " of "
        << o.inputs[0] << (o.inputs.size() > 1 ? " ..." : "") << ", 8 a clip";
    if (const int rest = clips.frames % kFramesPerClip)
        out << " (frames " << rest + 1 << " to 8 of " << names.back() << " are as a fresh clip's)";
    out << "\n";
    if (names.size() > 1) {
        // The editor holds a clip and links up to 5 behind it.
        out << "In the editor: Load Clip (L) " << upper(fs::path(names[0]).stem().string()) << ", then";
        const size_t linked = std::min<size_t>(names.size(), 6);
        for (size_t k = 1; k < linked; ++k)
            out << (k > 1 ? "," : "") << " Link Clip (K) " << upper(fs::path(names[k]).stem().string());
        out << "; Play Clip (A) plays them one after another.";
        if (names.size() > 6) out << " It links at most 5 clips behind the one it holds: the rest need another round.";
        out << "\nHere: flimmerk-clip gif " << list << " -o " << fs::path(names[0]).replace_extension(".gif").string()
            << "\n";
    }
}

}  // namespace

int runImport(const ClipOptions& o, std::ostream& out) {
    ImportOptions options;
    options.scale = o.scale;
    options.scaleGiven = o.scaleGiven;
    options.nearest = o.nearest;
    options.transparent = o.transparent;
    options.columns = o.columns;
    options.first = o.firstFrame;
    options.count = o.count;
    options.split = o.split;
    options.cellWidth = o.cellWidth;
    options.cellHeight = o.cellHeight;
    options.align = o.align;
    if (o.split && fs::path(o.output).stem().string().size() > kEditorName)
        failClip(o.output + ": --split names its clips for Link Clip, which takes names of up to 8 letters; " +
                 fs::path(o.output).stem().string() + " has " +
                 std::to_string(fs::path(o.output).stem().string().size()));
    std::vector<Bytes> files;
    std::vector<PictureKind> kinds;
    for (const std::string& p : o.inputs) {
        files.push_back(readInput(p));
        std::string refusal;
        std::optional<PictureKind> kind = importKindOf(p, files.back(), refusal);
        if (!kind) failClip(refusal);
        kinds.push_back(*kind);
    }
    if (std::string refusal = importFilesRefusal(o.inputs, kinds, options); !refusal.empty()) failClip(refusal);

    const PictureKind kind = kinds[0];
    std::vector<RgbaImage> images;
    if (kind == PictureKind::Gif) {
        const int largest = largestImportScale(options);
        std::string error;
        GifLimits limits{o.cellWidth > 0 ? o.cellWidth : kViewerWidth * largest,
                         o.cellHeight > 0 ? o.cellHeight : kViewerHeight * largest, mostImportFrames(options),
                         options.picking() && !(options.split && options.count == 0)};
        std::optional<std::vector<RgbaImage>> frames = decodeGif(files[0], limits, error);
        if (!frames && error == gifTooManyImages(limits) && !options.picking())
            failClip(o.inputs[0] + ": the GIF has more than 8 frames, and a clip holds 8 (--first N takes the 8 from "
                                   "frame N, --split writes a clip of every 8 frames)");
        if (!frames) failClip(o.inputs[0] + ": not a readable GIF: " + error);
        images = std::move(*frames);
    } else {
        for (size_t k = 0; k < files.size(); ++k) images.push_back(readPng(o.inputs[k], files[k]));
    }
    files.clear();
    ImportedClips clips = importClips(o.inputs, kind, images, options);
    if (!clips.refusal.empty()) failClip(clips.refusal);
    const std::vector<std::string> names = splitNames(o.output, clips.files.size());
    std::vector<ClipOutput> outputs;
    for (size_t k = 0; k < clips.files.size(); ++k) outputs.emplace_back(names[k], std::move(clips.files[k]));
    writeOutputs(outputs, o.inputs, out);
    if (o.split) tellTheChain(o, clips, names, out);
    return 0;
}

}  // namespace flim
