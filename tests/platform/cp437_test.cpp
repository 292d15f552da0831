// The code page's characters as the file services name files with them:
// each code, the UTF-8 it is on the host's file system, and its upper case.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/cp437.h"

namespace flim {
namespace {

TEST(Cp437Names, EachCodeItsUtf8AndItsUpperCase) {
    struct Row {
        uint8_t code;
        const char* utf8;
        uint8_t upper;
    };
    const Row rows[] = {
        {'a', "a", 'A'},      {'Z', "Z", 'Z'},      {'7', "7", '7'},      {'_', "_", '_'},      {'~', "~", '~'},
        {0x84, "ä", 0x8E},    {0x8E, "Ä", 0x8E},    {0x94, "ö", 0x99},    {0x99, "Ö", 0x99},    {0x81, "ü", 0x9A},
        {0x9A, "Ü", 0x9A},    {0x87, "ç", 0x80},    {0x80, "Ç", 0x80},    {0x82, "é", 0x90},    {0x90, "É", 0x90},
        {0x86, "å", 0x8F},    {0x91, "æ", 0x92},    {0xA4, "ñ", 0xA5},    {0xE5, "σ", 0xE4},    {0xED, "φ", 0xE8},
        // Letters whose other case the code page lacks stay as they are.
        {0x85, "à", 0x85},    {0x83, "â", 0x83},    {0x98, "ÿ", 0x98},    {0xE1, "ß", 0xE1},    {0xE0, "α", 0xE0},
        {0xE2, "Γ", 0xE2},    {0x9C, "£", 0x9C},    {0xDB, "█", 0xDB},
    };
    for (const Row& r : rows) {
        const std::string code(1, static_cast<char>(r.code));
        SCOPED_TRACE(r.utf8);
        EXPECT_EQ(cp437ToUtf8(code), r.utf8);
        EXPECT_EQ(utf8ToCp437Exactly(r.utf8), code);
        EXPECT_EQ(cp437Upper(r.code), r.upper);
    }
}

TEST(Cp437Names, CaseIsIgnoredOnlyBetweenPartners) {
    EXPECT_TRUE(cp437EqualIgnoringCase("K\x84se.cli", "K\x8ESE.CLI"));
    EXPECT_TRUE(cp437EqualIgnoringCase("\xE5\xED", "\xE4\xE8"));
    EXPECT_FALSE(cp437EqualIgnoringCase("\x85", "A")) << "à is no a";
    EXPECT_FALSE(cp437EqualIgnoringCase("KASE", "K\x8ESE"));
    EXPECT_FALSE(cp437EqualIgnoringCase("K\x84se", "K\x84s"));
    // Upper case is upper case already; no letter has two.
    for (int c = 0; c < 256; ++c) {
        const uint8_t upper = cp437Upper(static_cast<uint8_t>(c));
        EXPECT_EQ(cp437Upper(upper), upper) << c;
    }
}

TEST(Cp437Names, TextWithoutACodeIsRefusedWhole) {
    EXPECT_EQ(utf8ToCp437Exactly("Käse"), "K\x84se");
    EXPECT_EQ(utf8ToCp437Exactly("Kä€se"), std::nullopt);
    EXPECT_EQ(utf8ToCp437Exactly("K\x84se"), std::nullopt) << "a code page byte is no UTF-8";
    EXPECT_EQ(utf8ToCp437Exactly(""), "");
}

}  // namespace
}  // namespace flim
