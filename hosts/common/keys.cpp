// The BIOS's table of extended keys and the host keys, over KeyName.
#include "hosts/common/keys.h"

#include <utility>

namespace flim {

namespace {

// Scan codes as the BIOS reports them alone and with Shift, Ctrl or Alt
// held (0: that combination gives the key's plain code).
struct ExtendedKey {
    KeyName key;
    uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {KeyName::Up, 72, 0, 0, 0},        {KeyName::Down, 80, 0, 0, 0},         {KeyName::Left, 75, 0, 115, 0},
    {KeyName::Right, 77, 0, 116, 0},   {KeyName::Home, 71, 0, 119, 0},       {KeyName::End, 79, 0, 117, 0},
    {KeyName::PageUp, 73, 0, 132, 0},  {KeyName::PageDown, 81, 0, 118, 0},   {KeyName::Insert, 82, 0, 0, 0},
    {KeyName::Delete, 83, 0, 0, 0},    {KeyName::F1, 59, 84, 94, 104},       {KeyName::F2, 60, 85, 95, 105},
    {KeyName::F3, 61, 86, 96, 106},    {KeyName::F4, 62, 87, 97, 107},       {KeyName::F5, 63, 88, 98, 108},
    {KeyName::F6, 64, 89, 99, 109},    {KeyName::F7, 65, 90, 100, 110},      {KeyName::F8, 66, 91, 101, 111},
    {KeyName::F9, 67, 92, 102, 112},   {KeyName::F10, 68, 93, 103, 113},     {KeyName::F11, 133, 135, 137, 139},
    {KeyName::F12, 134, 136, 138, 140},
};

// The keypad's second meaning while Num Lock is off (with it on, the digits
// come as text).
constexpr std::pair<KeyName, KeyName> kKeypad[] = {
    {KeyName::Keypad8, KeyName::Up},       {KeyName::Keypad2, KeyName::Down},
    {KeyName::Keypad4, KeyName::Left},     {KeyName::Keypad6, KeyName::Right},
    {KeyName::Keypad7, KeyName::Home},     {KeyName::Keypad1, KeyName::End},
    {KeyName::Keypad9, KeyName::PageUp},   {KeyName::Keypad3, KeyName::PageDown},
    {KeyName::Keypad0, KeyName::Insert},   {KeyName::KeypadPeriod, KeyName::Delete},
};

// Alt with a letter gives the letter key's scan code, in the layout of the
// keys on the PC keyboard.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool between(KeyName key, KeyName first, KeyName last) { return key >= first && key <= last; }

// Ctrl and Alt each alone: the two together (and AltGr) type a symbol on
// many layouts.
struct Held {
    bool shift, ctrl, alt, leftAlt;
};

Held held(KeyMods mods) {
    bool altGr = has(mods, KeyMods::AltGr);
    bool anyAlt = has(mods, KeyMods::LeftAlt | KeyMods::RightAlt);
    bool ctrl = has(mods, KeyMods::Ctrl) && !anyAlt && !altGr;
    bool alt = anyAlt && !has(mods, KeyMods::Ctrl) && !altGr;
    return {has(mods, KeyMods::Shift), ctrl, alt, alt && has(mods, KeyMods::LeftAlt)};
}

}  // namespace

HostKey hostKey(KeyName key, KeyMods mods) {
    Held h = held(mods);
    if (key == KeyName::PrintScreen) return HostKey::Screenshot;
    if (h.alt && (key == KeyName::Enter || key == KeyName::KeypadEnter)) return HostKey::FullScreen;
    if (!h.ctrl) return HostKey::ForProgram;
    switch (key) {
    case KeyName::F5: return HostKey::Screenshot;
    case KeyName::Z: return h.shift ? HostKey::Redo : HostKey::Undo;
    case KeyName::Y: return HostKey::Redo;
    default: return HostKey::ForProgram;
    }
}

bool isShiftLike(KeyName key) { return between(key, KeyName::Shift, KeyName::ScrollLock); }

std::optional<Key> biosKey(KeyName key, KeyMods mods) {
    Held h = held(mods);
    if (!has(mods, KeyMods::NumLock))
        for (auto [pad, meaning] : kKeypad)
            if (key == pad) key = meaning;

    for (const auto& k : kExtendedKeys) {
        if (k.key != key) continue;
        uint8_t scan = h.alt && k.alt ? k.alt : h.ctrl && k.ctrl ? k.ctrl : h.shift && k.shift ? k.shift : k.plain;
        return Key{0, scan};
    }
    switch (key) {
    case KeyName::Enter: case KeyName::KeypadEnter:
        return Key{static_cast<uint8_t>(h.ctrl ? 10 : 13), 0};
    case KeyName::Backspace: return Key{static_cast<uint8_t>(h.ctrl ? 127 : 8), 0};
    case KeyName::Escape: return Key{27, 0};
    case KeyName::Tab: return h.shift ? Key{0, 15} : Key{9, 0};
    default: break;
    }
    if (between(key, KeyName::A, KeyName::Z)) {
        int letter = static_cast<int>(key) - static_cast<int>(KeyName::A);
        if (h.ctrl) return Key{static_cast<uint8_t>(letter + 1), 0};
        if (h.leftAlt) return Key{0, kLetterScan[letter]};
    }
    if (h.leftAlt && between(key, KeyName::Digit1, KeyName::Digit9))
        return Key{0, static_cast<uint8_t>(120 + static_cast<int>(key) - static_cast<int>(KeyName::Digit1))};
    if (h.leftAlt && key == KeyName::Digit0) return Key{0, 129};
    return std::nullopt;
}

}  // namespace flim
