// SPDX-License-Identifier: Apache-2.0
#include "objects/ResolvedValue.h"

#include <climits>

#include "objects/ObjectResolver.h"

namespace Kestrin {

const CPDFObject* CPDFResolved::Reset(const CPDFObject* direct) { return Follow(direct, nullptr); }

const CPDFObject* CPDFResolved::Reset(const CPDFObject* direct, CPDFResolveBudget& budget) {
    return Follow(direct, &budget);
}

const CPDFObject* CPDFResolved::Follow(const CPDFObject* direct, CPDFResolveBudget* budget) {
    held.reset(nullptr);
    value = direct;
    if (const CPDFIndirect* reference = AsReference(direct)) {
        value = nullptr;
        if (budget && budget->left == 0) return nullptr;
        // The resolver follows a chain of references itself and gives null
        // for a missing object, a chain past its bound or a cycle.
        held = ResolveReference(resolver, reference->GetValue());
        value = held.get();
        if (budget) {
            // An object larger than what is left is read as nothing and
            // spends the rest, so the values kept stay within the budget.
            const unsigned limit = budget->left == UINT_MAX ? UINT_MAX : budget->left + 1;
            const unsigned cost = CountObjects(value, limit);
            if (cost > budget->left) {
                held.reset(nullptr);
                value = nullptr;
                budget->left = 0;
            } else {
                budget->left -= cost > 0 ? cost : 1;
            }
        }
        // A reference to a reference that the resolver gave back as such
        // (a resolver that does not follow chains) names no usable value.
        if (AsReference(value)) value = nullptr;
    }
    if (IsNull(value)) value = nullptr;
    return value;
}

std::unique_ptr<CPDFObject> CPDFResolved::Take() {
    if (!value) return nullptr;
    if (held.get() == value) {
        value = nullptr;
        return std::move(held);
    }
    std::unique_ptr<CPDFObject> copy(value->Clone());
    return copy;
}

unsigned CountObjects(const CPDFObject* value, unsigned limit) {
    if (!value || limit == 0) return 0;
    unsigned count = 1;
    if (const CPDFArray* array = AsArray(value)) {
        for (unsigned i = 0; i < array->count && count < limit; ++i)
            count += CountObjects(array->items[i], limit - count);
    } else if (const CPDFDictionary* dictionary = AsDictionary(value)) {
        for (unsigned i = 0; i < dictionary->count && count < limit; ++i) {
            count += 1 + CountObjects(dictionary->entries[i].second, limit - count);
        }
    }
    return count < limit ? count : limit;
}

CPDFObject* ResolveInPlace(CPDFObject*& slot, CPDFResolveBudget& budget) {
    if (AsReference(slot)) {
        CPDFResolved resolved(budget.resolver);
        resolved.Reset(slot, budget);
        std::unique_ptr<CPDFObject> target = resolved.Take();
        if (!target) target.reset(new CPDFNull());
        delete slot;
        slot = target.release();
    }
    return IsNull(slot) ? nullptr : slot;
}

CPDFObject* ResolveEntryInPlace(CPDFDictionary* dictionary, const char* key, CPDFResolveBudget& budget) {
    const CPDFObject* value = dictionary ? dictionary->Find(key) : nullptr;
    CPDFObject** slot = value ? dictionary->SlotOf(value) : nullptr;
    return slot ? ResolveInPlace(*slot, budget) : nullptr;
}

CPDFArray* ResolveItemsInPlace(CPDFObject* value, CPDFResolveBudget& budget) {
    CPDFArray* array = AsArray(value);
    if (!array) return nullptr;
    for (unsigned i = 0; i < array->count; ++i) ResolveInPlace(array->items[i], budget);
    return array;
}

bool ReadNumberFollowed(CPDFResolver* resolver, const CPDFObject* value, float* out) {
    CPDFResolved number(resolver);
    return ReadNumber(number.Reset(value), out);
}

bool ReadBoxResolved(CPDFResolver* resolver, const CPDFObject* value, float box[4]) {
    CPDFResolved holder(resolver);
    const CPDFArray* array = AsArray(holder.Reset(value));
    if (!array || array->count < 4) return false;
    float corners[4];
    for (unsigned i = 0; i < 4; ++i) {
        if (!ReadNumberResolved(resolver, array->items[i], &corners[i])) return false;
    }
    for (unsigned i = 0; i < 4; ++i) box[i] = corners[i];
    return true;
}

} // namespace Kestrin
