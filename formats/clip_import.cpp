/*
 * Turns decoded RGBA pictures into the bytes of clip files, or into a refusal in words.
 * importClips settles one scale for the whole art by trying candidates against the cell and
 * picture sizes, lists the art's frames as FrameSources, then takes the range that first, count
 * and split ask for. colourNumbers maps each taken frame into a 48x47 buffer of colour numbers,
 * and clipFileOf gets them eight at a time. A refusal at any step drops the clips already made.
 */
#include "formats/clip_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "formats/clip.h"
#include "pictures/palette.h"

namespace flim {

namespace {

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;

std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string hexColour(const Rgba& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c[0], c[1], c[2]);
    return text;
}

// There is no bounds check: x and y must lie inside the picture, and pixels must hold width times
// height entries.
const Rgba& at(const RgbaImage& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// Whether every scale x scale block of the picture is one colour.
bool wholeBlocks(const RgbaImage& image, int scale) {
    // Blocks of one pixel are whole by nature, so a search that comes down to scale 1 is decided
    // there by sizes alone.
    if (scale == 1) return true;
    for (int y = 0; y < image.height; ++y) {
        // Each pixel is compared with the top left one of its block: at scale 4, pixel (6, 9) with
        // (4, 8).
        const int top = y - y % scale;
        for (int x = 0; x < image.width; ++x)
            if (at(image, x, y) != at(image, x - x % scale, top)) return false;
    }
    return true;
}

// Where a frame of the import comes from: a window of a picture, scale
// pixels of it to one of the art's frame, which stands at (left, top) of
// the clip's frame.
struct FrameSource {
    // Borrowed from the pictures given to importClips, which must outlive the list of sources.
    const RgbaImage* image;
    std::string name;
    // The window's corner in the picture's own pixels, not yet divided by the scale. Where the art
    // stands inside the clip's frame is kept in FramePlace.
    int left = 0, top = 0;
    bool inSheet = false;
    int number = 0;  // the art's frame, from 0
};

// The art's frames at one scale: each is width x height of the clip's
// pixels, standing at (left, top) in the 48x47 frame.
struct FramePlace {
    int width = kViewerWidth, height = kViewerHeight, left = 0, top = 0;
};

// The location of a frame's pixel in words, made only for a message.
std::string where(const FrameSource& s, int x, int y, int scale) {
    // x and y count the art's pixels, the second pair the picture's: at scale 2, pixel (5, 3) of a
    // sheet frame whose left is 96 and top 0 is also shown as (106, 6).
    std::string text = s.name + ": frame " + std::to_string(s.number + 1) + ", pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
    if (s.inSheet || scale > 1)
        text += " (" + std::to_string(s.left + x * scale) + ", " + std::to_string(s.top + y * scale) +
                (s.inSheet ? " in the sheet)" : " in the picture)");
    return text;
}

// The frame's colour numbers, or "" in them and the refusal in refusal.
Bytes colourNumbers(const FrameSource& s, const FramePlace& place, int scale, const ImportOptions& o,
                    std::string& refusal) {
    const uint8_t around = static_cast<uint8_t>(o.transparent >= 0 ? o.transparent : 0);
    // The buffer is a full frame from the start, so the margin round a smaller cell needs no pass
    // of its own: the loop writes just the place's pixels.
    Bytes pixels(static_cast<size_t>(kViewerWidth * kViewerHeight), around);
    // Art holds few colours: the last one looked up usually serves again.
    Rgba last{0, 0, 0, 0};
    // -1 means nothing looked up yet. Without it a first pixel equal to last's starting value,
    // clear black, would skip the checks below.
    int lastNumber = -1;
    for (int y = 0; y < place.height; ++y)
        for (int x = 0; x < place.width; ++x) {
            const int px = s.left + x * scale, py = s.top + y * scale;
            const Rgba& rgba = at(*s.image, px, py);
            // When the scale was given, the search has not looked at the blocks, so this is where
            // an uneven one is found and its pixel named. Alpha is compared too: two clear pixels
            // with different colours beneath do not match.
            if (scale > 1)
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        if (at(*s.image, px + dx, py + dy) != rgba) {
                            refusal = where(s, x, y, scale) + ": its " + size(scale, scale) +
                                      " block is not one colour, as --scale " + std::to_string(scale) + " needs";
                            return {};
                        }
            if (lastNumber < 0 || rgba != last) {
                last = rgba;
                // The order matters, because the palette lookups ignore alpha. Alpha 0 passes here
                // if a transparent colour is set; alpha 1 to 254 is refused even then. An exact
                // colour goes before nearest, which thus decides just for opaque colours off the
                // palette.
                if (rgba[3] == 0 && o.transparent >= 0) {
                    lastNumber = o.transparent;
                } else if (rgba[3] != 255) {
                    refusal = where(s, x, y, scale) + ": not opaque (alpha " + std::to_string(rgba[3]) +
                              "); a clip has no transparency (--transparent C makes clear pixels colour C)";
                    return {};
                } else if (std::optional<uint8_t> index = paletteIndexOf(rgba)) {
                    lastNumber = *index;
                } else if (o.nearest) {
                    lastNumber = nearestPaletteIndex(rgba);
                } else {
                    refusal = where(s, x, y, scale) + ": colour " + hexColour(rgba) +
                              " is not one of the 16 EGA colours (--nearest maps it to the nearest)";
                    return {};
                }
            }
            // A 32x31 cell centred in the frame stands at (8, 8), so its first pixel lands at
            // index 8 * 48 + 8 = 392.
            pixels[static_cast<size_t>((place.top + y) * kViewerWidth + place.left + x)] =
                static_cast<uint8_t>(lastNumber);
        }
    return pixels;
}

// The scales to try, the most likely first: the one given, or from the
// largest down to 1, so that enlarged art whose blocks are whole is taken
// at its own scale.
std::vector<int> scalesToTry(const ImportOptions& o) {
    if (o.scaleGiven) return {o.scale};
    std::vector<int> scales;
    // With split, a 768x94 sheet of whole 2x2 blocks would also pass at scale 1, as 32 cells.
    // Going downwards, scale 2 is met first and gives the 8 enlarged frames.
    for (int s = kMostImportScale; s >= 1; --s) scales.push_back(s);
    return scales;
}

// The width alone decides, so cellWidth and cellHeight must be set together.
bool cellGiven(const ImportOptions& o) { return o.cellWidth > 0; }

// A cell's size in the picture's pixels at a scale.
int cellWidth(const ImportOptions& o, int scale) { return cellGiven(o) ? o.cellWidth : kViewerWidth * scale; }
int cellHeight(const ImportOptions& o, int scale) { return cellGiven(o) ? o.cellHeight : kViewerHeight * scale; }

// Where a cell's picture stands in the frame at a scale, if it fits.
std::optional<FramePlace> placeAt(const ImportOptions& o, int scale) {
    const int cw = cellWidth(o, scale), ch = cellHeight(o, scale);
    // A cell must divide evenly into the art's pixels and then fit the frame. --cell 64x62 is
    // turned down at scale 4, as 62 does not divide, gives 32x31 at scale 2, and is too large at
    // scale 1.
    if (cw % scale != 0 || ch % scale != 0) return std::nullopt;
    FramePlace p{cw / scale, ch / scale, 0, 0};
    if (p.width > kViewerWidth || p.height > kViewerHeight) return std::nullopt;
    // Align's -1, 0 and 1 become 0, 1 and 2 halves of the spare room. A width of 41 leaves 7, so
    // left is 0, 3 or 7; when centred, the odd pixel goes to the right.
    p.left = (kViewerWidth - p.width) * (o.align.x + 1) / 2;
    p.top = (kViewerHeight - p.height) * (o.align.y + 1) / 2;
    return p;
}

std::string cellWords(const ImportOptions& o) {
    return cellGiven(o) ? "the --cell " + size(o.cellWidth, o.cellHeight) : std::string("48x47");
}

// The grid of a sheet at a scale. For 8 frames: whole cells, 8 or more, no
// row of spare cells; when frames are picked, any whole cells.
struct Grid {
    int columns = 0, rows = 0;
};
std::optional<Grid> gridOf(const RgbaImage& sheet, int scale, const ImportOptions& o) {
    const int cw = cellWidth(o, scale), ch = cellHeight(o, scale);
    // Zero sizes are tested on their own because 0 divides evenly by any cell and would pass as a
    // grid without cells.
    if (sheet.width % cw != 0 || sheet.height % ch != 0 || sheet.width == 0 || sheet.height == 0) return std::nullopt;
    Grid g{sheet.width / cw, sheet.height / ch};
    // Three columns by three rows pass: 9 cells, and two rows hold just 6. Four by three fail,
    // since two rows already hold 8 and the third would be all spare.
    if (!o.picking() && (g.columns * g.rows < kFramesPerClip || g.columns * (g.rows - 1) >= kFramesPerClip))
        return std::nullopt;
    if (o.columns > 0 && g.columns != o.columns) return std::nullopt;
    return g;
}

// Any colour under alpha 0 counts as empty, but black with alpha 1 to 254 counts as filled.
bool emptyPixel(const Rgba& p) { return p[3] == 0 || p == Rgba{0, 0, 0, 255}; }

// The first pixel of a cell that is neither colour 0 nor clear, if any.
std::optional<std::pair<int, int>> filledPixel(const RgbaImage& sheet, int left, int top, int w, int h) {
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            if (!emptyPixel(at(sheet, x, y))) return std::pair{x, y};
    return std::nullopt;
}

// The hint opens with a space and a bracket; importClips skips those two characters where it sets
// the words inside a bracket of its own.
constexpr const char* kPickingHint =
    " (--first N takes the 8 from frame N, --split writes a clip of every 8 frames)";

// A sheet's cells past the 8th must be empty: colour 0 or clear.
std::string spareCellsRefusal(const RgbaImage& sheet, const std::string& name, Grid g, int cw, int ch) {
    // In a 3x3 grid of 48x47 cells, index 8 is column 2, row 2, at (96, 94), and is reported as
    // cell 9.
    for (int cell = kFramesPerClip; cell < g.columns * g.rows; ++cell) {
        const int left = cell % g.columns * cw, top = cell / g.columns * ch;
        if (auto filled = filledPixel(sheet, left, top, cw, ch)) {
            const Rgba& p = at(sheet, filled->first, filled->second);
            return name + ": cell " + std::to_string(cell + 1) + " (at " + std::to_string(left) + ", " +
                   std::to_string(top) + " in the sheet) is not empty: pixel (" + std::to_string(filled->first) +
                   ", " + std::to_string(filled->second) + ") is " +
                   (p[3] == 255 ? "colour " + hexColour(p) : "not clear") +
                   "; a clip holds 8 frames, and any further cell must be colour 0" + kPickingHint;
        }
    }
    return {};
}

ImportedClips refused(std::string why) { return {{}, std::move(why)}; }

}  // namespace

int largestImportScale(const ImportOptions& o) { return o.scaleGiven ? o.scale : kMostImportScale; }

std::optional<int> wholeNumberIn(const std::string& text, int low, int high) {
    // strtol would skip leading spaces and take a plus, so the first character is checked
    // beforehand.
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return std::nullopt;
    // strtol reports overflow through errno but does not reset it, and a leftover value would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing text such as 12x, and also a lone minus, for which strtol
    // converts nothing. The range is compared as long, so the cast below cannot cut the value.
    if (end != text.c_str() + text.size() || errno != 0 || v < low || v > high) return std::nullopt;
    return static_cast<int>(v);
}

std::string importNumber(ImportNumber which, const std::string& text, int& into) {
    struct Range {
        int low, high;
        const char* wants;
    };
    // Indexed by the value of ImportNumber, so the rows must keep the enum's order. The limits
    // stand again in the words: a change to kMostImportScale needs the text changed too.
    static constexpr Range ranges[] = {{1, 1000, "--columns wants a whole number from 1 to 1000"},
                                       {1, kMostImportScale, "--scale wants a whole number from 1 to 16"},
                                       {0, 15, "--transparent wants a colour number from 0 to 15"}};
    const Range& r = ranges[static_cast<int>(which)];
    std::optional<int> v = wholeNumberIn(text, r.low, r.high);
    if (!v) return std::string(r.wants) + ", not '" + text + "'";
    // Written on success alone; after a refusal the caller's value is as it was.
    into = *v;
    return {};
}

std::optional<PictureKind> importKindOf(const std::string& name, std::span<const uint8_t> head,
                                        std::string& refusal) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested before the bytes are read, so a short or empty head ends in the
    // refusal.
    if (head.size() >= 8 && std::equal(png, png + 8, head.begin())) return PictureKind::Png;
    if (head.size() >= 6 &&
        (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0))
        return PictureKind::Gif;
    refusal = name + ": neither a PNG nor a GIF";
    return std::nullopt;
}

// The messages start with names[0], so names must not be empty. When frames are picked, any number
// of PNGs passes here, and importClips checks the range once the frames are counted.
std::string importFilesRefusal(const std::vector<std::string>& names, const std::vector<PictureKind>& kinds,
                               const ImportOptions& o) {
    const bool anyGif = std::count(kinds.begin(), kinds.end(), PictureKind::Gif) > 0;
    if (anyGif && names.size() > 1) return names[0] + ": a GIF brings all its frames; import takes it alone";
    if (o.columns > 0 && (anyGif || names.size() != 1)) return names[0] + ": --columns is for a single sheet PNG";
    if (!anyGif && names.size() != 1 && names.size() != kFramesPerClip && !o.picking())
        return names[0] + ": import takes one sheet PNG or 8 frame PNGs, not " + std::to_string(names.size()) +
               " files" + (names.size() > kFramesPerClip ? kPickingHint : "");
    return {};
}

int mostImportFrames(const ImportOptions& o) {
    if (o.split && o.count == 0) return kMostImportClips * kFramesPerClip;
    if (!o.picking()) return kFramesPerClip;
    // Reading can stop at the last frame asked for: first 5 without a count needs 4 + 8 = 12
    // images. A first of 0 counts as 1.
    return std::max(o.first, 1) - 1 + (o.count > 0 ? o.count : kFramesPerClip);
}

// names needs one entry for a GIF or a sheet, and one for each picture when they are separate
// frames.
ImportedClips importClips(const std::vector<std::string>& names, PictureKind kind,
                          const std::vector<RgbaImage>& images, const ImportOptions& o) {
    const std::vector<int> scales = scalesToTry(o);
    // The first scale at which the cells fit the frame and fits(scale) holds.
    auto fitting = [&](auto fits) -> std::optional<int> {
        for (int s : scales)
            if (placeAt(o, s) && fits(s)) return s;
        return std::nullopt;
    };
    const std::string scaleWords = o.scaleGiven ? " at --scale " + std::to_string(o.scale) : "";
    // A cell larger than the frame at every scale tried: said as such.
    if (cellGiven(o) && !fitting([](int) { return true; }))
        return refused(names[0] + ": --cell " + size(o.cellWidth, o.cellHeight) +
                       " is larger than the clip's 48x47 frame" +
                       (o.scaleGiven ? scaleWords : std::string(" at every --scale that divides it")));

    std::vector<FrameSource> sources;
    int scale = 1;
    if (kind == PictureKind::Gif) {
        if (images.empty()) return refused(names[0] + ": the GIF has no frames");
        if (!o.picking() && images.size() != kFramesPerClip)
            return refused(names[0] + ": the GIF has " + std::to_string(images.size()) + " frames, not 8" +
                           (images.size() > kFramesPerClip ? kPickingHint : ""));
        // The first image's size stands for the whole GIF, so the images must all share it.
        const int w = images[0].width, h = images[0].height;
        std::optional<int> s = fitting([&](int k) {
            return w == cellWidth(o, k) && h == cellHeight(o, k) &&
                   (o.scaleGiven || std::all_of(images.begin(), images.end(),
                                                [&](const RgbaImage& i) { return wholeBlocks(i, k); }));
        });
        if (!s) return refused(names[0] + ": the GIF is " + size(w, h) + ", not " + cellWords(o) + scaleWords);
        scale = *s;
        for (const RgbaImage& image : images)
            sources.push_back({&image, names[0], 0, 0, false, static_cast<int>(sources.size())});
    } else if (images.size() == 1) {
        const RgbaImage& sheet = images[0];
        std::optional<int> s =
            fitting([&](int k) { return gridOf(sheet, k, o) && (o.scaleGiven || wholeBlocks(sheet, k)); });
        if (!s) {
            if (o.picking() || cellGiven(o))
                return refused(names[0] + ": the sheet is " + size(sheet.width, sheet.height) +
                               ", not a grid of whole " + (cellGiven(o) ? "cells of " : "") + cellWords(o) +
                               (cellGiven(o) ? "" : " cells") +
                               (o.columns > 0 ? " " + std::to_string(o.columns) + " wide" : std::string()) +
                               scaleWords);
            // The rows are rounded up: --columns 3 needs (8 + 2) / 3 = 3 of them, so the message
            // asks for 144x141.
            std::string wanted = o.columns > 0 ? size(kViewerWidth * o.columns,
                                                      kViewerHeight * ((kFramesPerClip + o.columns - 1) / o.columns)) +
                                                     " for --columns " + std::to_string(o.columns)
                                               : "384x47 in a row, or a grid of whole 48x47 cells";
            // A grid of more whole cells is longer art.
            const int cells = sheet.width % kViewerWidth == 0 && sheet.height % kViewerHeight == 0
                                  ? sheet.width / kViewerWidth * (sheet.height / kViewerHeight)
                                  : 0;
            return refused(names[0] + ": the sheet is " + size(sheet.width, sheet.height) +
                           "; 8 frames of 48x47 make " + wanted +
                           (o.scaleGiven ? ", times " + std::to_string(o.scale) : std::string()) +
                           (cells > kFramesPerClip && o.columns == 0
                                ? " (it holds " + std::to_string(cells) + " cells: " + std::string(kPickingHint + 2)
                                : std::string()));
        }
        scale = *s;
        const Grid g = *gridOf(sheet, scale, o);
        const int cw = cellWidth(o, scale), ch = cellHeight(o, scale);
        if (!o.picking())
            if (std::string why = spareCellsRefusal(sheet, names[0], g, cw, ch); !why.empty()) return refused(why);
        int cells = o.picking() ? g.columns * g.rows : kFramesPerClip;
        // Cells left empty at the end of a grid are no frames of it.
        if (o.split && o.count == 0)
            while (cells > 1 && !filledPixel(sheet, (cells - 1) % g.columns * cw, (cells - 1) / g.columns * ch, cw, ch))
                --cells;
        for (int j = 0; j < cells; ++j)
            sources.push_back({&sheet, names[0], j % g.columns * cw, j / g.columns * ch, true, j});
    } else {
        // One scale must suit all the files; pictures enlarged by different amounts are refused.
        std::optional<int> s = fitting([&](int k) {
            return std::all_of(images.begin(), images.end(), [&](const RgbaImage& i) {
                return i.width == cellWidth(o, k) && i.height == cellHeight(o, k) && (o.scaleGiven || wholeBlocks(i, k));
            });
        });
        if (!s) {
            const int sw = cellWidth(o, o.scale), sh = cellHeight(o, o.scale);
            // Names the first picture of the wrong size, or the last one if none stands out. That
            // last case makes the loop sure to return, so s has a value below.
            for (size_t k = 0; k < images.size(); ++k)
                if (images[k].width != sw || images[k].height != sh || k + 1 == images.size())
                    return refused(names[k] + ": the frame is " + size(images[k].width, images[k].height) + ", not " +
                                   cellWords(o) + scaleWords +
                                   (o.scaleGiven || cellGiven(o) ? "" : " (or a whole multiple of it, as the others)"));
        }
        scale = *s;
        for (size_t k = 0; k < images.size(); ++k)
            sources.push_back({&images[k], names[k], 0, 0, false, static_cast<int>(k)});
    }

    // The frames taken.
    const int total = static_cast<int>(sources.size());
    const int first = std::max(o.first, 1);
    const int count = o.count > 0 ? o.count : o.split ? total - first + 1 : kFramesPerClip;
    const std::string art = kind == PictureKind::Gif ? "the GIF" : images.size() == 1 ? "the sheet" : "the files";
    // Both tests are needed: with split, first 25 of 20 frames gives a count of -4 and an end of
    // 20, which the second test alone would let through.
    if (first > total || first + count - 1 > total)
        return refused(names[0] + ": " +
                       (count == 1 ? "frame " + std::to_string(first) + " is"
                                   : "frames " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                                         " are") +
                       " asked for, and " + art + " holds " + std::to_string(total));
    // Rounded up: 20 frames make 3 clips, the last with 4 frames of the art.
    const int clips = (count + kFramesPerClip - 1) / kFramesPerClip;
    if (clips > kMostImportClips)
        return refused(names[0] + ": " + std::to_string(count) + " frames make " + std::to_string(clips) +
                       " clips, and --split writes at most " + std::to_string(kMostImportClips));

    // The scale came from fitting, which accepts none without a place, so the optional holds a
    // value.
    const FramePlace place = *placeAt(o, scale);
    ImportedClips out;
    out.firstFrame = first;
    out.frames = count;
    out.scale = scale;
    for (int c = 0; c < clips; ++c) {
        std::array<Bytes, kFramesPerClip> frames;
        for (int j = 0; j < kFramesPerClip; ++j) {
            const int k = c * kFramesPerClip + j;
            if (k >= count) break;  // left as a fresh editor has it
            std::string why;
            frames[static_cast<size_t>(j)] =
                colourNumbers(sources[static_cast<size_t>(first - 1 + k)], place, scale, o, why);
            // why must be tested before the frames are used: a refused frame comes back empty, and
            // clipFileOf takes an empty one as never stored to.
            if (!why.empty()) return refused(why);
        }
        out.files.push_back(clipFileOf(frames));
    }
    return out;
}

// A successful import has taken at least one frame, so front() exists. With split set, the clips
// after the first are dropped.
ImportedClip importClip(const std::vector<std::string>& names, PictureKind kind,
                        const std::vector<RgbaImage>& pictures, const ImportOptions& o) {
    ImportedClips clips = importClips(names, kind, pictures, o);
    if (!clips.refusal.empty()) return {{}, clips.refusal};
    return {std::move(clips.files.front()), {}};
}

// Alpha is ignored, so callers must have dealt with clear pixels before.
std::optional<uint8_t> paletteIndexOf(const std::array<uint8_t, 4>& rgba) {
    for (size_t c = 0; c < 16; ++c)
        if (kPaletteRGB[c][0] == rgba[0] && kPaletteRGB[c][1] == rgba[1] && kPaletteRGB[c][2] == rgba[2])
            return static_cast<uint8_t>(c);
    return std::nullopt;
}

uint8_t nearestPaletteIndex(const std::array<uint8_t, 4>& rgba) {
    uint8_t best = 0;
    // Above any possible distance, 3 * 255 * 255 = 195075, so colour 0 is a real candidate. The
    // strict comparison below keeps the lower number on a tie.
    int bestDistance = 1 << 30;
    for (size_t c = 0; c < 16; ++c) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k) {
            int diff = int{rgba[k]} - int{kPaletteRGB[c][k]};
            d += diff * diff;
        }
        if (d < bestDistance) bestDistance = d, best = static_cast<uint8_t>(c);
    }
    return best;
}

}  // namespace flim
