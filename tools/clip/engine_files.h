// A sheet's data in the files game engines and editors read themselves:
// Godot's SpriteFrames resource (.tres, the text form of Godot 3), Tiled's
// tileset (.tsx) and libGDX's texture atlas (.atlas). Pure text from the
// sheet's layout and tags; flimmerk-clip sheet (tools/clip/export) writes
// them beside the PNG.
#pragma once
#include <string>
#include <vector>

#include "formats/clip_pictures.h"

namespace flim {

struct SheetFacts {
    std::vector<std::string> tags;  // one a clip, each the next 8 cells in order
    int framesPerTag = 8;
    SheetLayout layout;
    int delayMs = 100;
    std::string image;  // the sheet's path from the data file's folder
    std::string name;   // the data file's name without its ending
};

// One animation a tag, its frames the tag's cells as atlas textures, its
// speed in frames a second from the delay, looping.
std::string godotSpriteFrames(const SheetFacts& s);
// The sheet as a tileset (tile size, spacing = padding, margin = border),
// each tag an animation of its first tile with each frame's duration.
std::string tiledTileset(const SheetFacts& s);
// One region a frame, named by its tag and numbered by index 0, 1, ...
// within it.
std::string libgdxAtlas(const SheetFacts& s);

}  // namespace flim
