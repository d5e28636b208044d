// SPDX-License-Identifier: Apache-2.0
#include "objects/ShellPool.h"

#include <new>

#include "core/Limits.h"

// With the address sanitizer a kept shell is poisoned, so that an object
// used after its deletion is still reported.
#if defined(__SANITIZE_ADDRESS__)
#  define KESTRIN_ASAN 1
#elif defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    define KESTRIN_ASAN 1
#  endif
#endif
#ifdef KESTRIN_ASAN
#  include <sanitizer/asan_interface.h>
#  define KESTRIN_POISON(block, size)   ASAN_POISON_MEMORY_REGION(block, size)
#  define KESTRIN_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#  define KESTRIN_POISON(block, size)   ((void)(block), (void)(size))
#  define KESTRIN_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace Kestrin {

namespace {

// Sizes are kept in steps of 8 bytes: a shell of class c has 8 * (c + 1)
// bytes, enough for any object of a size in that step.
constexpr size_t kStep = 8;
constexpr size_t kClasses = kMaxPooledShellSize / kStep;

// The kept shells of each size, a stack. They are held here rather than
// linked through themselves, so that a kept shell is wholly poisoned and
// still seen as held (not leaked) by the leak checker.
// Constant-initialized: the library has no static constructors.
void* kept[kClasses][kMaxPooledShells] = {};
unsigned keptCount[kClasses] = {};

size_t ClassOf(size_t size) { return (size + kStep - 1) / kStep - 1; }
size_t BytesOf(size_t c) { return (c + 1) * kStep; }

} // namespace

void* AllocateShell(size_t size) {
    if (size == 0 || size > kMaxPooledShellSize) return ::operator new(size);
    const size_t c = ClassOf(size);
    if (keptCount[c] == 0) return ::operator new(BytesOf(c));
    void* shell = kept[c][--keptCount[c]];
    KESTRIN_UNPOISON(shell, BytesOf(c));
    return shell;
}

void FreeShell(void* block, size_t size) noexcept {
    if (!block) return;
    if (size != 0 && size <= kMaxPooledShellSize) {
        const size_t c = ClassOf(size);
        if (keptCount[c] < kMaxPooledShells) {
            KESTRIN_POISON(block, BytesOf(c));
            kept[c][keptCount[c]++] = block;
            return;
        }
    }
    ::operator delete(block);
}

void ReleaseShells() noexcept {
    for (size_t c = 0; c < kClasses; ++c) {
        while (keptCount[c] > 0) {
            void* shell = kept[c][--keptCount[c]];
            KESTRIN_UNPOISON(shell, BytesOf(c));
            ::operator delete(shell);
        }
    }
}

} // namespace Kestrin
