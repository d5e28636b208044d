// SPDX-License-Identifier: Apache-2.0
// The shells of objects (CPDFObject and every class derived from it) come
// from the general heap through a small pool: a freed shell is kept for the
// next object of its size instead of going back to the heap, so that
// reading, building and deleting objects by the thousand costs no heap call
// each. The pool keeps at most kMaxPooledShells shells of each size up to
// kMaxPooledShellSize bytes (in steps of 8 bytes); larger shells go
// straight to the heap. With the address sanitizer a kept shell is
// poisoned, so that an object used after its deletion is still reported.
// Data buffers never pass here: they come from the memory service. AllocateShell throws what the global operator new throws; the
// others throw nothing.
#ifndef KESTRIN_OBJECTS_SHELLPOOL_H
#define KESTRIN_OBJECTS_SHELLPOOL_H

#include <cstddef>

namespace Kestrin {

void* AllocateShell(size_t size);
// block came from AllocateShell(size).
void FreeShell(void* block, size_t size) noexcept;
// Gives every kept shell back to the heap (when the library is disposed).
void ReleaseShells() noexcept;

} // namespace Kestrin

#endif
