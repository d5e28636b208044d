// kestrin-info FILE [--password PASSWORD] [--text]
// Prints what the library reports about a PDF file.
#include <kestrin/kestrin.h>

#include <cstring>

#include "report.h"

const char* ResultName(unsigned code) {
    switch (code) {
    case PDF_S_OK: return "ok";
    case PDF_E_OUT_OF_RANGE: return "out of range";
    case PDF_E_MEMORY: return "out of memory";
    case PDF_E_INPUT: return "cannot open the file";
    case PDF_E_INVALID_PDF: return "invalid PDF";
    case PDF_E_UNSUPPORTED_PDF: return "unsupported PDF";
    case PDF_E_FILTER: return "stream filter failed";
    case PDF_E_OTHER: return "other failure";
    default: return "unknown code";
    }
}

static int Usage() {
    std::fprintf(stderr, "usage: kestrin-info FILE [--password PASSWORD] [--text]\n");
    return 2;
}

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0) {
            options.text = true;
        } else if (std::strcmp(argv[i], "--password") == 0) {
            if (++i >= argc) return Usage();
            options.password = argv[i];
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return Usage();
        } else if (!options.path) {
            options.path = argv[i];
        } else {
            return Usage();
        }
    }
    if (!options.path) return Usage();

    const unsigned result = static_cast<unsigned>(KestrinInitialize(options.path));
    std::printf("result: 0x%08x (%s)\n", result, ResultName(result));
    const int pages = KestrinCountPage();
    std::printf("pages: %d\n", pages);
    if (result == PDF_S_OK) {
        ReportEncryption(options);
        ReportPages(options, pages);
    }
    KestrinDispose();
    return result == PDF_S_OK ? 0 : 1;
}
