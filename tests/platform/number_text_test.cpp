// Numbers as text: what a number may look like, and that the portable
// reading and writing give exactly the standard library's answers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "platform/number_text.h"

namespace flim {
namespace {

// Both readers run over one table, so a text that one accepts and the other refuses shows up on
// its own row. An empty optional stands for a refusal, and comparing optionals checks acceptance
// and value together.
TEST(NumberText, ReadsOnlyWholeFiniteDecimalNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0", 0},         {"7", 7},         {"-3", -3},       {"2.5", 2.5},     {".5", 0.5},
        {"5.", 5},        {"1e3", 1000},    {"1E3", 1000},    {"1e+3", 1000},   {"-1.5e-2", -0.015},
        {"007", 7},       {"", {}},         {"-", {}},        {".", {}},        {"zero", {}},
        {"0junk", {}},    {"1e", {}},       {"1e+", {}},      {"e5", {}},       {"+8", {}},
        {" 1", {}},       {"1 ", {}},       {"0x10", {}},     {"inf", {}},      {"nan", {}},
        {"1e999", {}},    {"1..2", {}},     {"--1", {}},      {"1,5", {}},      {"1e3.5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text), c.value);
        EXPECT_EQ(portable::parseNumber(c.text), c.value);
    }
}

// Plain and exponent forms compete on length, and the plain form wins a tie: 0.001 and 1e-03 both
// take five characters, so "0.001" stays, while 0.0001 takes six against five and becomes "1e-04".
TEST(NumberText, WritesTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.f, "0"},       {-0.f, "-0"},          {100.f, "100"},    {-3.f, "-3"},   {0.1f, "0.1"},
        {2.5f, "2.5"},    {1e10f, "1e+10"},      {123456.f, "123456"}, {1e-9f, "1e-09"},
        {16777216.f, "16777216"}, {0.001f, "0.001"}, {0.0001f, "1e-04"}, {90282311680.f, "90282311680"}, {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestText(c.value), c.text);
        EXPECT_EQ(portable::shortestText(c.value), c.text);
    }
}

// Every whole number and half a shared variable is likely to hold, and a
// spread of bit patterns over the whole float range.
TEST(NumberText, PortableWritingMatchesTheLibrary) {
    for (int i = -20000; i <= 20000; ++i) {
        float whole = static_cast<float>(i);
        // Halves are exact in binary but most tenths are not, so the division by 10 exercises the
        // search for the shortest digits.
        for (float v : {whole, whole / 2, whole / 10}) ASSERT_EQ(portable::shortestText(v), shortestText(v)) << v;
    }
    // The fixed seed gives the same sequence on every run, so a mismatch can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        // Raw bits also produce subnormals, infinities and NaNs. Texts are compared, not values,
        // so NaN needs no special case.
        float v = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        ASSERT_EQ(portable::shortestText(v), shortestText(v)) << std::bit_cast<uint32_t>(v);
    }
    // The exponents run from the smallest subnormal, 2^-149, to the largest power of two a float
    // holds. Among normal floats the gap below a power of two is half the gap above it, so the
    // range of texts that read back is lopsided there.
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.f, e);
        for (float v : {p, std::nextafter(p, 0.f), std::nextafter(p, std::numeric_limits<float>::infinity())})
            ASSERT_EQ(portable::shortestText(v), shortestText(v)) << std::bit_cast<uint32_t>(v);
    }
}

TEST(NumberText, PortableReadingMatchesTheLibrary) {
    std::mt19937 rng(11);
    for (int i = 0; i < 30000; ++i) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        double d = std::bit_cast<double>((static_cast<uint64_t>(rng()) << 32) | rng());
        for (double v : {static_cast<double>(f), d}) {
            if (!std::isfinite(v)) continue;
            // A large double printed with "%.6f" needs over 300 characters; snprintf then keeps
            // the first 63 and ends the string. That is still a valid number, and both readers get
            // the same text.
            char buf[64];
            for (const char* format : {"%.17g", "%.3e", "%.6f"}) {
                std::snprintf(buf, sizeof buf, format, v);
                ASSERT_EQ(portable::parseNumber(buf), parseNumber(buf)) << buf;
            }
        }
    }
    // These sit at the limits of double: underflow, the smallest subnormal, the smallest normal,
    // the largest finite value and overflow. Only agreement with the library is asked for here.
    for (const char* text : {"1e-400", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308", "1.8e308"})
        EXPECT_EQ(portable::parseNumber(text), parseNumber(text)) << text;
}

}  // namespace
}  // namespace flim
