// The adapter's 8x8 character set, drawn as pixel art so a glyph can be read
// and fixed where it stands: 'X' is a lit pixel, '.' a dark one, top row
// first. Letters and digits keep to columns 0-6 and rows 0-6, so the blank
// right column and bottom row space them apart; only descenders (and the
// cedilla) reach row 7. Lower-case letters stand five rows tall (rows 2-6);
// one carrying a two-row accent drops to a four-row body beneath it, while
// a diaeresis fits in row 0 above the full body. Accented capitals mostly
// shrink to five rows under a one-row accent. Box-drawing lines run
// through the cell centre (single: columns 3-4 and row 3; double: columns 2
// and 5, rows 2 and 4) and out to every edge they leave by, so neighbouring
// cells join. The table is worked out by the compiler; nothing is parsed
// at run time.
#include "platform/font.h"

#include <cstddef>

namespace flim {
namespace {

// Eight rows of eight pixels; any character other than 'X' or '.' makes
// the build fail, as does a row of the wrong length.
consteval Glyph px(const char (&r0)[9], const char (&r1)[9], const char (&r2)[9],
                   const char (&r3)[9], const char (&r4)[9], const char (&r5)[9],
                   const char (&r6)[9], const char (&r7)[9]) {
    // Gathers the eight parameters into one array so the loops can address a row by number; index
    // 0 is the top row. Each parameter is a reference to exactly nine characters, eight pixels
    // plus the literal's closing zero, so a row of seven pixels has type char[8] and does not
    // bind. That is how a wrong row length stops the build before any of this body is evaluated.
    // The pointers refer to the caller's literals and are not kept after the call.
    const char* rows[8] = {r0, r1, r2, r3, r4, r5, r6, r7};
    // All eight bytes begin at zero and are then overwritten one by one, since the loop below
    // visits each row exactly once. The picture alone therefore decides the result.
    Glyph g{};
    // Rows are packed in the order they are drawn, so y is both the line of the picture and the
    // index of the byte in the glyph. Swapping the order here would turn the whole character set
    // upside down.
    for (int y = 0; y < 8; ++y) {
        // Each row starts again from zero, so after its eight shifts the value depends on that row
        // alone and lies between 0 and 255. An unsigned int is used for the shifting, and the
        // narrowing to a byte happens once, when the row is complete.
        unsigned bits = 0;
        // The scan goes from left to right and stops after column 7, so the closing zero at index
        // 8 of the literal is never read. The order matters: the first character read is shifted
        // seven more times and ends in bit 7, while the last one read stays in bit 0. Scanning
        // from the right would mirror every glyph.
        for (int x = 0; x < 8; ++x) {
            // Held in a local because it is used twice: first to check that the character is
            // permitted, then to turn it into a bit.
            const char c = rows[y][x];
            // The throw is never carried out at run time. px is consteval, so each call has to be
            // a constant expression, and reaching a throw means it is not one, which the compiler
            // reports as an error at that glyph. The check is needed because the next line treats
            // whatever is not 'X' as dark: without it a lower-case 'x' or a space typed by mistake
            // would quietly leave a hole in the picture.
            if (c != 'X' && c != '.') throw "glyph rows hold only 'X' and '.'";
            // Makes room on the right and puts the new pixel in bit 0. For the row "..XXXX.." the
            // value runs 0, 0, 1, 3, 7, 15, 30, 60, which gives 0x3C. For "X......." the single 1
            // is moved up seven times and gives 0x80, so the leftmost pixel is the highest bit.
            bits = (bits << 1) | (c == 'X' ? 1u : 0u);
        }
        // The narrowing loses nothing: eight shifts from zero cannot exceed 255, the value of a
        // fully lit row "XXXXXXXX". The casts state both conversions openly, the signed loop
        // counter to the array's index type and the wider work value to one byte.
        g[static_cast<std::size_t>(y)] = static_cast<uint8_t>(bits);
    }
    // The finished glyph is returned by value and is a compile-time constant at the place of the
    // call. The picture for code 0x01, for example, becomes the bytes 3C 42 A5 81 A5 99 42 3C in
    // hexadecimal, from the top row down. The lower half block 0xDC becomes four bytes of 00
    // followed by four of FF.
    return g;
}

// Drawing one code twice is a slip that would silently hide a glyph.
struct Sheet {
    // Indexed directly by character code. The empty braces set every row of every glyph to zero,
    // which means all pixels dark, and that is what makes the codes without a drawing blank. The
    // same holds for a code whose set call is removed: it comes out blank, and the build still
    // succeeds.
    std::array<Glyph, 256> glyphs{};
    // Records which codes have been given a picture. A separate flag is needed because the pixels
    // cannot tell: a glyph of eight dark rows looks the same as an entry that was never touched.
    // The flags serve only while the table is being built and do not become part of the font.
    std::array<bool, 256> drawn{};
    // Stores one glyph under its code and refuses a code that already has one. It is constexpr and
    // not consteval like px because it changes a Sheet that lives in the calling function: such a
    // call is not a constant expression by itself, only as a step within the evaluation of
    // drawFont as a whole. A px call, which takes nothing but literals, can stand alone.
    constexpr void set(int code, const Glyph& g) {
        // The code is expected to lie between 0 and 255. There is no explicit range test, but
        // during constant evaluation an access outside the array is not allowed, so a code such as
        // 256 stops the build. A negative code would turn into a very large index here and fail in
        // the same way.
        const auto i = static_cast<std::size_t>(code);
        // Must come before the flag is set on the next line; with the two swapped, the first
        // drawing of any code would already count as a repeat. If a block is copied and its code
        // left unchanged, say a second set for 0x41, drawn[65] is already true and the throw is
        // reached. As the font is computed to initialise a constexpr variable, that is a compile
        // error and not an exception in the running program. To replace a glyph, edit its picture
        // in place.
        if (drawn[i]) throw "glyph drawn twice";
        // From here on the code is taken, so later calls with it are refused. Since no entry can
        // be written twice, the order of the set calls in drawFont has no effect on the finished
        // table.
        drawn[i] = true;
        // Copies all eight rows. The argument is usually the temporary result of px, which is gone
        // when the calling statement ends, so the sheet has to hold its own copy and not refer to
        // it.
        glyphs[i] = g;
    }
};

// 0 (NUL), 32 (space) and 255 (no-break space) stay blank.
constexpr std::array<Glyph, 256> drawFont() {
    // Starts with every code blank and unmarked; the calls below fill it in ascending order, which
    // is only for the reader's sake. Some pictures depend on their neighbours. The shades 0xB0 to
    // 0xB2 repeat every four columns or fewer and every two rows, so the pattern runs on unbroken
    // across adjoining cells. The integral halves 0xF4 and 0xF5 share a stem in columns 3-4 that
    // reaches the bottom edge of one and the top edge of the other. Change such glyphs together,
    // or seams will show.
    Sheet f;
    // 1 (0x01) '☺' white smiling face
    f.set(0x01, px("..XXXX..",
                   ".X....X.",
                   "X.X..X.X",
                   "X......X",
                   "X.X..X.X",
                   "X..XX..X",
                   ".X....X.",
                   "..XXXX.."));

    // 2 (0x02) '☻' black smiling face
    f.set(0x02, px("..XXXX..",
                   ".XXXXXX.",
                   "XX.XX.XX",
                   "XXXXXXXX",
                   "XX.XX.XX",
                   "XXX..XXX",
                   ".XXXXXX.",
                   "..XXXX.."));

    // 3 (0x03) '♥' heart
    f.set(0x03, px(".XX.XX..",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   ".XXXXX..",
                   "..XXX...",
                   "...X....",
                   "........"));

    // 4 (0x04) '♦' diamond
    f.set(0x04, px("...X....",
                   "..XXX...",
                   ".XXXXX..",
                   "XXXXXXX.",
                   ".XXXXX..",
                   "..XXX...",
                   "...X....",
                   "........"));

    // 5 (0x05) '♣' club
    f.set(0x05, px("..XXX...",
                   ".XXXXX..",
                   "..XXX...",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   "XX.X.XX.",
                   "...X....",
                   "..XXX..."));

    // 6 (0x06) '♠' spade
    f.set(0x06, px("...X....",
                   "..XXX...",
                   ".XXXXX..",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   ".X.X.X..",
                   "...X....",
                   "..XXX..."));

    // 7 (0x07) '•' bullet
    f.set(0x07, px("........",
                   "........",
                   "...XX...",
                   "..XXXX..",
                   "..XXXX..",
                   "...XX...",
                   "........",
                   "........"));

    // 8 (0x08) '◘' inverse bullet
    f.set(0x08, px("XXXXXXXX",
                   "XXXXXXXX",
                   "XXX..XXX",
                   "XX....XX",
                   "XX....XX",
                   "XXX..XXX",
                   "XXXXXXXX",
                   "XXXXXXXX"));

    // 9 (0x09) '○' white circle
    f.set(0x09, px("........",
                   "..XXXX..",
                   ".XX..XX.",
                   ".X....X.",
                   ".X....X.",
                   ".XX..XX.",
                   "..XXXX..",
                   "........"));

    // 10 (0x0A) '◙' inverse white circle
    f.set(0x0A, px("XXXXXXXX",
                   "XX....XX",
                   "X..XX..X",
                   "X.XXXX.X",
                   "X.XXXX.X",
                   "X..XX..X",
                   "XX....XX",
                   "XXXXXXXX"));

    // 11 (0x0B) '♂' male sign
    f.set(0x0B, px("....XXXX",
                   "......XX",
                   "..XXX.XX",
                   ".XX.XXX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XX.XX..",
                   "..XXX..."));

    // 12 (0x0C) '♀' female sign
    f.set(0x0C, px("..XXXX..",
                   ".XX..XX.",
                   ".XX..XX.",
                   ".XX..XX.",
                   "..XXXX..",
                   "...XX...",
                   ".XXXXXX.",
                   "...XX..."));

    // 13 (0x0D) '♪' eighth note
    f.set(0x0D, px("...XX...",
                   "...XXX..",
                   "...X.XX.",
                   "...X..X.",
                   "...X....",
                   ".XXX....",
                   "XXXX....",
                   ".XX....."));

    // 14 (0x0E) '♫' beamed eighth notes
    f.set(0x0E, px("..XXXXXX",
                   "..XXXXXX",
                   "..X....X",
                   "..X....X",
                   "..X..XXX",
                   "XXX.XXXX",
                   "XXX..XX.",
                   "........"));

    // 15 (0x0F) '☼' sun
    f.set(0x0F, px("...XX...",
                   "XX.XX.XX",
                   "..XXXX..",
                   "XXX..XXX",
                   "XXX..XXX",
                   "..XXXX..",
                   "XX.XX.XX",
                   "...XX..."));

    // 16 (0x10) '►' right-pointing pointer
    f.set(0x10, px("X.......",
                   "XXX.....",
                   "XXXXX...",
                   "XXXXXXX.",
                   "XXXXX...",
                   "XXX.....",
                   "X.......",
                   "........"));

    // 17 (0x11) '◄' left-pointing pointer
    f.set(0x11, px("......X.",
                   "....XXX.",
                   "..XXXXX.",
                   "XXXXXXX.",
                   "..XXXXX.",
                   "....XXX.",
                   "......X.",
                   "........"));

    // 18 (0x12) '↕' up down arrow
    f.set(0x12, px("...XX...",
                   "..XXXX..",
                   ".XXXXXX.",
                   "...XX...",
                   "...XX...",
                   ".XXXXXX.",
                   "..XXXX..",
                   "...XX..."));

    // 19 (0x13) '‼' double exclamation mark
    f.set(0x13, px(".XX.XX..",
                   ".XX.XX..",
                   ".XX.XX..",
                   ".XX.XX..",
                   ".XX.XX..",
                   "........",
                   ".XX.XX..",
                   "........"));

    // 20 (0x14) '¶' pilcrow
    f.set(0x14, px(".XXXXXX.",
                   "XXXXX.X.",
                   "XXXXX.X.",
                   ".XXXX.X.",
                   "....X.X.",
                   "....X.X.",
                   "....X.X.",
                   "........"));

    // 21 (0x15) '§' section sign
    f.set(0x15, px(".XXXX...",
                   "XX......",
                   ".XXXX...",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXXX...",
                   "....XX..",
                   ".XXXX..."));

    // 22 (0x16) '▬' black rectangle
    f.set(0x16, px("........",
                   "........",
                   "........",
                   "........",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   "........"));

    // 23 (0x17) '↨' up down arrow with base
    f.set(0x17, px("...XX...",
                   "..XXXX..",
                   ".XXXXXX.",
                   "...XX...",
                   ".XXXXXX.",
                   "..XXXX..",
                   "...XX...",
                   "XXXXXXXX"));

    // 24 (0x18) '↑' upwards arrow
    f.set(0x18, px("...XX...",
                   "..XXXX..",
                   ".XXXXXX.",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "........"));

    // 25 (0x19) '↓' downwards arrow
    f.set(0x19, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   ".XXXXXX.",
                   "..XXXX..",
                   "...XX...",
                   "........"));

    // 26 (0x1A) '→' rightwards arrow
    f.set(0x1A, px("........",
                   "....X...",
                   "....XX..",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   "....XX..",
                   "....X...",
                   "........"));

    // 27 (0x1B) '←' leftwards arrow
    f.set(0x1B, px("........",
                   "..X.....",
                   ".XX.....",
                   "XXXXXXX.",
                   "XXXXXXX.",
                   ".XX.....",
                   "..X.....",
                   "........"));

    // 28 (0x1C) '∟' right angle
    f.set(0x1C, px("........",
                   "........",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XXXXXXX.",
                   "........",
                   "........"));

    // 29 (0x1D) '↔' left right arrow
    f.set(0x1D, px("........",
                   "..X..X..",
                   ".XX..XX.",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   ".XX..XX.",
                   "..X..X..",
                   "........"));

    // 30 (0x1E) '▲' up-pointing triangle
    f.set(0x1E, px("........",
                   "........",
                   "...XX...",
                   "..XXXX..",
                   ".XXXXXX.",
                   "XXXXXXXX",
                   "........",
                   "........"));

    // 31 (0x1F) '▼' down-pointing triangle
    f.set(0x1F, px("........",
                   "........",
                   "XXXXXXXX",
                   ".XXXXXX.",
                   "..XXXX..",
                   "...XX...",
                   "........",
                   "........"));

    // 33 (0x21) '!' exclamation mark
    f.set(0x21, px("..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "........",
                   "..XX....",
                   "........"));

    // 34 (0x22) '"' quotation mark
    f.set(0x22, px(".XX.XX..",
                   ".XX.XX..",
                   ".XX.XX..",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 35 (0x23) '#' number sign
    f.set(0x23, px(".XX.XX..",
                   ".XX.XX..",
                   "XXXXXXX.",
                   ".XX.XX..",
                   "XXXXXXX.",
                   ".XX.XX..",
                   ".XX.XX..",
                   "........"));

    // 36 (0x24) '$' dollar sign
    f.set(0x24, px("..XX....",
                   ".XXXXXX.",
                   "XX......",
                   ".XXXXX..",
                   ".....XX.",
                   "XXXXXX..",
                   "..XX....",
                   "........"));

    // 37 (0x25) '%' percent sign
    f.set(0x25, px("........",
                   "XX...XX.",
                   "XX..XX..",
                   "...XX...",
                   "..XX....",
                   ".XX..XX.",
                   "XX...XX.",
                   "........"));

    // 38 (0x26) '&' ampersand
    f.set(0x26, px("..XXX...",
                   ".XX.XX..",
                   "..XXX...",
                   ".XXX.XX.",
                   "XX.XXX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 39 (0x27) ''' apostrophe
    f.set(0x27, px("..XX....",
                   "..XX....",
                   ".XX.....",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 40 (0x28) '(' left parenthesis
    f.set(0x28, px("...XX...",
                   "..XX....",
                   ".XX.....",
                   ".XX.....",
                   ".XX.....",
                   "..XX....",
                   "...XX...",
                   "........"));

    // 41 (0x29) ')' right parenthesis
    f.set(0x29, px(".XX.....",
                   "..XX....",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   "........"));

    // 42 (0x2A) '*' asterisk
    f.set(0x2A, px("........",
                   ".XX.XX..",
                   "..XXX...",
                   "XXXXXXX.",
                   "..XXX...",
                   ".XX.XX..",
                   "........",
                   "........"));

    // 43 (0x2B) '+' plus sign
    f.set(0x2B, px("........",
                   "..XX....",
                   "..XX....",
                   "XXXXXX..",
                   "..XX....",
                   "..XX....",
                   "........",
                   "........"));

    // 44 (0x2C) ',' comma
    f.set(0x2C, px("........",
                   "........",
                   "........",
                   "........",
                   "........",
                   "..XX....",
                   "..XX....",
                   ".XX....."));

    // 45 (0x2D) '-' hyphen-minus
    f.set(0x2D, px("........",
                   "........",
                   "........",
                   "XXXXXX..",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 46 (0x2E) '.' full stop
    f.set(0x2E, px("........",
                   "........",
                   "........",
                   "........",
                   "........",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 47 (0x2F) '/' solidus
    f.set(0x2F, px("......X.",
                   ".....XX.",
                   "....XX..",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   "XX......",
                   "........"));

    // 48 (0x30) '0' digit zero
    f.set(0x30, px(".XXXXX..",
                   "XX...XX.",
                   "XX..XXX.",
                   "XX.X.XX.",
                   "XXX..XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 49 (0x31) '1' digit one
    f.set(0x31, px("..XX....",
                   ".XXX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "XXXXXX..",
                   "........"));

    // 50 (0x32) '2' digit two
    f.set(0x32, px(".XXXXX..",
                   "XX...XX.",
                   ".....XX.",
                   "...XXX..",
                   ".XX.....",
                   "XX......",
                   "XXXXXXX.",
                   "........"));

    // 51 (0x33) '3' digit three
    f.set(0x33, px(".XXXXX..",
                   "XX...XX.",
                   ".....XX.",
                   "..XXXX..",
                   ".....XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 52 (0x34) '4' digit four
    f.set(0x34, px("....XX..",
                   "...XXX..",
                   "..XXXX..",
                   ".XX.XX..",
                   "XXXXXXX.",
                   "....XX..",
                   "....XX..",
                   "........"));

    // 53 (0x35) '5' digit five
    f.set(0x35, px("XXXXXXX.",
                   "XX......",
                   "XXXXXX..",
                   ".....XX.",
                   ".....XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 54 (0x36) '6' digit six
    f.set(0x36, px("..XXXX..",
                   ".XX.....",
                   "XX......",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 55 (0x37) '7' digit seven
    f.set(0x37, px("XXXXXXX.",
                   "XX...XX.",
                   ".....XX.",
                   "....XX..",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "........"));

    // 56 (0x38) '8' digit eight
    f.set(0x38, px(".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 57 (0x39) '9' digit nine
    f.set(0x39, px(".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   ".....XX.",
                   "....XX..",
                   ".XXXX...",
                   "........"));

    // 58 (0x3A) ':' colon
    f.set(0x3A, px("........",
                   "..XX....",
                   "..XX....",
                   "........",
                   "........",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 59 (0x3B) ';' semicolon
    f.set(0x3B, px("........",
                   "..XX....",
                   "..XX....",
                   "........",
                   "........",
                   "..XX....",
                   "..XX....",
                   ".XX....."));

    // 60 (0x3C) '<' less-than sign
    f.set(0x3C, px("....XX..",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   "..XX....",
                   "...XX...",
                   "....XX..",
                   "........"));

    // 61 (0x3D) '=' equals sign
    f.set(0x3D, px("........",
                   "........",
                   "XXXXXX..",
                   "........",
                   "XXXXXX..",
                   "........",
                   "........",
                   "........"));

    // 62 (0x3E) '>' greater-than sign
    f.set(0x3E, px(".XX.....",
                   "..XX....",
                   "...XX...",
                   "....XX..",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   "........"));

    // 63 (0x3F) '?' question mark
    f.set(0x3F, px(".XXXXX..",
                   "XX...XX.",
                   "....XX..",
                   "...XX...",
                   "...XX...",
                   "........",
                   "...XX...",
                   "........"));

    // 64 (0x40) '@' commercial at
    f.set(0x40, px(".XXXXX..",
                   "XX...XX.",
                   "XX.XXXX.",
                   "XX.XXXX.",
                   "XX.XXX..",
                   "XX......",
                   ".XXXXX..",
                   "........"));

    // 65 (0x41) 'A'
    f.set(0x41, px("..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 66 (0x42) 'B'
    f.set(0x42, px("XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXX..",
                   "........"));

    // 67 (0x43) 'C'
    f.set(0x43, px(".XXXXX..",
                   "XX...XX.",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 68 (0x44) 'D'
    f.set(0x44, px("XXXXX...",
                   "XX..XX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX..XX..",
                   "XXXXX...",
                   "........"));

    // 69 (0x45) 'E'
    f.set(0x45, px("XXXXXXX.",
                   "XX......",
                   "XX......",
                   "XXXXXX..",
                   "XX......",
                   "XX......",
                   "XXXXXXX.",
                   "........"));

    // 70 (0x46) 'F'
    f.set(0x46, px("XXXXXXX.",
                   "XX......",
                   "XX......",
                   "XXXXXX..",
                   "XX......",
                   "XX......",
                   "XX......",
                   "........"));

    // 71 (0x47) 'G'
    f.set(0x47, px(".XXXXX..",
                   "XX...XX.",
                   "XX......",
                   "XX..XXX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 72 (0x48) 'H'
    f.set(0x48, px("XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 73 (0x49) 'I'
    f.set(0x49, px(".XXXX...",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 74 (0x4A) 'J'
    f.set(0x4A, px("...XXXX.",
                   "....XX..",
                   "....XX..",
                   "....XX..",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXXX...",
                   "........"));

    // 75 (0x4B) 'K'
    f.set(0x4B, px("XX...XX.",
                   "XX..XX..",
                   "XX.XX...",
                   "XXXX....",
                   "XX.XX...",
                   "XX..XX..",
                   "XX...XX.",
                   "........"));

    // 76 (0x4C) 'L'
    f.set(0x4C, px("XX......",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XXXXXXX.",
                   "........"));

    // 77 (0x4D) 'M'
    f.set(0x4D, px("XX...XX.",
                   "XXX.XXX.",
                   "XXXXXXX.",
                   "XX.X.XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 78 (0x4E) 'N'
    f.set(0x4E, px("XX...XX.",
                   "XXX..XX.",
                   "XXXX.XX.",
                   "XX.XXXX.",
                   "XX..XXX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 79 (0x4F) 'O'
    f.set(0x4F, px(".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 80 (0x50) 'P'
    f.set(0x50, px("XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXX..",
                   "XX......",
                   "XX......",
                   "XX......",
                   "........"));

    // 81 (0x51) 'Q'
    f.set(0x51, px(".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX.X.XX.",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 82 (0x52) 'R'
    f.set(0x52, px("XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXX..",
                   "XX.XX...",
                   "XX..XX..",
                   "XX...XX.",
                   "........"));

    // 83 (0x53) 'S'
    f.set(0x53, px(".XXXXX..",
                   "XX...XX.",
                   "XX......",
                   ".XXXXX..",
                   ".....XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 84 (0x54) 'T'
    f.set(0x54, px("XXXXXX..",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 85 (0x55) 'U'
    f.set(0x55, px("XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 86 (0x56) 'V'
    f.set(0x56, px("XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XX.XX..",
                   "..XXX...",
                   "...X....",
                   "........"));

    // 87 (0x57) 'W'
    f.set(0x57, px("XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX.X.XX.",
                   "XXXXXXX.",
                   "XXX.XXX.",
                   "XX...XX.",
                   "........"));

    // 88 (0x58) 'X'
    f.set(0x58, px("XX...XX.",
                   "XX...XX.",
                   ".XX.XX..",
                   "..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 89 (0x59) 'Y'
    f.set(0x59, px("XX..XX..",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXXX...",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 90 (0x5A) 'Z'
    f.set(0x5A, px("XXXXXXX.",
                   ".....XX.",
                   "....XX..",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   "XXXXXXX.",
                   "........"));

    // 91 (0x5B) '[' left square bracket
    f.set(0x5B, px(".XXXX...",
                   ".XX.....",
                   ".XX.....",
                   ".XX.....",
                   ".XX.....",
                   ".XX.....",
                   ".XXXX...",
                   "........"));

    // 92 (0x5C) '\' reverse solidus
    f.set(0x5C, px("X.......",
                   "XX......",
                   ".XX.....",
                   "..XX....",
                   "...XX...",
                   "....XX..",
                   ".....XX.",
                   "........"));

    // 93 (0x5D) ']' right square bracket
    f.set(0x5D, px(".XXXX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   ".XXXX...",
                   "........"));

    // 94 (0x5E) '^' circumflex accent
    f.set(0x5E, px("...X....",
                   "..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 95 (0x5F) '_' low line
    f.set(0x5F, px("........",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........",
                   "XXXXXXXX"));

    // 96 (0x60) '`' grave accent
    f.set(0x60, px("..XX....",
                   "..XX....",
                   "...XX...",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 97 (0x61) 'a'
    f.set(0x61, px("........",
                   "........",
                   ".XXXX...",
                   "....XX..",
                   ".XXXXX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 98 (0x62) 'b'
    f.set(0x62, px("XX......",
                   "XX......",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXX..",
                   "........"));

    // 99 (0x63) 'c'
    f.set(0x63, px("........",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX......",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 100 (0x64) 'd'
    f.set(0x64, px(".....XX.",
                   ".....XX.",
                   ".XXXXXX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   "........"));

    // 101 (0x65) 'e'
    f.set(0x65, px("........",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX......",
                   ".XXXXX..",
                   "........"));

    // 102 (0x66) 'f'
    f.set(0x66, px("...XXX..",
                   "..XX.XX.",
                   "..XX....",
                   "XXXXXX..",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 103 (0x67) 'g'
    f.set(0x67, px("........",
                   "........",
                   ".XXXXXX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   ".....XX.",
                   "XXXXXX.."));

    // 104 (0x68) 'h'
    f.set(0x68, px("XX......",
                   "XX......",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 105 (0x69) 'i'
    f.set(0x69, px("..XX....",
                   "........",
                   ".XXX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 106 (0x6A) 'j'
    f.set(0x6A, px(".....XX.",
                   "........",
                   "....XXX.",
                   ".....XX.",
                   ".....XX.",
                   ".....XX.",
                   "XX...XX.",
                   ".XXXXX.."));

    // 107 (0x6B) 'k'
    f.set(0x6B, px("XX......",
                   "XX......",
                   "XX..XX..",
                   "XX.XX...",
                   "XXXX....",
                   "XX.XX...",
                   "XX..XX..",
                   "........"));

    // 108 (0x6C) 'l'
    f.set(0x6C, px(".XXX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 109 (0x6D) 'm'
    f.set(0x6D, px("........",
                   "........",
                   "XXX.XX..",
                   "XX.X.XX.",
                   "XX.X.XX.",
                   "XX.X.XX.",
                   "XX.X.XX.",
                   "........"));

    // 110 (0x6E) 'n'
    f.set(0x6E, px("........",
                   "........",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 111 (0x6F) 'o'
    f.set(0x6F, px("........",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 112 (0x70) 'p'
    f.set(0x70, px("........",
                   "........",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXX..",
                   "XX......",
                   "XX......"));

    // 113 (0x71) 'q'
    f.set(0x71, px("........",
                   "........",
                   ".XXXXXX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   ".....XX.",
                   ".....XX."));

    // 114 (0x72) 'r'
    f.set(0x72, px("........",
                   "........",
                   "XX.XXX..",
                   "XXX..XX.",
                   "XX......",
                   "XX......",
                   "XX......",
                   "........"));

    // 115 (0x73) 's'
    f.set(0x73, px("........",
                   "........",
                   ".XXXXXX.",
                   "XX......",
                   ".XXXXX..",
                   ".....XX.",
                   "XXXXXX..",
                   "........"));

    // 116 (0x74) 't'
    f.set(0x74, px("..XX....",
                   "..XX....",
                   "XXXXXX..",
                   "..XX....",
                   "..XX....",
                   "..XX.XX.",
                   "...XXX..",
                   "........"));

    // 117 (0x75) 'u'
    f.set(0x75, px("........",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   "........"));

    // 118 (0x76) 'v'
    f.set(0x76, px("........",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XX.XX..",
                   "..XXX...",
                   "........"));

    // 119 (0x77) 'w'
    f.set(0x77, px("........",
                   "........",
                   "XX...XX.",
                   "XX.X.XX.",
                   "XX.X.XX.",
                   "XXXXXXX.",
                   ".XX.XX..",
                   "........"));

    // 120 (0x78) 'x'
    f.set(0x78, px("........",
                   "........",
                   "XX...XX.",
                   ".XX.XX..",
                   "..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "........"));

    // 121 (0x79) 'y'
    f.set(0x79, px("........",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   ".....XX.",
                   "XXXXXX.."));

    // 122 (0x7A) 'z'
    f.set(0x7A, px("........",
                   "........",
                   "XXXXXXX.",
                   "....XX..",
                   "..XXX...",
                   ".XX.....",
                   "XXXXXXX.",
                   "........"));

    // 123 (0x7B) '{' left curly bracket
    f.set(0x7B, px("...XXX..",
                   "..XX....",
                   "..XX....",
                   "XXX.....",
                   "..XX....",
                   "..XX....",
                   "...XXX..",
                   "........"));

    // 124 (0x7C) '|' vertical line
    f.set(0x7C, px("..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 125 (0x7D) '}' right curly bracket
    f.set(0x7D, px("XXX.....",
                   "..XX....",
                   "..XX....",
                   "...XXX..",
                   "..XX....",
                   "..XX....",
                   "XXX.....",
                   "........"));

    // 126 (0x7E) '~' tilde
    f.set(0x7E, px(".XXX.XX.",
                   "XX.XXX..",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 127 (0x7F) '⌂' house
    f.set(0x7F, px("........",
                   "...X....",
                   "..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXXX.",
                   "........"));

    // 128 (0x80) 'Ç' C with cedilla
    f.set(0x80, px(".XXXXX..",
                   "XX...XX.",
                   "XX......",
                   "XX......",
                   "XX...XX.",
                   ".XXXXX..",
                   "...XX...",
                   "..XX...."));

    // 129 (0x81) 'ü' u with diaeresis
    f.set(0x81, px(".XX.XX..",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   "........"));

    // 130 (0x82) 'é' e with acute
    f.set(0x82, px("....XX..",
                   "...XX...",
                   "........",
                   ".XXXXX..",
                   "XX..XXX.",
                   "XXXX....",
                   ".XXXXX..",
                   "........"));

    // 131 (0x83) 'â' a with circumflex
    f.set(0x83, px("..XXX...",
                   ".XX.XX..",
                   "........",
                   ".XXXXX..",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 132 (0x84) 'ä' a with diaeresis
    f.set(0x84, px(".XX.XX..",
                   "........",
                   ".XXXX...",
                   "....XX..",
                   ".XXXXX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 133 (0x85) 'à' a with grave
    f.set(0x85, px(".XX.....",
                   "..XX....",
                   "........",
                   ".XXXXX..",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 134 (0x86) 'å' a with ring
    f.set(0x86, px("..XXX...",
                   "..X.X...",
                   "..XXX...",
                   ".XXXXX..",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 135 (0x87) 'ç' c with cedilla
    f.set(0x87, px("........",
                   "........",
                   ".XXXXX..",
                   "XX......",
                   "XX......",
                   ".XXXXX..",
                   "...XX...",
                   "..XX...."));

    // 136 (0x88) 'ê' e with circumflex
    f.set(0x88, px("..XXX...",
                   ".XX.XX..",
                   "........",
                   ".XXXXX..",
                   "XX..XXX.",
                   "XXXX....",
                   ".XXXXX..",
                   "........"));

    // 137 (0x89) 'ë' e with diaeresis
    f.set(0x89, px(".XX.XX..",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX......",
                   ".XXXXX..",
                   "........"));

    // 138 (0x8A) 'è' e with grave
    f.set(0x8A, px(".XX.....",
                   "..XX....",
                   "........",
                   ".XXXXX..",
                   "XX..XXX.",
                   "XXXX....",
                   ".XXXXX..",
                   "........"));

    // 139 (0x8B) 'ï' i with diaeresis
    f.set(0x8B, px("XX..XX..",
                   "........",
                   ".XXX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 140 (0x8C) 'î' i with circumflex
    f.set(0x8C, px(".XXX....",
                   "XX.XX...",
                   "........",
                   ".XXX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 141 (0x8D) 'ì' i with grave
    f.set(0x8D, px("XX......",
                   ".XX.....",
                   "........",
                   ".XXX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 142 (0x8E) 'Ä' A with diaeresis
    f.set(0x8E, px(".XX.XX..",
                   "........",
                   "..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX...XX.",
                   "........"));

    // 143 (0x8F) 'Å' A with ring
    f.set(0x8F, px("..XXX...",
                   "..X.X...",
                   "..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX...XX.",
                   "........"));

    // 144 (0x90) 'É' E with acute
    f.set(0x90, px("....XX..",
                   "........",
                   "XXXXXXX.",
                   "XX......",
                   "XXXXX...",
                   "XX......",
                   "XXXXXXX.",
                   "........"));

    // 145 (0x91) 'æ' ae
    f.set(0x91, px("........",
                   "........",
                   ".XXXXX..",
                   "...XX.X.",
                   ".XXXXXX.",
                   "XX.X....",
                   ".XXXXXX.",
                   "........"));

    // 146 (0x92) 'Æ' AE
    f.set(0x92, px("..XXXXX.",
                   ".XX.XX..",
                   "XX..XX..",
                   "XXXXXXX.",
                   "XX..XX..",
                   "XX..XX..",
                   "XX..XXX.",
                   "........"));

    // 147 (0x93) 'ô' o with circumflex
    f.set(0x93, px("..XXX...",
                   ".XX.XX..",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 148 (0x94) 'ö' o with diaeresis
    f.set(0x94, px(".XX.XX..",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 149 (0x95) 'ò' o with grave
    f.set(0x95, px(".XX.....",
                   "..XX....",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 150 (0x96) 'û' u with circumflex
    f.set(0x96, px("..XXX...",
                   ".XX.XX..",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   "........"));

    // 151 (0x97) 'ù' u with grave
    f.set(0x97, px(".XX.....",
                   "..XX....",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   "........"));

    // 152 (0x98) 'ÿ' y with diaeresis
    f.set(0x98, px(".XX.XX..",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   ".....XX.",
                   "XXXXXX.."));

    // 153 (0x99) 'Ö' O with diaeresis
    f.set(0x99, px(".XX.XX..",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 154 (0x9A) 'Ü' U with diaeresis
    f.set(0x9A, px(".XX.XX..",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 155 (0x9B) '¢' cent sign
    f.set(0x9B, px("...X....",
                   ".XXXXX..",
                   "XX.X.XX.",
                   "XX.X....",
                   "XX.X.XX.",
                   ".XXXXX..",
                   "...X....",
                   "........"));

    // 156 (0x9C) '£' pound sign
    f.set(0x9C, px("..XXX...",
                   ".XX.XX..",
                   ".XX.....",
                   "XXXXX...",
                   ".XX.....",
                   "XX....X.",
                   "XXXXXXX.",
                   "........"));

    // 157 (0x9D) '¥' yen sign
    f.set(0x9D, px("XX..XX..",
                   "XX..XX..",
                   ".XXXX...",
                   "XXXXXX..",
                   "..XX....",
                   "XXXXXX..",
                   "..XX....",
                   "........"));

    // 158 (0x9E) '₧' peseta sign
    f.set(0x9E, px("XXX.....",
                   "XX.X....",
                   "XX.X..X.",
                   "XXX..XXX",
                   "XX....X.",
                   "XX....X.",
                   "XX.....X",
                   "........"));

    // 159 (0x9F) 'ƒ' f with hook
    f.set(0x9F, px("....XXX.",
                   "...XX...",
                   ".XXXXX..",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "XX.XX...",
                   ".XXX...."));

    // 160 (0xA0) 'á' a with acute
    f.set(0xA0, px("....XX..",
                   "...XX...",
                   "........",
                   ".XXXXX..",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXX.XX.",
                   "........"));

    // 161 (0xA1) 'í' i with acute
    f.set(0xA1, px("...XX...",
                   "..XX....",
                   "........",
                   ".XXX....",
                   "..XX....",
                   "..XX....",
                   ".XXXX...",
                   "........"));

    // 162 (0xA2) 'ó' o with acute
    f.set(0xA2, px("....XX..",
                   "...XX...",
                   "........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 163 (0xA3) 'ú' u with acute
    f.set(0xA3, px("....XX..",
                   "...XX...",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXXX.",
                   "........"));

    // 164 (0xA4) 'ñ' n with tilde
    f.set(0xA4, px(".XXX.XX.",
                   "XX.XXX..",
                   "........",
                   "XXXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 165 (0xA5) 'Ñ' N with tilde
    f.set(0xA5, px(".XXX.XX.",
                   "XX.XXX..",
                   "........",
                   "XXX..XX.",
                   "XXXX.XX.",
                   "XX.XXXX.",
                   "XX..XXX.",
                   "........"));

    // 166 (0xA6) 'ª' feminine ordinal indicator
    f.set(0xA6, px(".XXXX...",
                   "XX.XX...",
                   "XX.XX...",
                   ".XXXXX..",
                   "........",
                   "XXXXXX..",
                   "........",
                   "........"));

    // 167 (0xA7) 'º' masculine ordinal indicator
    f.set(0xA7, px(".XXX....",
                   "XX.XX...",
                   "XX.XX...",
                   ".XXX....",
                   "........",
                   "XXXXX...",
                   "........",
                   "........"));

    // 168 (0xA8) '¿' inverted question mark
    f.set(0xA8, px("..XX....",
                   "........",
                   "..XX....",
                   "..XX....",
                   ".XX.....",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 169 (0xA9) '⌐' reversed not sign
    f.set(0xA9, px("........",
                   "........",
                   "........",
                   "XXXXXX..",
                   "XX......",
                   "XX......",
                   "........",
                   "........"));

    // 170 (0xAA) '¬' not sign
    f.set(0xAA, px("........",
                   "........",
                   "........",
                   "XXXXXX..",
                   "....XX..",
                   "....XX..",
                   "........",
                   "........"));

    // 171 (0xAB) '½' one half
    f.set(0xAB, px("XX....X.",
                   ".X...X..",
                   ".X..X...",
                   "XXXX.XX.",
                   "..X....X",
                   ".X....X.",
                   "X....X..",
                   "....XXXX"));

    // 172 (0xAC) '¼' one quarter
    f.set(0xAC, px("XX....X.",
                   ".X...X..",
                   ".X..X...",
                   "XXXX..X.",
                   "..X..XX.",
                   ".X..X.X.",
                   "X...XXXX",
                   "......X."));

    // 173 (0xAD) '¡' inverted exclamation mark
    f.set(0xAD, px("..XX....",
                   "........",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "..XX....",
                   "........"));

    // 174 (0xAE) '«' left-pointing double angle quotation mark
    f.set(0xAE, px("........",
                   "........",
                   "..XX.XX.",
                   ".XX.XX..",
                   "XX.XX...",
                   ".XX.XX..",
                   "..XX.XX.",
                   "........"));

    // 175 (0xAF) '»' right-pointing double angle quotation mark
    f.set(0xAF, px("........",
                   "........",
                   "XX.XX...",
                   ".XX.XX..",
                   "..XX.XX.",
                   ".XX.XX..",
                   "XX.XX...",
                   "........"));

    // 176 (0xB0) '░' light shade
    f.set(0xB0, px("X...X...",
                   "..X...X.",
                   "X...X...",
                   "..X...X.",
                   "X...X...",
                   "..X...X.",
                   "X...X...",
                   "..X...X."));

    // 177 (0xB1) '▒' medium shade
    f.set(0xB1, px("X.X.X.X.",
                   ".X.X.X.X",
                   "X.X.X.X.",
                   ".X.X.X.X",
                   "X.X.X.X.",
                   ".X.X.X.X",
                   "X.X.X.X.",
                   ".X.X.X.X"));

    // 178 (0xB2) '▓' dark shade
    f.set(0xB2, px(".XXX.XXX",
                   "XX.XXX.X",
                   ".XXX.XXX",
                   "XX.XXX.X",
                   ".XXX.XXX",
                   "XX.XXX.X",
                   ".XXX.XXX",
                   "XX.XXX.X"));

    // 179 (0xB3) '│' box: single up down
    f.set(0xB3, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 180 (0xB4) '┤' box: single up down left
    f.set(0xB4, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "XXXXX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 181 (0xB5) '╡' box: single up down; double left
    f.set(0xB5, px("...XX...",
                   "...XX...",
                   "XXXXX...",
                   "...XX...",
                   "XXXXX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 182 (0xB6) '╢' box: single left; double up down
    f.set(0xB6, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "XXX..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 183 (0xB7) '╖' box: single left; double down
    f.set(0xB7, px("........",
                   "........",
                   "........",
                   "XXXXXX..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 184 (0xB8) '╕' box: single down; double left
    f.set(0xB8, px("........",
                   "........",
                   "XXXXX...",
                   "...XX...",
                   "XXXXX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 185 (0xB9) '╣' box: double up down left
    f.set(0xB9, px("..X..X..",
                   "..X..X..",
                   "XXX..X..",
                   ".....X..",
                   "XXX..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 186 (0xBA) '║' box: double up down
    f.set(0xBA, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 187 (0xBB) '╗' box: double down left
    f.set(0xBB, px("........",
                   "........",
                   "XXXXXX..",
                   ".....X..",
                   "XXX..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 188 (0xBC) '╝' box: double up left
    f.set(0xBC, px("..X..X..",
                   "..X..X..",
                   "XXX..X..",
                   ".....X..",
                   "XXXXXX..",
                   "........",
                   "........",
                   "........"));

    // 189 (0xBD) '╜' box: single left; double up
    f.set(0xBD, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "XXXXXX..",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 190 (0xBE) '╛' box: single up; double left
    f.set(0xBE, px("...XX...",
                   "...XX...",
                   "XXXXX...",
                   "...XX...",
                   "XXXXX...",
                   "........",
                   "........",
                   "........"));

    // 191 (0xBF) '┐' box: single down left
    f.set(0xBF, px("........",
                   "........",
                   "........",
                   "XXXXX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 192 (0xC0) '└' box: single up right
    f.set(0xC0, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "...XXXXX",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 193 (0xC1) '┴' box: single up left right
    f.set(0xC1, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 194 (0xC2) '┬' box: single down left right
    f.set(0xC2, px("........",
                   "........",
                   "........",
                   "XXXXXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 195 (0xC3) '├' box: single up down right
    f.set(0xC3, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "...XXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 196 (0xC4) '─' box: single left right
    f.set(0xC4, px("........",
                   "........",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 197 (0xC5) '┼' box: single up down left right
    f.set(0xC5, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "XXXXXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 198 (0xC6) '╞' box: single up down; double right
    f.set(0xC6, px("...XX...",
                   "...XX...",
                   "...XXXXX",
                   "...XX...",
                   "...XXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 199 (0xC7) '╟' box: single right; double up down
    f.set(0xC7, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..XXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 200 (0xC8) '╚' box: double up right
    f.set(0xC8, px("..X..X..",
                   "..X..X..",
                   "..X..XXX",
                   "..X.....",
                   "..XXXXXX",
                   "........",
                   "........",
                   "........"));

    // 201 (0xC9) '╔' box: double down right
    f.set(0xC9, px("........",
                   "........",
                   "..XXXXXX",
                   "..X.....",
                   "..X..XXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 202 (0xCA) '╩' box: double up left right
    f.set(0xCA, px("..X..X..",
                   "..X..X..",
                   "XXX..XXX",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........"));

    // 203 (0xCB) '╦' box: double down left right
    f.set(0xCB, px("........",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "XXX..XXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 204 (0xCC) '╠' box: double up down right
    f.set(0xCC, px("..X..X..",
                   "..X..X..",
                   "..X..XXX",
                   "..X.....",
                   "..X..XXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 205 (0xCD) '═' box: double left right
    f.set(0xCD, px("........",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........"));

    // 206 (0xCE) '╬' box: double up down left right
    f.set(0xCE, px("..X..X..",
                   "..X..X..",
                   "XXX..XXX",
                   "........",
                   "XXX..XXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 207 (0xCF) '╧' box: single up; double left right
    f.set(0xCF, px("...XX...",
                   "...XX...",
                   "XXXXXXXX",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........"));

    // 208 (0xD0) '╨' box: single left right; double up
    f.set(0xD0, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 209 (0xD1) '╤' box: single down; double left right
    f.set(0xD1, px("........",
                   "........",
                   "XXXXXXXX",
                   "........",
                   "XXXXXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 210 (0xD2) '╥' box: single left right; double down
    f.set(0xD2, px("........",
                   "........",
                   "........",
                   "XXXXXXXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 211 (0xD3) '╙' box: single right; double up
    f.set(0xD3, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..XXXXXX",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 212 (0xD4) '╘' box: single up; double right
    f.set(0xD4, px("...XX...",
                   "...XX...",
                   "...XXXXX",
                   "...XX...",
                   "...XXXXX",
                   "........",
                   "........",
                   "........"));

    // 213 (0xD5) '╒' box: single down; double right
    f.set(0xD5, px("........",
                   "........",
                   "...XXXXX",
                   "...XX...",
                   "...XXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 214 (0xD6) '╓' box: single right; double down
    f.set(0xD6, px("........",
                   "........",
                   "........",
                   "..XXXXXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 215 (0xD7) '╫' box: single left right; double up down
    f.set(0xD7, px("..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "XXXXXXXX",
                   "..X..X..",
                   "..X..X..",
                   "..X..X..",
                   "..X..X.."));

    // 216 (0xD8) '╪' box: single up down; double left right
    f.set(0xD8, px("...XX...",
                   "...XX...",
                   "XXXXXXXX",
                   "........",
                   "XXXXXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 217 (0xD9) '┘' box: single up left
    f.set(0xD9, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "XXXXX...",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 218 (0xDA) '┌' box: single down right
    f.set(0xDA, px("........",
                   "........",
                   "........",
                   "...XXXXX",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 219 (0xDB) '█' full block
    f.set(0xDB, px("XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX"));

    // 220 (0xDC) '▄' lower half block
    f.set(0xDC, px("........",
                   "........",
                   "........",
                   "........",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX"));

    // 221 (0xDD) '▌' left half block
    f.set(0xDD, px("XXXX....",
                   "XXXX....",
                   "XXXX....",
                   "XXXX....",
                   "XXXX....",
                   "XXXX....",
                   "XXXX....",
                   "XXXX...."));

    // 222 (0xDE) '▐' right half block
    f.set(0xDE, px("....XXXX",
                   "....XXXX",
                   "....XXXX",
                   "....XXXX",
                   "....XXXX",
                   "....XXXX",
                   "....XXXX",
                   "....XXXX"));

    // 223 (0xDF) '▀' upper half block
    f.set(0xDF, px("XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "XXXXXXXX",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 224 (0xE0) 'α' alpha
    f.set(0xE0, px("........",
                   "........",
                   ".XXX.XX.",
                   "XX.XXX..",
                   "XX..XX..",
                   "XX.XXX..",
                   ".XXX.XX.",
                   "........"));

    // 225 (0xE1) 'ß' sharp s
    f.set(0xE1, px(".XXXX...",
                   "XX..XX..",
                   "XX.XX...",
                   "XX..XX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX.XXX..",
                   "XX......"));

    // 226 (0xE2) 'Γ' Gamma
    f.set(0xE2, px("XXXXXXX.",
                   "XX...XX.",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XX......",
                   "XX......",
                   "........"));

    // 227 (0xE3) 'π' pi
    f.set(0xE3, px("........",
                   "........",
                   "XXXXXXX.",
                   ".XX.XX..",
                   ".XX.XX..",
                   ".XX.XX..",
                   ".XX.XX..",
                   "........"));

    // 228 (0xE4) 'Σ' Sigma
    f.set(0xE4, px("XXXXXXX.",
                   "XX...XX.",
                   ".XX.....",
                   "..XX....",
                   ".XX.....",
                   "XX...XX.",
                   "XXXXXXX.",
                   "........"));

    // 229 (0xE5) 'σ' sigma
    f.set(0xE5, px("........",
                   "........",
                   ".XXXXXX.",
                   "XX.XX...",
                   "XX..XX..",
                   "XX..XX..",
                   ".XXXX...",
                   "........"));

    // 230 (0xE6) 'µ' micro sign
    f.set(0xE6, px("........",
                   "........",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX......",
                   "XX......"));

    // 231 (0xE7) 'τ' tau
    f.set(0xE7, px("........",
                   "........",
                   ".XXXXXX.",
                   "XX.XX...",
                   "...XX...",
                   "...XX...",
                   "...XXX..",
                   "........"));

    // 232 (0xE8) 'Φ' Phi
    f.set(0xE8, px("XXXXXX..",
                   "..XX....",
                   ".XXXX...",
                   "XX..XX..",
                   ".XXXX...",
                   "..XX....",
                   "XXXXXX..",
                   "........"));

    // 233 (0xE9) 'Θ' Theta
    f.set(0xE9, px("..XXX...",
                   ".XX.XX..",
                   "XX...XX.",
                   "XXXXXXX.",
                   "XX...XX.",
                   ".XX.XX..",
                   "..XXX...",
                   "........"));

    // 234 (0xEA) 'Ω' Omega
    f.set(0xEA, px(".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   ".XX.XX..",
                   ".XX.XX..",
                   "XXX.XXX.",
                   "........"));

    // 235 (0xEB) 'δ' delta
    f.set(0xEB, px("..XXXX..",
                   ".XX.....",
                   "..XX....",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   ".XXXXX..",
                   "........"));

    // 236 (0xEC) '∞' infinity
    f.set(0xEC, px("........",
                   "........",
                   ".XX..XX.",
                   "X..XX..X",
                   "X..XX..X",
                   ".XX..XX.",
                   "........",
                   "........"));

    // 237 (0xED) 'φ' phi
    f.set(0xED, px("......X.",
                   ".XXXXX..",
                   "XX..XXX.",
                   "XX.X.XX.",
                   "XXX..XX.",
                   ".XXXXX..",
                   "X.......",
                   "........"));

    // 238 (0xEE) 'ε' epsilon
    f.set(0xEE, px("..XXXX..",
                   ".XX.....",
                   "XX......",
                   "XXXXX...",
                   "XX......",
                   ".XX.....",
                   "..XXXX..",
                   "........"));

    // 239 (0xEF) '∩' intersection
    f.set(0xEF, px("........",
                   ".XXXXX..",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "XX...XX.",
                   "........"));

    // 240 (0xF0) '≡' identical to
    f.set(0xF0, px("........",
                   "XXXXXX..",
                   "........",
                   "XXXXXX..",
                   "........",
                   "XXXXXX..",
                   "........",
                   "........"));

    // 241 (0xF1) '±' plus-minus sign
    f.set(0xF1, px("..XX....",
                   "..XX....",
                   "XXXXXX..",
                   "..XX....",
                   "..XX....",
                   "........",
                   "XXXXXX..",
                   "........"));

    // 242 (0xF2) '≥' greater-than or equal to
    f.set(0xF2, px(".XX.....",
                   "..XX....",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   "........",
                   "XXXXXX..",
                   "........"));

    // 243 (0xF3) '≤' less-than or equal to
    f.set(0xF3, px("...XX...",
                   "..XX....",
                   ".XX.....",
                   "..XX....",
                   "...XX...",
                   "........",
                   "XXXXXX..",
                   "........"));

    // 244 (0xF4) '⌠' top half integral
    f.set(0xF4, px("....XXX.",
                   "...XX.XX",
                   "...XX.XX",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX..."));

    // 245 (0xF5) '⌡' bottom half integral
    f.set(0xF5, px("...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "...XX...",
                   "XX.XX...",
                   "XX.XX...",
                   ".XXX...."));

    // 246 (0xF6) '÷' division sign
    f.set(0xF6, px("........",
                   "..XX....",
                   "........",
                   "XXXXXX..",
                   "........",
                   "..XX....",
                   "........",
                   "........"));

    // 247 (0xF7) '≈' almost equal to
    f.set(0xF7, px("........",
                   ".XXX.XX.",
                   "XX.XXX..",
                   "........",
                   ".XXX.XX.",
                   "XX.XXX..",
                   "........",
                   "........"));

    // 248 (0xF8) '°' degree sign
    f.set(0xF8, px("..XXX...",
                   ".XX.XX..",
                   "..XXX...",
                   "........",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 249 (0xF9) '∙' bullet operator
    f.set(0xF9, px("........",
                   "........",
                   "........",
                   "...XX...",
                   "...XX...",
                   "........",
                   "........",
                   "........"));

    // 250 (0xFA) '·' middle dot
    f.set(0xFA, px("........",
                   "........",
                   "........",
                   "...XX...",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 251 (0xFB) '√' square root
    f.set(0xFB, px(".....XXX",
                   ".....XX.",
                   ".....XX.",
                   "....XX..",
                   "XX..XX..",
                   ".XXXX...",
                   "..XXX...",
                   "...X...."));

    // 252 (0xFC) 'ⁿ' superscript n
    f.set(0xFC, px("XXXX....",
                   "XX.XX...",
                   "XX.XX...",
                   "XX.XX...",
                   "........",
                   "........",
                   "........",
                   "........"));

    // 253 (0xFD) '²' superscript two
    f.set(0xFD, px(".XXX....",
                   "...XX...",
                   "..XX....",
                   ".XX.....",
                   ".XXXX...",
                   "........",
                   "........",
                   "........"));

    // 254 (0xFE) '■' black square
    f.set(0xFE, px("........",
                   "........",
                   "..XXXX..",
                   "..XXXX..",
                   "..XXXX..",
                   "..XXXX..",
                   "........",
                   "........"));
    // Only the pixels leave the function, as a copy; the sheet and its drawn flags end here. The
    // result is 256 glyphs of eight bytes, 2048 bytes of pixel data, with the three undrawn codes
    // still at the zeros they started with.
    return f.glyphs;
}

}  // namespace

// Being constexpr, this variable forces drawFont to be evaluated by the compiler, which is what
// turns the throws above into build errors. The values are in place before any run-time
// initialisation, so other static objects may use the font while they are being set up. A
// constexpr variable at namespace scope would normally be private to its source file; the extern
// declaration in font.h, included above, gives it external linkage, so keep that include. As an
// example of the layout, kFont8x8[0x41][0] is 0x38, the row "..XXX..." at the top of 'A'.
constexpr std::array<Glyph, 256> kFont8x8 = drawFont();

}  // namespace flim
