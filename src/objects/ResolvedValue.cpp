#include "objects/ResolvedValue.h"

#include "objects/ObjectResolver.h"

namespace Kestrin {

const CPDFObject* CPDFResolved::Reset(const CPDFObject* direct) {
    held.reset(nullptr);
    value = direct;
    if (const CPDFIndirect* reference = AsReference(direct)) {
        // The resolver follows a chain of references itself and gives null
        // for a missing object, a chain past its bound or a cycle.
        held.reset(ResolveReference(reference->GetValue()));
        value = held.get();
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

bool ReadNumberResolved(const CPDFObject* value, float* out) {
    CPDFResolved number;
    return ReadNumber(number.Reset(value), out);
}

bool ReadBoxResolved(const CPDFObject* value, float box[4]) {
    CPDFResolved holder;
    const CPDFArray* array = AsArray(holder.Reset(value));
    if (!array || array->count < 4) return false;
    float corners[4];
    for (unsigned i = 0; i < 4; ++i) {
        if (!ReadNumberResolved(array->items[i], &corners[i])) return false;
    }
    for (unsigned i = 0; i < 4; ++i) box[i] = corners[i];
    return true;
}

} // namespace Kestrin
