// Pictures back to a clip: one sheet, 8 frame pictures or the 8 frames of
// a GIF, already decoded to RGBA, checked and turned into the bytes of the
// file Save Clip makes, or refused with the reason in words that name the
// file and the first pixel at fault. Pure code: flimmerk-clip import
// (tools/clip_import.cpp) decodes with libpng and giflib, the web page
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

struct ImportOptions {
    int scale = 1;
    bool scaleGiven = false;  // otherwise the scale is found: 1 to kMostImportScale
    bool nearest = false;     // a colour not of the 16 becomes the nearest one
    int transparent = -1;     // the colour of fully clear pixels, -1 none
    int columns = 0;          // a sheet's columns, 0 any
};
constexpr int kMostImportScale = 16;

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

// The clip file the pictures make, or its refusal. For a GIF, names holds its
// one name and pictures its frames as its canvas shows them; otherwise each
// picture is one PNG: a sheet, or the 8 frames in order.
struct ImportedClip {
    std::vector<uint8_t> file;
    std::string refusal;  // "" when file holds the clip
};
ImportedClip importClip(const std::vector<std::string>& names, PictureKind kind,
                        const std::vector<RgbaImage>& pictures, const ImportOptions& o);

// The colour number of an exact palette colour.
std::optional<uint8_t> paletteIndexOf(const std::array<uint8_t, 4>& rgba);
// The palette colour nearest to it (least squared distance, the lower
// number on a tie).
uint8_t nearestPaletteIndex(const std::array<uint8_t, 4>& rgba);

}  // namespace flim
