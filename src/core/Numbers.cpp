// SPDX-License-Identifier: Apache-2.0
#include "core/Numbers.h"

#include <cmath>
#include <cstring>

#include <fast_float/fast_float.h>

#include "core/CharClasses.h"

namespace Kestrin {

namespace {

// Leading white space and an optional sign, as the C conversions take them.
const char* SkipSpaceAndSign(const char* text, bool* negative) {
    while (IsCSpace(*text)) ++text;
    if (*text == '+' || *text == '-') {
        *negative = *text == '-';
        ++text;
    }
    return text;
}

} // namespace

int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int64_t TruncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

double ParseDouble(const char* text) {
    if (!text) return 0;
    bool negative = false;
    text = SkipSpaceAndSign(text, &negative);
    // Only digits and one point take part. fast_float's from_chars is
    // correctly rounded, never looks at the locale, and needs no C++ runtime
    // (so it serves the Windows DLL too).
    const char* end = text;
    bool point = false;
    while ((*end >= '0' && *end <= '9') || (*end == '.' && !point)) {
        if (*end == '.') point = true;
        ++end;
    }
    double value = 0;
    // Beyond the double range it gives infinity (with the sign below).
    const auto result = fast_float::from_chars(text, end, value, fast_float::chars_format::fixed);
    if (result.ec != std::errc()) value = 0; // "+", "-", "." and the empty text read as 0
    return negative ? -value : value;
}

int64_t ParseInteger(const char* text) {
    if (!text) return 0;
    // Up to 18 plain digits, the common case, cannot come near the bound.
    if (*text >= '0' && *text <= '9') {
        uint64_t value = 0;
        const char* p = text;
        for (; *p >= '0' && *p <= '9' && p - text < 18; ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
        if (*p < '0' || *p > '9') return static_cast<int64_t>(value);
    }
    bool negative = false;
    text = SkipSpaceAndSign(text, &negative);
    uint64_t magnitude = 0;
    bool saturated = false;
    // Up to this magnitude another digit cannot pass INT64_MAX.
    constexpr uint64_t kSafe = (static_cast<uint64_t>(INT64_MAX) - 9) / 10;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        if (magnitude > kSafe && magnitude > (static_cast<uint64_t>(INT64_MAX) - digit) / 10) {
            saturated = true;
            continue; // consume the remaining digits
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated) return negative ? INT64_MIN : INT64_MAX;
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

} // namespace Kestrin
