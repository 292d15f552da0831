// Pictures back to a clip: one sheet, 8 frame pictures or the 8 frames of
// a GIF, already decoded to RGBA, checked and turned into the bytes of the
// file Save Clip makes, or refused with the reason in words that name the
// file and the first pixel at fault. Pure code: flimmerk-clip import
// (tools/clip/import.cpp) decodes with libpng and giflib, the web page
// (hosts/web/web_clips.cpp) with its own decoders.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace flim {

// 8-bit RGBA, row after row.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 4>> pixels;
};

enum class PictureKind { Png, Gif };

// Where a picture smaller than the frame stands in it: -1 left (top), 0
// centre, 1 right (bottom).
struct Align {
    int x = 0, y = 0;
};

struct ImportOptions {
    int scale = 1;
    bool scaleGiven = false;  // otherwise the scale is found: 1 to kMostImportScale
    bool nearest = false;     // a colour not of the 16 becomes the nearest one
    int transparent = -1;     // the colour of fully clear pixels, -1 none
    int columns = 0;          // a sheet's columns, 0 any
    // Which of the art's frames are taken: from frame first (1 on), count
    // of them (0: 8, or with split all from first). Without any of the
    // three the art must be 8 frames.
    int first = 0;  // 0: not given
    int count = 0;  // 0: not given
    bool split = false;  // a clip of every 8 frames, the last padded with fresh ones
    // The size of a cell of the art in its pixels, 0x0 for the frame's
    // 48x47 times the scale; a smaller picture stands at align in the frame,
    // the rest colour 0 (or transparent).
    int cellWidth = 0, cellHeight = 0;
    Align align;
    bool picking() const { return first > 0 || count > 0 || split; }
};
constexpr int kMostImportScale = 16;
// The most clips one --split writes: the most a gif or sheet takes.
constexpr int kMostImportClips = 64;

// A whole number as flimmerk-clip's options are written (digits, a minus
// before a negative one, no plus and no spaces), if it is one from low to
// high.
std::optional<int> wholeNumberIn(const std::string& text, int low, int high);

// Import's options that take a number, from the text given for one: ""
// and its value in into, or the command line's words for a value it does
// not take. The other subcommands' --scale and --columns take the same
// numbers.
enum class ImportNumber { Columns, Scale, Transparent };
std::string importNumber(ImportNumber which, const std::string& text, int& into);

// The largest scale the options let a picture have: a GIF's screen beyond
// it is refused before it is decoded.
int largestImportScale(const ImportOptions& o);

// What a file is by its first bytes; nothing, with the refusal, when it is
// neither.
std::optional<PictureKind> importKindOf(const std::string& name, std::span<const uint8_t> head,
                                        std::string& refusal);

// Whether these files can make a clip at all, before any is decoded: ""
// when they can, otherwise the refusal.
std::string importFilesRefusal(const std::vector<std::string>& names, const std::vector<PictureKind>& kinds,
                               const ImportOptions& o);

// The clip files the pictures make, or their refusal. For a GIF, names
// holds its one name and pictures its frames as its canvas shows them;
// otherwise each picture is one PNG: a sheet, or the frames in order.
// Without split there is one file.
struct ImportedClips {
    std::vector<std::vector<uint8_t>> files;
    std::string refusal;  // "" when files hold the clips
    int firstFrame = 0, frames = 0;  // the art's frames taken (first from 1)
    int scale = 1;
};
ImportedClips importClips(const std::vector<std::string>& names, PictureKind kind,
                          const std::vector<RgbaImage>& pictures, const ImportOptions& o);

// The same for one clip (the web page's import).
struct ImportedClip {
    std::vector<uint8_t> file;
    std::string refusal;  // "" when file holds the clip
};
ImportedClip importClip(const std::vector<std::string>& names, PictureKind kind,
                        const std::vector<RgbaImage>& pictures, const ImportOptions& o);

// The most GIF images the options let import read: with --split and no
// --count a GIF of more is refused, otherwise what lies beyond is not read.
int mostImportFrames(const ImportOptions& o);

// The colour number of an exact palette colour.
std::optional<uint8_t> paletteIndexOf(const std::array<uint8_t, 4>& rgba);
// The palette colour nearest to it (least squared distance, the lower
// number on a tie).
uint8_t nearestPaletteIndex(const std::array<uint8_t, 4>& rgba);

}  // namespace flim
