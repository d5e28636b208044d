// SPDX-License-Identifier: Apache-2.0
// kestrin-seeds [--filters] DIR: writes the fuzzer's own seed files into
// DIR, or with --filters the seeds of the filter fuzzer.
#include "Seeds.h"

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    const bool filters = argc == 3 && std::strcmp(argv[1], "--filters") == 0;
    if (argc != 2 && !filters) {
        std::fprintf(stderr, "usage: kestrin-seeds [--filters] DIR\n");
        return 2;
    }
    const char* dir = argv[argc - 1];
    for (const Seed& seed : filters ? FilterSeeds() : SeedFiles()) {
        std::ofstream out(std::string(dir) + "/" + seed.name, std::ios::binary);
        out << seed.bytes;
        if (!out) {
            std::fprintf(stderr, "kestrin-seeds: cannot write %s into %s\n", seed.name.c_str(), dir);
            return 1;
        }
    }
    return 0;
}
