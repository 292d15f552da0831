/*
 * Translates the page's key codes and modifier bits without keeping any state. Letters, digits and
 * function keys are worked out as a distance from the first key of their run; other codes are
 * looked up in a table. pageKey joins both translations with the typed text.
 */
#include "hosts/web/page_keys.h"

#include <utility>

namespace flim {
namespace {

// Left and right Shift, Ctrl and Alt share one name here; for Alt the side survives only in the
// modifier bits.
constexpr std::pair<std::string_view, KeyName> kNamed[] = {
    {"Enter", KeyName::Enter},          {"NumpadEnter", KeyName::KeypadEnter},
    {"Backspace", KeyName::Backspace},  {"Escape", KeyName::Escape},
    {"Tab", KeyName::Tab},              {"ArrowUp", KeyName::Up},
    {"ArrowDown", KeyName::Down},       {"ArrowLeft", KeyName::Left},
    {"ArrowRight", KeyName::Right},     {"Home", KeyName::Home},
    {"End", KeyName::End},              {"PageUp", KeyName::PageUp},
    {"PageDown", KeyName::PageDown},    {"Insert", KeyName::Insert},
    {"Delete", KeyName::Delete},        {"NumpadDecimal", KeyName::KeypadPeriod},
    {"ShiftLeft", KeyName::Shift},      {"ShiftRight", KeyName::Shift},
    {"ControlLeft", KeyName::Ctrl},     {"ControlRight", KeyName::Ctrl},
    {"AltLeft", KeyName::Alt},          {"AltRight", KeyName::Alt},
    {"CapsLock", KeyName::CapsLock},    {"NumLock", KeyName::NumLock},
    {"ScrollLock", KeyName::ScrollLock}, {"PrintScreen", KeyName::PrintScreen},
};

// The one digit after a prefix ("Digit7", "Numpad7"), or -1.
int digitAfter(std::string_view code, std::string_view prefix) {
    // The exact length keeps "NumpadEnter" and "NumpadDecimal" out, so they go on to the table.
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return -1;
    char c = code.back();
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

KeyName pageKeyName(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return keyAfter(KeyName::A, code[3] - 'A');
    if (int d = digitAfter(code, "Digit"); d >= 0) return keyAfter(KeyName::Digit0, d);
    if (int d = digitAfter(code, "Numpad"); d >= 0) return keyAfter(KeyName::Keypad0, d);
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int f = 0;
        // A character that is no digit sets 99, which further digits only raise, so the range test
        // refuses it. "F12" gives 1, then 12, and so the key 11 after F1; "F05" is refused for its
        // leading zero.
        for (char c : code.substr(1)) f = c >= '0' && c <= '9' ? f * 10 + (c - '0') : 99;
        if (f >= 1 && f <= 12 && code[1] != '0') return keyAfter(KeyName::F1, f - 1);
    }
    for (auto [name, key] : kNamed)
        if (name == code) return key;
    return KeyName::Unknown;
}

// The bits are independent and add up: 10 is Ctrl with the right Alt. Bits without a constant are
// ignored.
KeyMods pageKeyMods(int bits) {
    KeyMods m = KeyMods::Plain;
    if (bits & kPageShift) m = m | KeyMods::Shift;
    if (bits & kPageCtrl) m = m | KeyMods::Ctrl;
    if (bits & kPageLeftAlt) m = m | KeyMods::LeftAlt;
    if (bits & kPageRightAlt) m = m | KeyMods::RightAlt;
    if (bits & kPageAltGraph) m = m | KeyMods::AltGr;
    if (bits & kPageNumLock) m = m | KeyMods::NumLock;
    return m;
}

// A code that gives Unknown still makes an event, with its text and modifiers, so keys that only
// type text are not lost here.
KeyEvent pageKey(std::string_view code, int bits, bool repeat, std::string_view text) {
    return {pageKeyName(code), pageKeyMods(bits), repeat, std::string(text)};
}

}  // namespace flim
