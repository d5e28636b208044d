// SPDX-License-Identifier: Apache-2.0
// The fuzzer's own seed files: small fixtures that between them reach every
// capability of the library (a page tree with inherited values and an
// incremental update, boxes, simple and Type0 fonts with descriptors, every
// text operator, compressed and split contents, an "Encrypt" dictionary,
// damaged cross-reference tables).
// kestrin-seeds writes them for the fuzzer; the host suite drives them.
#ifndef KESTRIN_TESTS_FUZZ_SEEDS_H
#define KESTRIN_TESTS_FUZZ_SEEDS_H

#include <string>
#include <vector>

struct Seed {
    std::string name;
    std::string bytes;
};

std::vector<Seed> SeedFiles();

// Seeds of the filter fuzzer (FilterInput.h): each decoder alone, each
// predictor, and chains.
std::vector<Seed> FilterSeeds();

#endif
