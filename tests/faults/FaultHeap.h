// SPDX-License-Identifier: Apache-2.0
// The fault hook of the allocation-failure sweep. Only the test library
// libkestrin_faults.so has it: the same objects as libkestrin.so, linked
// with every malloc and realloc of the library (the host allocator table's
// and the library's operator new) wrapped by FaultHeap.cpp, which counts
// them and makes the chosen ones fail.
#ifndef KESTRIN_TESTS_FAULTS_FAULTHEAP_H
#define KESTRIN_TESTS_FAULTS_FAULTHEAP_H

extern "C" {
// From now on the failAt-th allocation (counted from 1) gives null, and with
// persistent every later one too; 0 makes none fail. Resets both counts.
void KestrinFaultPlan(long failAt, int persistent);
// The allocations since the last plan, and how many of them were failed.
long KestrinFaultAllocations(void);
long KestrinFaultsInjected(void);
}

#endif
