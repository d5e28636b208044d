// SPDX-License-Identifier: Apache-2.0
// kestrin-drive [--report] FILE...: runs the fuzzer's drive over each file
// and prints one line per file; with --report, every answer of the library
// before it. Exit status 0 when every drive ran to its end, whatever
// KestrinInitialize answered; a broken promise aborts the process. The same
// source builds the Windows host (for the MSVC ABI, C library only).
#include "Drive.h"

#include <string.h>
#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Line ends as on Linux, so that the reports compare byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    int first = 1;
    FILE* report = nullptr;
    if (argc > 1 && strcmp(argv[1], "--report") == 0) {
        report = stdout;
        first = 2;
    }
    if (argc <= first) {
        fprintf(stderr, "usage: kestrin-drive [--report] FILE...\n");
        return 2;
    }
    for (int i = first; i < argc; ++i) {
        DriveStats stats;
        DriveFile(argv[i], &stats, report);
        printf("%s: result 0x%08x pages %d fonts %d operators %ld exceptions %d\n", argv[i], (unsigned)stats.initResult,
               stats.pages, stats.fonts, stats.operators, stats.exceptions);
        fflush(stdout);
    }
    return 0;
}
