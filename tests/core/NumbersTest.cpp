// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/Numbers.h"

using namespace Kestrin;

// Checks the number conversions with tables of inputs and expected results, where a trace names
// the failing input. Conversion from double to integer clamps at the limits of the target type,
// and so does the 64-bit integer parser, while the 32-bit parser wraps. The text parsers skip
// leading blanks, take one sign and stop at the first byte that cannot continue the number, so a
// null, empty or digitless text gives zero. Decimal parsing is compared with literals first and
// then, for the hard roundings, bit by bit with strtod.
TEST(Numbers, TruncationSaturatesAndMapsNaNToZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int32_t int32;
        int64_t int64;
    } cases[] = {
        {12.7, 12, 12},
        {-12.7, -12, -12},
        {-0.5, 0, 0},
        {2147483647.0, INT32_MAX, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648LL},
        {-2147483648.0, INT32_MIN, -2147483648LL},
        {-2147483649.0, INT32_MIN, -2147483649LL},
        {1e30, INT32_MAX, INT64_MAX},
        {-1e30, INT32_MIN, INT64_MIN},
        {9223372036854775807.0, INT32_MAX, INT64_MAX}, // 2^63 as a double
        {inf, INT32_MAX, INT64_MAX},
        {-inf, INT32_MIN, INT64_MIN},
        {nan, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Both widths run on the same value because they clamp at different points: 2147483648.0
        // is one past the 32-bit maximum and becomes INT32_MAX, while the 64-bit result is still
        // exact.
        EXPECT_EQ(TruncateToInt32(c.value), c.int32);
        EXPECT_EQ(TruncateToInt64(c.value), c.int64);
    }
}

// No exponent is read, so "1e5" stops at the 'e' and gives 1. 16777217 is 2^24 + 1, which a float
// cannot hold, so that row fails if a step goes through single precision.
TEST(Numbers, ParseDoubleReadsSignDigitsAndOnePoint) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"3.5", 3.5},
        {"-0.25", -0.25},
        {"+3.25", 3.25},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"+", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"", 0.0},
        {"  \t12", 12.0},
        {"1.2.3", 1.2},
        {"1e5", 1.0},
        {"12abc", 12.0},
        {"007", 7.0},
        {"--5", 0.0},
        {"16777217", 16777217.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // This equality takes -0.0 and 0.0 as the same, so the rows without digits do not pin the
        // sign of their zero.
        EXPECT_EQ(ParseDouble(c.text), c.value);
    }
    EXPECT_EQ(ParseDouble(nullptr), 0.0);
}

TEST(Numbers, ParseDoubleOfVeryLongDigitRuns) {
    // A 1 and 299 zeros make 1e299; below, 300 zeros after the point put the 1 at the 301st place,
    // 1e-301. EXPECT_DOUBLE_EQ allows a difference of 4 units in the last place.
    const std::string digits300 = "1" + std::string(299, '0');
    EXPECT_DOUBLE_EQ(ParseDouble(digits300.c_str()), 1e299);
    EXPECT_DOUBLE_EQ(ParseDouble(("0." + std::string(300, '0') + "1").c_str()), 1e-301);
    // Beyond the double range: infinity, with its sign.
    const std::string digits400 = "9" + std::string(399, '0');
    EXPECT_EQ(ParseDouble(digits400.c_str()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDouble(("-" + digits400).c_str()), -std::numeric_limits<double>::infinity());
}

// Correct rounding on the inputs where a conversion goes wrong: exact
// halfway points (ties to even), just above and below them, more digits than
// a double holds, the edges of the normal and subnormal range, and the
// largest double against its rounding to infinity. strtod is the reference
// (the test runs in the "C" locale).
TEST(Numbers, ParseDoubleRoundsLikeStrtod) {
    // After "0." these zeros put the next digit at the 308th decimal place, so "22250738585072014"
    // stands for about 2.2250738585072014e-308.
    const std::string zeros307(307, '0');
    std::vector<std::string> cases = {
        "0.1",
        "0.2",
        "0.3",
        "0.30000000000000004",
        "3.14159265358979323846264338327950288",
        "9007199254740993",
        "9007199254740995",
        "9007199254740993.0000000000000000001",
        "4503599627370496.5",
        "4503599627370497.5",
        "4503599627370496.50000000000000001",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
        "123456789012345678901234567890",
        "99999999999999999999",
        "16777217",
        "16777217.000000001",
        "0.00000000000000000000000007038531",
        "000000.000000000123",
        "-0",
        "-0.0",
        "0." + zeros307 + "22250738585072011",                              // below the smallest normal double
        "0." + zeros307 + "22250738585072014",                              // the smallest normal double
        "0." + std::string(323, '0') + "4940656458412465",                  // the smallest subnormal
        "0." + std::string(323, '0') + "2470328229206232",                  // just below half of it
        "0." + std::string(323, '0') + "2470328229206233",                  // just above half of it
        "17976931348623157" + std::string(292, '0'),                        // the largest double
        "17976931348623158" + std::string(292, '0'),                        // rounds down to it
        "1797693134862315807937289714053034150799" + std::string(269, '0'), // rounds up: infinity
        "0." + std::string(800, '3'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        const double expected = std::strtod(text.c_str(), nullptr);
        const double got = ParseDouble(text.c_str());
        // Comparing the bytes tells -0 from 0, which EXPECT_EQ on doubles would accept as equal,
        // so the "-0" rows check the sign too.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << got << " != " << expected;
    }
}

// 9223372036854775808 is one above INT64_MAX and clamps to it, while the same digits with a minus
// are exactly INT64_MIN and need no clamping.
TEST(Numbers, ParseIntegerStopsAtTheFirstOtherByteAndSaturates) {
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"12", 12},
        {"-12", -12},
        {"+7", 7},
        {"1.5", 1},
        {"+", 0},
        {"-", 0},
        {".", 0},
        {"", 0},
        {" 42x", 42},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-99999999999999999999", INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInteger(c.text), c.value);
    }
    // The result has to stay at the limit while hundreds of further digits follow; an accumulator
    // that went on multiplying would wrap.
    EXPECT_EQ(ParseInteger(std::string(300, '9').c_str()), INT64_MAX);
    EXPECT_EQ(ParseInteger(nullptr), 0);
}

// Unlike TruncateToInt32, this conversion wraps: 4294967301 is 2^32 + 5 and gives 5, and
// 2147483648 is 2^31, whose low 32 bits are the sign bit alone, so INT32_MIN.
TEST(Numbers, ParseInt32KeepsTheLow32Bits) {
    EXPECT_EQ(ParseInt32("-1"), -1);
    EXPECT_EQ(ParseInt32("4294967296"), 0);
    EXPECT_EQ(ParseInt32("4294967301"), 5);
    EXPECT_EQ(ParseInt32("2147483648"), INT32_MIN);
}
