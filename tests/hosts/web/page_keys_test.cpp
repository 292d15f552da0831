// The browser's key events in the hosts' own words: the one place where the
// page's keys can go astray before the shared tables see them.
#include <gtest/gtest.h>

#include "hosts/web/page_keys.h"

namespace flim {
namespace {

TEST(PageKeys, EachKeyboardEventCodeGetsItsName) {
    struct Case {
        const char* code;
        KeyName name;
    };
    const Case cases[] = {
        {"KeyA", KeyName::A},          {"KeyQ", KeyName::Q},           {"KeyZ", KeyName::Z},
        {"Digit0", KeyName::Digit0},   {"Digit9", KeyName::Digit9},    {"Numpad0", KeyName::Keypad0},
        {"Numpad7", KeyName::Keypad7}, {"NumpadDecimal", KeyName::KeypadPeriod},
        {"NumpadEnter", KeyName::KeypadEnter}, {"Enter", KeyName::Enter},
        {"Backspace", KeyName::Backspace}, {"Escape", KeyName::Escape}, {"Tab", KeyName::Tab},
        {"ArrowUp", KeyName::Up},      {"ArrowLeft", KeyName::Left},   {"PageDown", KeyName::PageDown},
        {"Insert", KeyName::Insert},   {"Delete", KeyName::Delete},    {"F1", KeyName::F1},
        {"F10", KeyName::F10},         {"F12", KeyName::F12},          {"ShiftRight", KeyName::Shift},
        {"ControlLeft", KeyName::Ctrl}, {"AltRight", KeyName::Alt},    {"NumLock", KeyName::NumLock},
        {"PrintScreen", KeyName::PrintScreen},
        // Keys that only type text, and names that merely look like known ones.
        {"Space", KeyName::Unknown},   {"Minus", KeyName::Unknown},    {"F13", KeyName::Unknown},
        {"F0", KeyName::Unknown},      {"F01", KeyName::Unknown},      {"Keya", KeyName::Unknown},
        {"KeyAB", KeyName::Unknown},   {"Digit10", KeyName::Unknown},  {"NumpadAdd", KeyName::Unknown},
        {"", KeyName::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(pageKeyName(c.code), c.name) << "code \"" << c.code << '"';
}

TEST(PageKeys, ModifierBitsOfThePageBecomeKeyMods) {
    struct Case {
        int bits;
        KeyMods expected;
    };
    const Case cases[] = {
        {0, KeyMods::Plain},
        {kPageShift, KeyMods::Shift},
        {kPageCtrl | kPageShift, KeyMods::Ctrl | KeyMods::Shift},
        {kPageLeftAlt, KeyMods::LeftAlt},
        {kPageRightAlt, KeyMods::RightAlt},
        {kPageAltGraph, KeyMods::AltGr},
        {kPageNumLock | kPageCtrl, KeyMods::NumLock | KeyMods::Ctrl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(pageKeyMods(c.bits)), static_cast<int>(c.expected)) << "bits " << c.bits;
}

// The page's keys reach the shared tables as the window's do: Ctrl-Q is the
// editor's 17, Ctrl+Z a host key, an arrow its scan code.
TEST(PageKeys, PageKeysMeanWhatTheWindowsKeysMean) {
    EXPECT_EQ(biosKey(pageKeyName("KeyQ"), pageKeyMods(kPageCtrl))->code, 17);
    EXPECT_EQ(hostKey(pageKeyName("KeyZ"), pageKeyMods(kPageCtrl)), HostKey::Undo);
    EXPECT_EQ(hostKey(pageKeyName("KeyZ"), pageKeyMods(kPageCtrl | kPageShift)), HostKey::Redo);
    EXPECT_EQ(hostKey(pageKeyName("Enter"), pageKeyMods(kPageLeftAlt)), HostKey::FullScreen);
    auto up = biosKey(pageKeyName("ArrowUp"), KeyMods::Plain);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->code, 0);
    EXPECT_EQ(up->scan, 72);
}

}  // namespace
}  // namespace flim
