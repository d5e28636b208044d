// The parts of the kestrin-info report, one file each.
#ifndef KESTRIN_INFO_REPORT_H
#define KESTRIN_INFO_REPORT_H

#include <cstdio>

struct Options {
    const char* path = nullptr;
    const char* password = nullptr; // never printed
    bool text = false;
};

// A readable name for a result code.
const char* ResultName(unsigned code);

// The encryption section; nothing when the library gives no handler object.
void ReportEncryption(const Options& options);

// Per page: boxes and fonts, and the text walk with --text.
void ReportPages(const Options& options, int pageCount);

#endif
