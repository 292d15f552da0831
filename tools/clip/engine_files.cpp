/*
 * Turns one SheetFacts into the text of three engine formats. Each public function builds a string
 * and returns it, keeps no state and leaves the writing to its caller. All three share one
 * numbering: frame j of tag t is cell t * framesPerTag + j, and the SheetLayout gives that cell's
 * place, so the tags must stand in the order of the cells.
 */
#include "tools/clip/engine_files.h"

#include <cstdio>
#include <string>

namespace flim {

namespace {

// Six significant digits at most: a delay of 100 ms gives "10", which becomes "10.0", while 30 ms
// gives "33.3333" and is left as it is.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    std::string s = text;
    // Godot writes reals with a point; a whole number gets ".0".
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// A string as Godot's text resources quote it.
std::string godotString(const std::string& text) {
    // Only the quote and the backslash are escaped, so a"b becomes "a\"b"; other bytes, UTF-8
    // included, pass unchanged.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// For values between double quotes, so an apostrophe can stay. One pass over the input means that
// the & of an entity just written is not escaped again.
std::string xmlAttribute(const std::string& text) {
    std::string out;
    for (char c : text) switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}

}  // namespace

std::string godotSpriteFrames(const SheetFacts& s) {
    const int frames = static_cast<int>(s.tags.size()) * s.framesPerTag;
    const SheetLayout& l = s.layout;
    // load_steps counts the resources to load: one a frame, the image and the SpriteFrames itself,
    // so 16 frames give 18.
    std::string out = "[gd_resource type=\"SpriteFrames\" load_steps=" + std::to_string(frames + 2) +
                      " format=2]\n\n[ext_resource path=" + godotString(s.image) + " type=\"Texture\" id=1]\n\n";
    // Ids start at 1, one above the cell's number; the SubResource references below must add the
    // same 1.
    for (int k = 0; k < frames; ++k)
        out += "[sub_resource type=\"AtlasTexture\" id=" + std::to_string(k + 1) +
               "]\natlas = ExtResource( 1 )\nregion = Rect2( " + std::to_string(l.left(k)) + ", " +
               std::to_string(l.top(k)) + ", " + std::to_string(l.cellWidth) + ", " + std::to_string(l.cellHeight) +
               " )\n\n";
    out += "[resource]\nanimations = [ ";
    for (size_t t = 0; t < s.tags.size(); ++t) {
        out += t ? ", {\n" : "{\n";
        out += "\"frames\": [ ";
        // With 8 frames a tag, the second tag (t = 1) refers to ids 9 to 16.
        for (int j = 0; j < s.framesPerTag; ++j)
            out += (j ? ", " : "") + std::string("SubResource( ") +
                   std::to_string(static_cast<int>(t) * s.framesPerTag + j + 1) + " )";
        out += " ],\n\"loop\": true,\n\"name\": " + godotString(s.tags[t]) +
               ",\n\"speed\": " + num(1000.0 / s.delayMs) + "\n}";
    }
    out += " ]\n";
    return out;
}

std::string tiledTileset(const SheetFacts& s) {
    const SheetLayout& l = s.layout;
    // Tiled counts the tiles of an image from its size, spare cells of the
    // last row too.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"" +
                      xmlAttribute(s.name) + "\" tilewidth=\"" + std::to_string(l.cellWidth) + "\" tileheight=\"" +
                      std::to_string(l.cellHeight) + "\" spacing=\"" + std::to_string(l.padding) + "\" margin=\"" +
                      std::to_string(l.border) + "\" tilecount=\"" + std::to_string(l.rows() * l.columns) +
                      "\" columns=\"" + std::to_string(l.columns) + "\">\n";
    out += " <image source=\"" + xmlAttribute(s.image) + "\" width=\"" + std::to_string(l.width()) + "\" height=\"" +
           std::to_string(l.height()) + "\"/>\n";
    for (size_t t = 0; t < s.tags.size(); ++t) {
        // Tile ids are the cell numbers from 0, without Godot's added 1. The tile that carries the
        // animation is also its first frame: with 8 frames a tag, t = 2 starts at tile 16.
        const int first = static_cast<int>(t) * s.framesPerTag;
        out += " <tile id=\"" + std::to_string(first) +
               "\">\n  <properties>\n   <property name=\"animation\" value=\"" + xmlAttribute(s.tags[t]) +
               "\"/>\n  </properties>\n  <animation>\n";
        for (int j = 0; j < s.framesPerTag; ++j)
            out += "   <frame tileid=\"" + std::to_string(first + j) + "\" duration=\"" + std::to_string(s.delayMs) +
                   "\"/>\n";
        out += "  </animation>\n </tile>\n";
    }
    out += "</tileset>\n";
    return out;
}

std::string libgdxAtlas(const SheetFacts& s) {
    const SheetLayout& l = s.layout;
    // The older layout of the format, which libGDX's reader still takes
    // and every other reader of it knows.
    std::string out = "\n" + s.image + "\nsize: " + std::to_string(l.width()) + "," + std::to_string(l.height()) +
                      "\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n";
    // Cells are written untrimmed, so size and orig are equal and the offset is 0.
    const std::string w = std::to_string(l.cellWidth), h = std::to_string(l.cellHeight);
    for (size_t t = 0; t < s.tags.size(); ++t)
        for (int j = 0; j < s.framesPerTag; ++j) {
            // k runs on through the whole sheet to find the cell, while the index written restarts
            // with each tag: t = 1, j = 3 is cell 11 with index 3.
            const int k = static_cast<int>(t) * s.framesPerTag + j;
            out += s.tags[t] + "\n  rotate: false\n  xy: " + std::to_string(l.left(k)) + ", " +
                   std::to_string(l.top(k)) + "\n  size: " + w + ", " + h + "\n  orig: " + w + ", " + h +
                   "\n  offset: 0, 0\n  index: " + std::to_string(j) + "\n";
        }
    return out;
}

}  // namespace flim
