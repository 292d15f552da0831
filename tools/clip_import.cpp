// Art back to a clip: one sheet PNG, 8 frame PNGs or an 8-frame GIF, at
// the clip's 48x47 a frame or a whole multiple of it, every pixel one of
// the 16 colours (or mapped to one), written as the file Save Clip makes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/clip_commands.h"
#include "tools/clip_files.h"
#include "tools/clip_images.h"

namespace flim {

namespace {

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

enum class InputKind { Png, Gif };

InputKind kindOf(const std::string& path, const Bytes& bytes) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(png, png + 8, bytes.begin())) return InputKind::Png;
    if (bytes.size() >= 6 &&
        (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0))
        return InputKind::Gif;
    failClip(path + ": neither a PNG nor a GIF");
}

std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string hexColour(const Rgba& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
    return text;
}

const Rgba& at(const RgbaImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// Whether every scale x scale block of the picture is one colour.
bool wholeBlocks(const RgbaImage& image, int scale) {
    if (scale == 1) return true;
    for (int y = 0; y < image.height; ++y) {
        const int top = y - y % scale;
        for (int x = 0; x < image.width; ++x)
            if (at(image, x, y) != at(image, x - x % scale, top)) return false;
    }
    return true;
}

// Where a frame of the import comes from: a window of a picture, scale
// pixels of it to one of the frame's.
struct FrameSource {
    const RgbaImage* image;
    std::string path;
    int left = 0, top = 0;
    bool inSheet = false;
};

struct Mapping {
    int scale = 1;
    bool nearest = false;
    int transparent = -1;
};

// The location of a frame's pixel in words, made only for a message.
std::string where(const FrameSource& s, int frame, int x, int y, int scale) {
    std::string text = s.path + ": frame " + std::to_string(frame + 1) + ", pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
    if (s.inSheet || scale > 1)
        text += " (" + std::to_string(s.left + x * scale) + ", " + std::to_string(s.top + y * scale) +
                (s.inSheet ? " in the sheet)" : " in the picture)");
    return text;
}

Bytes colourNumbers(const FrameSource& s, int frame, const Mapping& m) {
    Bytes pixels(static_cast<size_t>(kViewerWidth * kViewerHeight));
    // Art holds few colours: the last one looked up usually serves again.
    Rgba last{0, 0, 0, 0};
    int lastNumber = -1;
    for (int y = 0; y < kViewerHeight; ++y)
        for (int x = 0; x < kViewerWidth; ++x) {
            const int px = s.left + x * m.scale, py = s.top + y * m.scale;
            const Rgba& rgba = at(*s.image, px, py);
            if (m.scale > 1)
                for (int dy = 0; dy < m.scale; ++dy)
                    for (int dx = 0; dx < m.scale; ++dx)
                        if (at(*s.image, px + dx, py + dy) != rgba)
                            failClip(where(s, frame, x, y, m.scale) + ": its " + size(m.scale, m.scale) +
                                     " block is not one colour, as --scale " + std::to_string(m.scale) + " needs");
            if (lastNumber < 0 || rgba != last) {
                last = rgba;
                if (rgba[3] == 0 && m.transparent >= 0) {
                    lastNumber = m.transparent;
                } else if (rgba[3] != 255) {
                    failClip(where(s, frame, x, y, m.scale) + ": not opaque (alpha " + std::to_string(rgba[3]) +
                             "); a clip has no transparency (--transparent C makes clear pixels colour C)");
                } else if (std::optional<uint8_t> index = paletteIndexOf(rgba)) {
                    lastNumber = *index;
                } else if (m.nearest) {
                    lastNumber = nearestPaletteIndex(rgba);
                } else {
                    failClip(where(s, frame, x, y, m.scale) + ": colour " + hexColour(rgba) +
                             " is not one of the 16 EGA colours (--nearest maps it to the nearest)");
                }
            }
            pixels[static_cast<size_t>(y * kViewerWidth + x)] = static_cast<uint8_t>(lastNumber);
        }
    return pixels;
}

RgbaImage readPng(const std::string& path, const Bytes& bytes) {
    std::string error;
    std::optional<RgbaImage> image = decodePng(bytes, error);
    if (!image) failClip(path + ": not a readable PNG: " + error);
    return std::move(*image);
}

// The scales to try: the one given, or 1 and then every larger one whose
// blocks are whole.
std::vector<int> scalesToTry(const ClipOptions& o) {
    if (o.scaleGiven) return {o.scale};
    std::vector<int> scales;
    for (int s = 1; s <= 16; ++s) scales.push_back(s);
    return scales;
}

bool isFrameSize(int w, int h, int scale) { return w == kViewerWidth * scale && h == kViewerHeight * scale; }

// The grid of a sheet at a scale: whole cells, 8 or more, no row of spare cells.
struct Grid {
    int columns = 0, rows = 0;
};
std::optional<Grid> gridOf(const RgbaImage& sheet, int scale, int wantedColumns) {
    const int cw = kViewerWidth * scale, ch = kViewerHeight * scale;
    if (sheet.width % cw != 0 || sheet.height % ch != 0) return std::nullopt;
    Grid g{sheet.width / cw, sheet.height / ch};
    if (g.columns * g.rows < kFramesPerClip || g.columns * (g.rows - 1) >= kFramesPerClip) return std::nullopt;
    if (wantedColumns > 0 && g.columns != wantedColumns) return std::nullopt;
    return g;
}

// A sheet's cells past the 8th must be empty: colour 0 or clear.
void checkSpareCells(const RgbaImage& sheet, const std::string& path, Grid g, int scale) {
    const int cw = kViewerWidth * scale, ch = kViewerHeight * scale;
    for (int cell = kFramesPerClip; cell < g.columns * g.rows; ++cell) {
        const int left = cell % g.columns * cw, top = cell / g.columns * ch;
        for (int y = top; y < top + ch; ++y)
            for (int x = left; x < left + cw; ++x) {
                const Rgba& p = at(sheet, x, y);
                if (p[3] == 0 || p == Rgba{0, 0, 0, 255}) continue;
                failClip(path + ": cell " + std::to_string(cell + 1) + " (at " + std::to_string(left) + ", " +
                         std::to_string(top) + " in the sheet) is not empty: pixel (" + std::to_string(x) + ", " +
                         std::to_string(y) + ") is " + (p[3] == 255 ? "colour " + hexColour(p) : "not clear") +
                         "; a clip holds 8 frames, and any further cell must be colour 0");
            }
    }
}

}  // namespace

int runImport(const ClipOptions& o, std::ostream& out) {
    std::vector<Bytes> files;
    std::vector<InputKind> kinds;
    for (const std::string& p : o.inputs) {
        files.push_back(readInput(p));
        kinds.push_back(kindOf(p, files.back()));
    }
    const bool anyGif = std::count(kinds.begin(), kinds.end(), InputKind::Gif) > 0;
    if (anyGif && files.size() > 1) failClip(o.inputs[0] + ": a GIF brings all 8 frames; import takes it alone");
    if (o.columns > 0 && (anyGif || files.size() != 1)) failClip(o.inputs[0] + ": --columns is for a single sheet PNG");
    if (!anyGif && files.size() != 1 && files.size() != kFramesPerClip)
        failClip(o.inputs[0] + ": import takes one sheet PNG or 8 frame PNGs, not " + std::to_string(files.size()) +
                 " files");

    const std::vector<int> scales = scalesToTry(o);
    const int largest = scales.back();
    auto fitting = [&](auto fits) -> std::optional<int> {
        for (int s : scales)
            if (fits(s)) return s;
        return std::nullopt;
    };
    const std::string scaleWords = o.scaleGiven ? " at --scale " + std::to_string(o.scale) : "";

    std::vector<RgbaImage> images;
    std::vector<FrameSource> sources;
    int scale = 1;
    if (anyGif) {
        std::string error;
        GifLimits limits{kViewerWidth * largest, kViewerHeight * largest, kFramesPerClip};
        std::optional<std::vector<RgbaImage>> frames = decodeGif(files[0], limits, error);
        if (!frames) failClip(o.inputs[0] + ": not a readable GIF: " + error);
        images = std::move(*frames);
        if (images.size() != kFramesPerClip)
            failClip(o.inputs[0] + ": the GIF has " + std::to_string(images.size()) + " frames, not 8");
        const int w = images[0].width, h = images[0].height;
        std::optional<int> s = fitting([&](int k) {
            return isFrameSize(w, h, k) &&
                   (o.scaleGiven || std::all_of(images.begin(), images.end(),
                                                [&](const RgbaImage& i) { return wholeBlocks(i, k); }));
        });
        if (!s) failClip(o.inputs[0] + ": the GIF is " + size(w, h) + ", not 48x47" + scaleWords);
        scale = *s;
        for (const RgbaImage& image : images) sources.push_back({&image, o.inputs[0]});
    } else if (files.size() == 1) {
        images.push_back(readPng(o.inputs[0], files[0]));
        const RgbaImage& sheet = images[0];
        std::optional<int> s = fitting([&](int k) {
            return gridOf(sheet, k, o.columns) && (o.scaleGiven || wholeBlocks(sheet, k));
        });
        if (!s) {
            std::string wanted = o.columns > 0 ? size(kViewerWidth * o.columns,
                                                      kViewerHeight * ((kFramesPerClip + o.columns - 1) / o.columns)) +
                                                     " for --columns " + std::to_string(o.columns)
                                               : "384x47 in a row, or a grid of whole 48x47 cells";
            failClip(o.inputs[0] + ": the sheet is " + size(sheet.width, sheet.height) + "; 8 frames of 48x47 make " +
                     wanted + (o.scaleGiven ? ", times " + std::to_string(o.scale) : std::string()));
        }
        scale = *s;
        Grid g = *gridOf(sheet, scale, o.columns);
        checkSpareCells(sheet, o.inputs[0], g, scale);
        for (int j = 0; j < kFramesPerClip; ++j)
            sources.push_back({&sheet, o.inputs[0], j % g.columns * kViewerWidth * scale,
                               j / g.columns * kViewerHeight * scale, true});
    } else {
        for (size_t k = 0; k < files.size(); ++k) images.push_back(readPng(o.inputs[k], files[k]));
        std::optional<int> s = fitting([&](int k) {
            return std::all_of(images.begin(), images.end(), [&](const RgbaImage& i) {
                return isFrameSize(i.width, i.height, k) && (o.scaleGiven || wholeBlocks(i, k));
            });
        });
        if (!s)
            for (size_t k = 0; k < files.size(); ++k)
                if (!isFrameSize(images[k].width, images[k].height, o.scale) || k + 1 == files.size())
                    failClip(o.inputs[k] + ": the frame is " + size(images[k].width, images[k].height) +
                             ", not 48x47" + scaleWords + (o.scaleGiven ? "" : " (or a whole multiple of it, as the others)"));
        scale = *s;
        for (size_t k = 0; k < files.size(); ++k) sources.push_back({&images[k], o.inputs[k]});
    }
    const Mapping mapping{scale, o.nearest, o.transparent};
    std::array<Bytes, kFramesPerClip> frames;
    for (int j = 0; j < kFramesPerClip; ++j)
        frames[static_cast<size_t>(j)] = colourNumbers(sources[static_cast<size_t>(j)], j, mapping);
    writeOutputs({{o.output, clipFileOf(frames)}}, o.inputs, out);
    return 0;
}

}  // namespace flim
