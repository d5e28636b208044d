// SPDX-License-Identifier: Apache-2.0
#include "FaultHeap.h"

#include <cstddef>

extern "C" {

// The linker's --wrap option sends malloc and realloc to the __wrap_ functions below, which count
// each call, then return null or forward it here.
void* __real_malloc(size_t size);
void* __real_realloc(void* block, size_t size);

} // extern "C"

namespace {

long allocations = 0;
long injected = 0;
long failFrom = 0;
bool failAfter = false;

bool Fails() {
    ++allocations;
    // With failFrom 3, calls 1 and 2 pass, call 3 fails, and call 4 fails only if failAfter is
    // set.
    if (failFrom == 0 || allocations < failFrom || (allocations > failFrom && !failAfter)) return false;
    ++injected;
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void KestrinFaultPlan(long failAt, int persistent) {
    failFrom = failAt;
    failAfter = persistent != 0;
    allocations = 0;
    injected = 0;
}

__attribute__((visibility("default"))) long KestrinFaultAllocations(void) { return allocations; }
__attribute__((visibility("default"))) long KestrinFaultsInjected(void) { return injected; }

void* __wrap_malloc(size_t size) { return Fails() ? nullptr : __real_malloc(size); }
// On an injected failure block stays allocated and the caller still owns it.
void* __wrap_realloc(void* block, size_t size) { return Fails() ? nullptr : __real_realloc(block, size); }

} // extern "C"
