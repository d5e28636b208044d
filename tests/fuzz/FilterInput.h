// SPDX-License-Identifier: Apache-2.0
// The input of the filter fuzzer (FilterFuzzTarget.cpp) and its seeds: one
// byte n (1 + n % 8 steps), then four bytes per step, then the encoded data.
// A step's bytes are its step code (modulo 10, see CKestrinFilter.h), its
// predictor (low two bits: 0 or 3 none, 1 TIFF, 2 PNG; high bit: EarlyChange
// 1), its colours (low nibble: 1 + n % 4) and bits per component (high
// nibble: 1, 2, 4, 8 or 16 by n % 5), and its columns (1 + n).
#ifndef KESTRIN_TESTS_FUZZ_FILTERINPUT_H
#define KESTRIN_TESTS_FUZZ_FILTERINPUT_H

#include <string>
#include <vector>

struct FilterInputStep {
    unsigned char code;
    unsigned char predictor;
    unsigned char colorsAndBits;
    unsigned char columns;
};

inline std::string FilterInput(const std::vector<FilterInputStep>& steps, const std::string& data) {
    std::string out(1, static_cast<char>(steps.size() - 1));
    for (const FilterInputStep& s : steps) {
        out += static_cast<char>(s.code);
        out += static_cast<char>(s.predictor);
        out += static_cast<char>(s.colorsAndBits);
        out += static_cast<char>(s.columns);
    }
    return out + data;
}

#endif
