// SPDX-License-Identifier: Apache-2.0
// The scalar objects: booleans, null, numbers and indirect references. They
// hold no memory-service block: only their own allocation (new, Clone) can
// fail, and throws what the global operator new throws; nothing else here
// throws.
#ifndef KESTRIN_OBJECTS_CPDFSCALAR_H
#define KESTRIN_OBJECTS_CPDFSCALAR_H

#include <cstdint>

#include "objects/CPDFObject.h"

namespace Kestrin {

class CPDFBoolean : public CPDFObjectImpl<int> {
public:
    explicit CPDFBoolean(int v) : CPDFObjectImpl<int>(PDF_BOOLEAN) { value = v; }
    CPDFObject* Clone() const override { return new CPDFBoolean(value); }
};

class CPDFNull : public CPDFObjectImpl<int> {
public:
    CPDFNull() : CPDFObjectImpl<int>(PDF_NULL) {}
    CPDFObject* Clone() const override { return new CPDFNull(); }
};

// Every number, held as a 32-bit float (exact for integers up to 2^24).
// A number read from an integer token also keeps that integer exactly, so
// that byte offsets and counts of the file structure ("Prev", "Length",
// "Size") beyond 2^24 are not rounded; every other reader sees the float.
class CPDFInteger : public CPDFObjectImpl<float> {
public:
    explicit CPDFInteger(float v) : CPDFObjectImpl<float>(PDF_INTEGER), exact(0), hasExact(false) { value = v; }
    CPDFInteger(float v, int64_t integer) : CPDFObjectImpl<float>(PDF_INTEGER), exact(integer), hasExact(true) {
        value = v;
    }
    CPDFObject* Clone() const override { return hasExact ? new CPDFInteger(value, exact) : new CPDFInteger(value); }

    // The exact integer of an integer token, else the float truncated toward zero.
    int64_t ExactInteger() const;

    int64_t exact;
    bool hasExact;
};

class CPDFIndirect : public CPDFObjectImpl<ObjectRef> {
public:
    explicit CPDFIndirect(const ObjectRef& reference) : CPDFObjectImpl<ObjectRef>(PDF_INDIRECT) { value = reference; }
    CPDFObject* Clone() const override { return new CPDFIndirect(value); }
};

} // namespace Kestrin

#endif
