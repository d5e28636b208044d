// kestrin-seeds DIR: writes the fuzzer's own seed files into DIR.
#include "Seeds.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrin-seeds DIR\n");
        return 2;
    }
    for (const Seed& seed : SeedFiles()) {
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out << seed.bytes;
        if (!out) {
            std::fprintf(stderr, "kestrin-seeds: cannot write %s into %s\n", seed.name.c_str(), argv[1]);
            return 1;
        }
    }
    return 0;
}
