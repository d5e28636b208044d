// SPDX-License-Identifier: Apache-2.0
/*
 * The version resource of kestrin.dll as Windows' own version API reads it
 * (what Explorer's Details tab and installers show): the fixed file and
 * product versions, the file type and the strings, checked against the
 * project's version.
 *
 *   kestrin-version kestrin.dll 0.1.0
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_M_IX86)
// On 32-bit x86 these functions pop their own arguments and have decorated names, so without
// __stdcall the imports would not link. The other Windows targets have a single convention for
// such calls, and the macro stays empty there.
#  define WINAPI __stdcall
#else
#  define WINAPI
#endif

// These declarations stand in place of windows.h, so their types must keep the widths of the real
// ones: unsigned long is the 32-bit DWORD on Windows, in 64-bit programs too.
__declspec(dllimport) unsigned long WINAPI GetFileVersionInfoSizeA(const char* path, unsigned long* handle);
__declspec(dllimport) int WINAPI
    GetFileVersionInfoA(const char* path, unsigned long handle, unsigned long size, void* data);
__declspec(dllimport) int WINAPI VerQueryValueA(const void* block, const char* name, void** value, unsigned* length);

/* VS_FIXEDFILEINFO up to its file type. */
typedef struct {
    uint32_t signature; /* 0xFEEF04BD */
    uint32_t structureVersion;
    // Each MS half packs the first two parts of a version, 16 bits each, and each LS half the last
    // two: 0.1.0 is 0x00000001 and 0x00000000.
    uint32_t fileVersionMS, fileVersionLS;
    uint32_t productVersionMS, productVersionLS;
    uint32_t fileFlagsMask, fileFlags, fileOS, fileType;
} FixedFileInfo;

// Counts failed checks, so that one run reports every mismatch; main turns a count above zero into
// exit status 1.
static int failures;

static void Check(int ok, const char* what) {
    printf("%s %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

/* "1.2.3" as the two 32-bit halves of a fixed version: 1.2 and 3.0. */
static void ParseVersion(const char* text, uint32_t* ms, uint32_t* ls) {
    uint32_t part[4] = {0, 0, 0, 0};
    // A character that is neither digit nor dot is not stepped over: the remaining rounds stop at
    // it and leave their parts at 0.
    for (int i = 0; i < 4 && *text; ++i) {
        while (*text >= '0' && *text <= '9') part[i] = part[i] * 10 + (uint32_t)(*text++ - '0');
        if (*text == '.') ++text;
    }
    *ms = part[0] << 16 | part[1];
    *ls = part[2] << 16 | part[3];
}

// Looks a string up in one fixed string table of the resource. A missing string comes back as "",
// which strcmp can take and which then fails the comparison. Otherwise the result points into
// block and is valid until block is freed.
static const char* Text(const void* block, const char* name) {
    static const char prefix[] = "\\StringFileInfo\\040904B0\\";
    char path[128];
    void* value = NULL;
    unsigned length = 0;
    size_t size = strlen(name) + 1;
    // Both sizes count a terminating zero, so the sum is one more than the path needs: for
    // "FileVersion" 26 + 12 = 38, while 37 bytes are written.
    if (sizeof prefix + size > sizeof path) return "";
    memcpy(path, prefix, sizeof prefix - 1);
    // Starts where the prefix's terminating zero would be, and brings the zero that ends the whole
    // path.
    memcpy(path + sizeof prefix - 1, name, size);
    if (!VerQueryValueA(block, path, &value, &length) || !value) return "";
    return (const char*)value;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: kestrin-version kestrin.dll VERSION\n");
        return 2;
    }
    unsigned long handle = 0;
    unsigned long size = GetFileVersionInfoSizeA(argv[1], &handle);
    // A size of 0 means that the resource could not be found; block then stays null and the test
    // below ends the run before anything is queried.
    void* block = size ? malloc(size) : NULL;
    if (!block || !GetFileVersionInfoA(argv[1], 0, size, block)) {
        printf("FAILED no version resource in %s\n", argv[1]);
        return 1;
    }
    FixedFileInfo* fixed = NULL;
    unsigned length = 0;
    uint32_t ms, ls;
    ParseVersion(argv[2], &ms, &ls);
    // The order matters: the signature is read after the query has succeeded and the block is
    // known to be long enough for the struct.
    Check(VerQueryValueA(block, "\\", (void**)&fixed, &length) && fixed && length >= sizeof *fixed &&
              fixed->signature == 0xFEEF04BDu,
          "fixed file information");
    // Without a fixed block there are no fields to compare; the check above has already counted
    // that failure.
    if (fixed) {
        Check(fixed->fileVersionMS == ms && fixed->fileVersionLS == ls, "fixed file version");
        Check(fixed->productVersionMS == ms && fixed->productVersionLS == ls, "fixed product version");
        Check(fixed->fileType == 2, "file type DLL");
    }
    Check(strcmp(Text(block, "FileVersion"), argv[2]) == 0, "FileVersion");
    Check(strcmp(Text(block, "ProductVersion"), argv[2]) == 0, "ProductVersion");
    Check(strcmp(Text(block, "ProductName"), "Kestrin") == 0, "ProductName");
    // Compares the 7 characters of "Kestrin" alone, so the rest of the description may change
    // freely.
    Check(strncmp(Text(block, "FileDescription"), "Kestrin", 7) == 0, "FileDescription");
    Check(strcmp(Text(block, "OriginalFilename"), "kestrin.dll") == 0, "OriginalFilename");
    printf("%s: %s, %s %s\n", argv[1], Text(block, "FileDescription"), Text(block, "ProductName"),
           Text(block, "ProductVersion"));
    // Has to follow the summary line, whose strings still point into block.
    free(block);
    return failures ? 1 : 0;
}
