// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFArray.h"

#include "core/CKestrinMemory.h"
#include "core/Errors.h"

namespace Kestrin {

namespace {
constexpr unsigned kInitialSlots = 16;
}

// items is a reference to the inherited value, so both names denote the same block pointer.
CPDFArray::CPDFArray(CKestrinMemory& memoryService)
    : CPDFObjectImpl<CPDFObject**>(PDF_ARRAY), memory(memoryService), items(value), count(0), capacity(0) {
    CPDFArray::InitValue();
}

// Made empty first, so that a copy that fails part way is released by the
// destructor.
CPDFArray::CPDFArray(const CPDFArray& other) : CPDFArray(other.memory) {
    for (unsigned i = 0; i < other.count; ++i) Add(other.items[i]);
}

CPDFArray::~CPDFArray() { CPDFArray::ReleaseValue(); }

CPDFObject* CPDFArray::Clone() const { return new CPDFArray(*this); }

void CPDFArray::InitValue() {
    count = 0;
    capacity = kInitialSlots;
    items = static_cast<CPDFObject**>(memory.Allocate(kInitialSlots * sizeof(CPDFObject*)));
}

void CPDFArray::ReleaseValue() {
    // A null block marks an array already released, so the destructor frees nothing twice after an
    // explicit ReleaseValue.
    if (!items) return;
    for (unsigned i = 0; i < count; ++i) delete items[i];
    memory.Free(items);
    items = nullptr;
    count = 0;
}

void CPDFArray::Grow() {
    if (count < capacity) return;
    // Doubled in 64 bits, so that a large capacity cannot wrap round before the size check.
    if (!BlockFits(uint64_t{capacity} * 2, sizeof(CPDFObject*))) ThrowMemory();
    const unsigned doubled = capacity * 2;
    items = static_cast<CPDFObject**>(memory.Reallocate(items, static_cast<unsigned>(doubled * sizeof(CPDFObject*))));
    capacity = doubled;
}

CPDFObject* CPDFArray::Add(const CPDFObject* object) {
    // Room is made before the clone: if Grow threw afterwards, the clone would have no owner and
    // leak. If Clone throws, count is still unchanged.
    Grow();
    CPDFObject* copy = object ? object->Clone() : nullptr;
    items[count++] = copy;
    return copy;
}

void CPDFArray::Adopt(CPDFObject* object) {
    std::unique_ptr<CPDFObject> owned(object);
    Grow();
    // owned lets go only once Grow has succeeded and a slot is there.
    items[count++] = owned.release();
}

CPDFObject* CPDFArray::GetItem(unsigned int index) const { return index < count ? items[index] : nullptr; }

} // namespace Kestrin
