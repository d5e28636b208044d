// SPDX-License-Identifier: Apache-2.0
/*
 * An overrun of a stack buffer ends the program before its function
 * returns: the frame's cookie no longer matches __security_cookie, and
 * __security_check_cookie ends the process. Prints "returned" (and exits 0)
 * only when the check let the damaged frame return.
 *
 *   kestrin-stack-cookie intact|overrun   the second writes 64 bytes past the buffer
 */
#include <stdio.h>
#include <string.h>

__attribute__((noinline)) static void Overrun(size_t extra) {
    char buffer[16];
    memset(buffer, 'x', sizeof buffer + extra);
    __asm__ volatile("" : : "r"(buffer) : "memory"); /* the bytes are used */
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Overrun(strcmp(argv[1], "overrun") == 0 ? 64 : 0);
    fputs("returned\n", stdout);
    return 0;
}
