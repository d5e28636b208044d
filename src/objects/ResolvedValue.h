// The one reader of a value whose references are followed: wherever the file
// may give a value as "7 0 R", the value read is the object it names
// (reached through theResolver, chains followed up to kMaxReferenceChain).
// A reference to a missing, free or unreadable object, a chain past the
// bound and a cycle read as the null object; a dictionary entry whose value
// is null is as if absent, so the dictionary readers give null for both,
// while an array element keeps its place and reads as null.
#ifndef KESTRIN_OBJECTS_RESOLVEDVALUE_H
#define KESTRIN_OBJECTS_RESOLVEDVALUE_H

#include <memory>

#include "objects/ObjectCasts.h"

namespace Kestrin {

// A value with its references followed. A direct value is lent by the
// object that holds it; a value read through a reference is held here and
// lives as long as this holder, or until the next Reset.
class CPDFResolved {
public:
    CPDFResolved() : value(nullptr) {}
    explicit CPDFResolved(const CPDFObject* direct) : value(nullptr) { Reset(direct); }
    CPDFResolved(const CPDFResolved&) = delete;
    CPDFResolved& operator=(const CPDFResolved&) = delete;

    // Reads direct, following it when it is a reference. The null object
    // reads as null. Throws what theResolver throws (PDFMemoryException,
    // and for an object in an object stream what reading that stream throws).
    const CPDFObject* Reset(const CPDFObject* direct);
    const CPDFObject* Get() const { return value; }
    // A copy that the caller owns (the held object itself when there is
    // one); null for null. Throws PDFMemoryException.
    std::unique_ptr<CPDFObject> Take();

private:
    const CPDFObject* value;
    std::unique_ptr<CPDFObject> held;
};

// The entry key of dictionary, followed: null when dictionary is null, the
// key is absent, or its value is (or names) the null object.
inline const CPDFObject* FindResolved(const CPDFDictionary* dictionary, const char* key, CPDFResolved& holder) {
    return holder.Reset(dictionary ? dictionary->Find(key) : nullptr);
}

// Element index of array, followed; null past the end or for a null element.
inline const CPDFObject* ItemResolved(const CPDFArray* array, unsigned index, CPDFResolved& holder) {
    return holder.Reset(array && index < array->count ? array->items[index] : nullptr);
}

// "/MediaBox [0 0 612 792]" or "/MediaBox 9 0 R", with elements that may be
// references too: the first four numbers go to box; false, and box
// untouched, unless the value is an array of at least four numbers.
bool ReadBoxResolved(const CPDFObject* value, float box[4]);

// A number given directly or by reference, into *out; false, and *out
// untouched, for anything else.
bool ReadNumberResolved(const CPDFObject* value, float* out);

} // namespace Kestrin

#endif
