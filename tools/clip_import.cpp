// Art back to a clip: one sheet PNG, 8 frame PNGs or an 8-frame GIF, at
// the clip's 48x47 a frame or a whole multiple of it, every pixel one of
// the 16 colours (or mapped to one), written as the file Save Clip makes.
// The files are read and decoded here; what they make is formats/clip_import's.
#include "formats/clip_import.h"
#include "tools/clip_commands.h"
#include "tools/clip_files.h"
#include "tools/clip_images.h"

namespace flim {

namespace {

using Bytes = std::vector<uint8_t>;

RgbaImage readPng(const std::string& path, const Bytes& bytes) {
    std::string error;
    std::optional<RgbaImage> image = decodePng(bytes, error);
    if (!image) failClip(path + ": not a readable PNG: " + error);
    return std::move(*image);
}

}  // namespace

int runImport(const ClipOptions& o, std::ostream& out) {
    const ImportOptions options{o.scale, o.scaleGiven, o.nearest, o.transparent, o.columns};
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
        GifLimits limits{kViewerWidth * largest, kViewerHeight * largest, kFramesPerClip};
        std::optional<std::vector<RgbaImage>> frames = decodeGif(files[0], limits, error);
        if (!frames) failClip(o.inputs[0] + ": not a readable GIF: " + error);
        images = std::move(*frames);
    } else {
        for (size_t k = 0; k < files.size(); ++k) images.push_back(readPng(o.inputs[k], files[k]));
    }
    ImportedClip clip = importClip(o.inputs, kind, images, options);
    if (!clip.refusal.empty()) failClip(clip.refusal);
    writeOutputs({{o.output, std::move(clip.file)}}, o.inputs, out);
    return 0;
}

}  // namespace flim
