// SPDX-License-Identifier: Apache-2.0
// Clears memory that held a password, a key or material derived from them.
// The clearing is a plain memset followed by an empty assembly statement
// that takes the memory's address and clobbers memory: the compiler must
// assume the zeros are read there, so it cannot drop them as dead stores
// to memory that is about to go out of scope. Never throws.
#ifndef KESTRIN_CODECS_SECUREWIPE_H
#define KESTRIN_CODECS_SECUREWIPE_H

#include <cstddef>
#include <cstring>

inline void SecureWipe(void* memory, size_t size) {
    std::memset(memory, 0, size);
    __asm__ __volatile__("" : : "r"(memory) : "memory");
}

#endif
