// kestrin-drive FILE...: runs the fuzzer's drive over each file and prints
// one line per file. Exit status 0 when every drive ran to its end, whatever
// KestrinInitialize answered; a broken promise aborts the process.
#include "Drive.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrin-drive FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        DriveStats stats;
        DriveFile(argv[i], &stats);
        std::printf("%s: result 0x%08x pages %d fonts %d operators %ld exceptions %d\n", argv[i],
                    (unsigned)stats.initResult, stats.pages, stats.fonts, stats.operators, stats.exceptions);
    }
    return 0;
}
