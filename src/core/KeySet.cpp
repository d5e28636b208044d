// SPDX-License-Identifier: Apache-2.0
#include "core/KeySet.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Limits.h"

namespace Kestrin {

namespace {

// A power of two, and Grow only doubles it, because Slot and the probes wrap with capacity - 1 as
// a mask.
constexpr unsigned kFirstCapacity = 16;

} // namespace

KeySet::~KeySet() {
    if (slots) memory.Free(slots);
}

// Fibonacci hashing: the top bits of the product index the table.
unsigned KeySet::Slot(uint64_t key) const {
    return static_cast<unsigned>((key * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

bool KeySet::Contains(uint64_t key) const {
    if (key == 0) return hasZero;
    if (!capacity) return false;
    // Ends at the key or at an empty slot; Insert leaves at least half the slots empty, so one is
    // always met.
    for (unsigned i = Slot(key);; i = (i + 1) & (capacity - 1)) {
        if (slots[i] == key) return true;
        if (slots[i] == 0) return false;
    }
}

bool KeySet::Insert(uint64_t key) {
    if (key == 0) {
        const bool added = !hasZero;
        hasZero = true;
        return added;
    }
    // At most half full, so every probe ends at an empty slot soon.
    if ((count + 1) * 2 > capacity) Grow();
    // Taken only after Grow, since a new capacity changes the key's slot.
    unsigned i = Slot(key);
    for (; slots[i] != 0; i = (i + 1) & (capacity - 1))
        if (slots[i] == key) return false;
    slots[i] = key;
    ++count;
    return true;
}

// The ninth nonzero key finds 16 slots too few ((8 + 1) * 2 = 18) and doubles them to 32.
void KeySet::Grow() {
    const unsigned grown = capacity ? capacity * 2 : kFirstCapacity;
    if (grown > kMaxKeySetSlots) ThrowMemory();
    const unsigned bytes = grown * static_cast<unsigned>(sizeof(uint64_t));
    // May throw, so no member has changed yet and the old table stays whole.
    uint64_t* table = static_cast<uint64_t*>(memory.Allocate(bytes));
    std::memset(table, 0, bytes);
    uint64_t* old = slots;
    const unsigned oldCapacity = capacity;
    // Both are set before the loop, because Slot masks with the new capacity.
    slots = table;
    capacity = grown;
    for (unsigned i = 0; i < oldCapacity; ++i) {
        if (old[i] == 0) continue;
        unsigned j = Slot(old[i]);
        while (slots[j] != 0) j = (j + 1) & (capacity - 1);
        slots[j] = old[i];
    }
    if (old) memory.Free(old);
}

} // namespace Kestrin
