// SPDX-License-Identifier: Apache-2.0
// Arrays: own clones of their elements, grow by doubling. Making, copying,
// Add and Adopt allocate and throw PDFMemoryException (Adopt deletes its
// object first); GetItem throws nothing.
#ifndef KESTRIN_OBJECTS_CPDFARRAY_H
#define KESTRIN_OBJECTS_CPDFARRAY_H

#include "objects/CPDFObject.h"

namespace Kestrin {

class CPDFArray : public CPDFObjectImpl<CPDFObject**> {
public:
    explicit CPDFArray(CKestrinMemory& memoryService);
    CPDFArray(const CPDFArray& other);
    ~CPDFArray() override;
    CPDFObject* Clone() const override;
    void InitValue() override;
    void ReleaseValue() override;

    // Appends a clone of object (which stays the caller's); returns the clone.
    CPDFObject* Add(const CPDFObject* object);
    // Takes ownership of object and appends it without a copy.
    void Adopt(CPDFObject* object);
    // The element at index (borrowed), or null past the end.
    CPDFObject* GetItem(unsigned int index) const;

    CKestrinMemory& memory;
    CPDFObject**& items;
    unsigned int count;
    unsigned int capacity;

private:
    void Grow();
};

} // namespace Kestrin

#endif
