// Code page 437: one table of the upper half and one of the pictures the
// adapter shows for the control codes, read both ways.
#include "platform/cp437.h"

#include <array>
#include <utility>

namespace flim {

namespace {

// Unicode for the codes 128-255 of code page 437.
constexpr std::array<char16_t, 128> kUpperHalf = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

// The pictures the adapter shows for the codes 1-31, which a terminal would
// otherwise take as controls.
constexpr std::array<char16_t, 32> kControlPictures = {
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
};

// Letters of the code page whose partner of the other case is in it too,
// lower case first.
constexpr std::array<std::pair<uint8_t, uint8_t>, 10> kCasePairs = {{
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
    {0xE5, 0xE4},  // σ Σ
    {0xED, 0xE8},  // φ Φ
}};

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Next code point of UTF-8 text; a malformed sequence gives U+FFFD, which
// code page 437 has no code for.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (more < 0) return 0xFFFD;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

int cp437Code(char32_t c) {
    if (c >= 32 && c <= 126) return static_cast<int>(c);
    if (c == U'β') return 225;  // the adapter draws one glyph for beta and sharp s
    for (size_t k = 0; k < kUpperHalf.size(); ++k)
        if (kUpperHalf[k] == c) return static_cast<int>(128 + k);
    return -1;
}

}  // namespace

std::string utf8ToCp437(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        int code = cp437Code(nextCodePoint(text, i));
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

std::optional<std::string> utf8ToCp437Exactly(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        int code = cp437Code(nextCodePoint(text, i));
        if (code < 0) return std::nullopt;
        out += static_cast<char>(code);
    }
    return out;
}

uint8_t cp437Upper(uint8_t code) {
    if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - 'a' + 'A');
    for (auto [lower, upper] : kCasePairs)
        if (code == lower) return upper;
    return code;
}

bool cp437EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (cp437Upper(static_cast<uint8_t>(a[i])) != cp437Upper(static_cast<uint8_t>(b[i]))) return false;
    return true;
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if ((b >= 32 && b <= 126) || b == '\r' || b == '\n' || b == '\a' || b == '\b' || b == '\t')
            out += ch;
        else if (b < 32)
            appendUtf8(out, kControlPictures[b]);
        else if (b == 127)
            appendUtf8(out, U'⌂');
        else
            appendUtf8(out, kUpperHalf[b - 128]);
    }
    return out;
}

}  // namespace flim
