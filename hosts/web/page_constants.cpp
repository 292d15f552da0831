// Writes the page's constants.js from the program's own values: the kinds
// of the page's events and the modifier bits (page_keys.h), the screen's
// and the clip's sizes, the EGA palette, and the verdicts of the editor's
// rules on files brought in (page_files.h). Run by the build of the site
// (hosts/web/CMakeLists.txt), so that the page copies no number by hand.
//
//   page_constants OUT.js
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "formats/clip.h"
#include "hosts/web/page_files.h"
#include "hosts/web/page_keys.h"
#include "pictures/palette.h"
#include "platform/machine.h"

namespace {

using Pairs = std::initializer_list<std::pair<const char*, long long>>;

// export const NAME = Object.freeze({ A: 1, B: 2 });
void object(std::ostream& out, const char* name, Pairs pairs) {
    out << "export const " << name << " = Object.freeze({";
    const char* gap = " ";
    for (const auto& [key, value] : pairs) {
        out << gap << key << ": " << value;
        gap = ", ";
    }
    out << " });\n";
}

template <typename E>
long long n(E e) {
    return static_cast<long long>(e);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace flim;
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_constants OUT.js\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Made by the build (hosts/web/page_constants.cpp) from the program's own\n"
           "// values: the page's event kinds and modifier bits as the web host reads\n"
           "// them, the screen's and the clip's sizes, the palette, and the verdicts\n"
           "// of the editor's rules on files brought in. Not to be edited.\n\n";
    object(out, "EVENT",
           {{"RESIZE", n(PageEvent::Resize)}, {"MOVE", n(PageEvent::Move)},
            {"BUTTON_DOWN", n(PageEvent::ButtonDown)}, {"BUTTON_UP", n(PageEvent::ButtonUp)},
            {"KEY", n(PageEvent::Key)}, {"BLUR", n(PageEvent::Blur)}, {"ZOOM", n(PageEvent::Zoom)},
            {"PAN", n(PageEvent::Pan)}, {"TOUCH", n(PageEvent::Touch)}});
    object(out, "MOD",
           {{"SHIFT", kPageShift}, {"CTRL", kPageCtrl}, {"LEFT_ALT", kPageLeftAlt}, {"RIGHT_ALT", kPageRightAlt},
            {"ALT_GRAPH", kPageAltGraph}, {"NUM_LOCK", kPageNumLock}});
    object(out, "SCREEN", {{"WIDTH", kScreenWidth}, {"HEIGHT", kScreenHeight}});
    object(out, "CLIP",
           {{"WIDTH", kViewerWidth}, {"HEIGHT", kViewerHeight}, {"FRAMES", kFramesPerClip},
            {"LARGEST_FILE", static_cast<long long>(kLargestClipFile)}});
    object(out, "BROUGHT_IN",
           {{"CLIP", n(BroughtIn::Clip)}, {"EMPTY", n(BroughtIn::Empty)}, {"TOO_LARGE", n(BroughtIn::TooLarge)},
            {"NOT_A_CLIP", n(BroughtIn::NotAClip)}, {"DAMAGED", n(BroughtIn::Damaged)}});
    object(out, "NAME_TROUBLE",
           {{"NONE", n(NameTrouble::None)}, {"NOT_IN_CODE_PAGE", n(NameTrouble::NotInCodePage)},
            {"FORBIDDEN", n(NameTrouble::Forbidden)}, {"TOO_LONG", n(NameTrouble::TooLong)},
            {"NO_NAME", n(NameTrouble::NoName)}, {"NOT_CLIP_EXTENSION", n(NameTrouble::NotClipExtension)}});
    // The palette as 0xRRGGBB numbers, colour 0 first.
    out << "export const PALETTE = Object.freeze([";
    for (size_t i = 0; i < kPaletteRGB.size(); i++) {
        const auto& c = kPaletteRGB[i];
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%02x%02x%02x", c[0], c[1], c[2]);
        out << (i ? ", " : "") << hex;
    }
    out << "]);\n";

    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "page_constants: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
