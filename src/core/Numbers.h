// SPDX-License-Identifier: Apache-2.0
// Number conversions that behave the same whatever locale the host has set,
// and float-to-integer truncation that saturates instead of being undefined
// for values outside the target range (a file may hold 1e30 or more digits
// than any integer type). Nothing here throws.
#ifndef KESTRIN_CORE_NUMBERS_H
#define KESTRIN_CORE_NUMBERS_H

#include <cstdint>

namespace Kestrin {

// Truncation toward zero; NaN gives 0, values beyond the range the nearest bound.
int32_t TruncateToInt32(double value);
int64_t TruncateToInt64(double value);

// Text to double like the C conversion in the "C" locale: optional white
// space, an optional sign, digits with at most one decimal point; reading
// stops at the first other byte. No digits give 0; magnitudes beyond the
// double range give infinity.
double ParseDouble(const char* text);

// Text to integer like the C conversion: optional white space, an optional
// sign, decimal digits; stops at the first other byte; saturates at the
// 64-bit bounds.
int64_t ParseInteger(const char* text);

// The low 32 bits of value as a signed 32-bit integer (two's complement),
// as the classic conversion to int gives them on the platforms this library
// is built for: 4294967301 gives 5, 4294967292 gives -4.
inline int32_t Low32Bits(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The low 32 bits of ParseInteger.
inline int32_t ParseInt32(const char* text) { return Low32Bits(ParseInteger(text)); }

// A run of decimal digits at p, of at most maxDigits (at most 19), read
// into value with p moved past it: false for no digit, or for a run that
// goes on past maxDigits (p then stands at the first digit beyond).
inline bool ReadDigitRun(const unsigned char*& p, const unsigned char* end, unsigned maxDigits, uint64_t* value) {
    const unsigned char* const start = p;
    uint64_t digits = 0;
    while (p != end && *p >= '0' && *p <= '9' && static_cast<unsigned>(p - start) < maxDigits) {
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    }
    *value = digits;
    return p != start && (p == end || *p < '0' || *p > '9');
}

// The value of a hexadecimal digit (0-9, A-F, a-f), or -1.
inline int HexDigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace Kestrin

#endif
