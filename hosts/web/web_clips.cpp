// The pictures of a clip for the page's downloads (site/export.js): the
// clip file read by the editor's own code, its frames laid out as
// flimmerk-clip lays them out, handed to the page as colour numbers; and
// back, the pictures the page decoded made into a clip file as
// flimmerk-clip import makes it with the options given, checked in its
// words (site/import.js).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/clip.h"
#include "formats/clip_import.h"
#include "formats/clip_pictures.h"

namespace {

// What the page reads: four 32-bit numbers (0 or a refusal, width, height,
// count of pictures), then the pictures' colour numbers one after the other;
// after a refusal, its reason as text instead.
std::vector<uint8_t> result;

void put(int32_t v) {
    uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    result.insert(result.end(), bytes, bytes + 4);
}

// The answer to the page: 0 and the size of the bytes, then the bytes; or 1
// and the size of the refusal, then the refusal as text.
const uint8_t* answer(int status, const std::vector<uint8_t>& bytes) {
    result.clear();
    put(status);
    put(static_cast<int32_t>(bytes.size()));
    result.insert(result.end(), bytes.begin(), bytes.end());
    result.push_back(0);
    return result.data();
}
const uint8_t* refuse(const std::string& why) { return answer(1, std::vector<uint8_t>(why.begin(), why.end())); }

// Text split at a character, the last part whatever follows the last one.
std::vector<std::string> split(std::string_view text, char at) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        size_t end = text.find(at, from);
        parts.emplace_back(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos) return parts;
        from = end + 1;
    }
}

// Import's options as the page gives them: the texts typed for --columns,
// --scale and --transparent ("" for one not given) and 1 for --nearest, with
// tabs between them. "" when flimmerk-clip import takes them, otherwise its
// words for the first it does not, in the order its usage lists them.
std::string importOptionsOf(std::string_view line, flim::ImportOptions& o) {
    using namespace flim;
    std::vector<std::string> fields = split(line, '\t');
    fields.resize(4);
    std::string why;
    if (!fields[0].empty()) why = importNumber(ImportNumber::Columns, fields[0], o.columns);
    if (why.empty() && !fields[1].empty()) {
        why = importNumber(ImportNumber::Scale, fields[1], o.scale);
        o.scaleGiven = true;
    }
    if (why.empty() && !fields[2].empty()) why = importNumber(ImportNumber::Transparent, fields[2], o.transparent);
    o.nearest = fields[3] == "1";
    return why;
}

}  // namespace

// The clip's 8 frames scaled by `scale` (columns 0), or their sheet of that
// many columns (1 to 1000), its spare cells colour `clear` when that is a
// colour (flimmerk-clip sheet --transparent) and 0 otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* flim_clip_pictures(const uint8_t* file, int size, int scale,
                                                                   int columns, int clear) {
    using namespace flim;
    result.clear();
    ClipFile clip = readClipFile(std::span<const uint8_t>(file, static_cast<size_t>(size)));
    if (clip.verdict.refusal != ClipRefusal::None) {
        put(1);
        put(0);
        put(0);
        put(0);
        std::string reason = "Bad file mode: " + std::string(clipRefusalReason(clip.verdict.refusal));
        result.insert(result.end(), reason.begin(), reason.end());
        result.push_back(0);
        return result.data();
    }
    std::vector<IndexedImage> frames;
    for (int j = 0; j < kFramesPerClip; ++j) frames.push_back(frameOf(clip.slot, j));
    std::vector<IndexedImage> pictures = picturesOf({frames}, scale);
    // More columns than frames are one row, as flimmerk-clip sheet lays them.
    if (columns > 0)
        pictures = {sheetOf(pictures, std::min(columns, static_cast<int>(pictures.size())),
                            static_cast<uint8_t>(clear >= 0 && clear < 16 ? clear : 0))};
    put(0);
    put(pictures[0].width);
    put(pictures[0].height);
    put(static_cast<int32_t>(pictures.size()));
    for (const IndexedImage& p : pictures) result.insert(result.end(), p.pixels.begin(), p.pixels.end());
    return result.data();
}

// The clip that files of pictures make, as flimmerk-clip import makes it
// with these options (as importOptionsOf reads them). list has a line for
// each file: its kind ("png", "gif", or "-" when it is neither), how many
// pictures of it follow in pixels (a GIF's frames; 0 when it could not be
// decoded), their width and height, the file's name, and the decoder's
// reason when it could not be decoded, separated by tabs. pixels holds
// every picture's RGBA, one after the other. The answer: 0 and the clip
// file's size, then the file; or 1 and the refusal's size, then the refusal
// as text. Without files, the answer is whether import takes the options:
// 0 and one byte, the largest scale they let a picture have (the page
// decodes no GIF whose screen is beyond it, as import does not), or the
// refusal.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* flim_import_clip(const char* options, const char* list,
                                                                 const uint8_t* pixels) {
    using namespace flim;
    ImportOptions o;
    if (std::string why = importOptionsOf(options, o); !why.empty()) return refuse(why);

    struct File {
        std::string kind, name, reason;
        int count = 0, width = 0, height = 0;
    };
    std::vector<File> files;
    for (const std::string& line : split(list, '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < 6) continue;
        files.push_back({fields[0], fields[4], fields[5], std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()),
                         std::atoi(fields[3].c_str())});
    }
    if (files.empty()) return answer(0, {static_cast<uint8_t>(largestImportScale(o))});
    std::vector<std::string> names;
    std::vector<PictureKind> kinds;
    for (const File& f : files) {
        names.push_back(f.name);
        if (f.kind == "png") {
            kinds.push_back(PictureKind::Png);
        } else if (f.kind == "gif") {
            kinds.push_back(PictureKind::Gif);
        } else {
            std::string why;
            importKindOf(f.name, {}, why);
            return refuse(why);
        }
    }
    if (std::string why = importFilesRefusal(names, kinds, o); !why.empty()) return refuse(why);
    std::vector<RgbaImage> images;
    for (const File& f : files) {
        if (!f.reason.empty())
            return refuse(f.name + (f.kind == "gif" ? ": not a readable GIF: " : ": not a readable PNG: ") + f.reason);
        for (int k = 0; k < f.count; ++k) {
            RgbaImage image{f.width, f.height, {}};
            image.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
            std::memcpy(image.pixels.data(), pixels, image.pixels.size() * 4);
            pixels += image.pixels.size() * 4;
            images.push_back(std::move(image));
        }
    }
    ImportedClip clip = importClip(names, kinds[0], images, o);
    if (!clip.refusal.empty()) return refuse(clip.refusal);
    return answer(0, clip.file);
}
