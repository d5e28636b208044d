// SPDX-License-Identifier: Apache-2.0
// Drives every export and every slot of the objects they hand out over one
// file, the way a host would, and aborts on anything a host could not survive
// or that breaks a promise of kestrin.h (a write past a buffer, a text without
// its NUL, an exception from a slot that does not throw, an exception of a
// foreign class, or one whose class and code disagree). The fuzzer,
// kestrin-drive (the corpus pass) and the Windows host share it, so it needs
// only the public header and the C library: the Windows host is built for
// the MSVC ABI, for which there is no C++ standard library here.
#ifndef KESTRIN_TESTS_FUZZ_DRIVE_H
#define KESTRIN_TESTS_FUZZ_DRIVE_H

#include <stdint.h>
#include <stdio.h>

struct DriveStats {
    uint32_t initResult = 0; // what KestrinInitialize gave
    int pages = 0;           // KestrinCountPage
    int fonts = 0;           // fonts whose slots were driven, over all pages
    long operators = 0;      // NextText calls that gave an operator
    int exceptions = 0;      // Kestrin::exception objects caught from slots
};

// Drives the file at path from KestrinInitialize to KestrinDispose; returns
// KestrinInitialize's result (0 when the file opened). The other exports are
// driven whatever that result was. With a report, every answer goes there
// as text that is the same on every platform (floats as their bits, large
// records and the text walk as digests of their bytes).
uint32_t DriveFile(const char* path, DriveStats* stats = nullptr, FILE* report = nullptr);

// The same, with change(context) called right after KestrinInitialize: the
// tests of a file that changes under the library.
uint32_t DriveChangingFile(const char* path, void (*change)(void*), void* context, DriveStats* stats = nullptr,
                           FILE* report = nullptr);

#endif
