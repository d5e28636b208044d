// SPDX-License-Identifier: Apache-2.0
/*
 * The entry point of a console program linked without a C runtime's start-up
 * code (the Windows test programs): main's arguments from msvcrt.dll, in the
 * ANSI code page, and its result as the exit status.
 */
#include <stdlib.h>

int main(int argc, char** argv);

typedef struct {
    int newMode;
} KestrinStartupInfo;

int __cdecl __getmainargs(int* argc, char*** argv, char*** env, int wildcards, KestrinStartupInfo* info);

void __cdecl mainCRTStartup(void) {
    int argc = 0;
    char** argv = NULL;
    char** env = NULL;
    KestrinStartupInfo info = {0};
    if (__getmainargs(&argc, &argv, &env, 0, &info) < 0) exit(255);
    exit(main(argc, argv));
}
