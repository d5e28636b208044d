// SPDX-License-Identifier: Apache-2.0
// Clears memory that held a password, a key or material derived from them.
// The stores go through a volatile pointer, so the compiler cannot drop them
// as dead stores to memory that is about to go out of scope. Never throws.
#ifndef KESTRIN_CODECS_SECUREWIPE_H
#define KESTRIN_CODECS_SECUREWIPE_H

#include <cstddef>

inline void SecureWipe(void* memory, size_t size) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(memory);
    while (size--) *p++ = 0;
}

#endif
