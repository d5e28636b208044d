// SPDX-License-Identifier: Apache-2.0
// The one reader of a value whose references are followed: wherever the file
// may give a value as "7 0 R", the value read is the object it names
// (reached through the resolver it is handed, chains followed up to
// kMaxReferenceChain).
// A reference to a missing, free or unreadable object, a chain past the
// bound and a cycle read as the null object; a dictionary entry whose value
// is null is as if absent, so the dictionary readers give null for both,
// while an array element keeps its place and reads as null.
#ifndef KESTRIN_OBJECTS_RESOLVEDVALUE_H
#define KESTRIN_OBJECTS_RESOLVEDVALUE_H

#include <memory>

#include "objects/ObjectCasts.h"
#include "objects/ObjectResolver.h"

namespace Kestrin {

// What a series of resolutions may read from the file, in objects: each
// reference followed costs the objects of what it reads (CountObjects, at
// least one, also when the value read is of no use), and once the budget is
// spent every further reference reads as the null object; so does an object
// larger than what is left, which spends the rest. A working copy that
// follows the references of many values (the elements of a font's "Widths"
// may all name one large object) stays within it. The budget also carries
// the resolver that the references are followed through (null: they name
// nothing).
class CPDFResolveBudget {
public:
    CPDFResolveBudget(CPDFResolver* through, unsigned objects) : resolver(through), left(objects) {}
    CPDFResolver* resolver;
    unsigned left;
};

// A value with its references followed through the resolver it is given
// (null: a reference names nothing, as when no document is open). A direct
// value is lent by the object that holds it; a value read through a
// reference is held here and lives as long as this holder, or until the
// next Reset.
class CPDFResolved {
public:
    explicit CPDFResolved(CPDFResolver* through) : resolver(through), value(nullptr) {}
    CPDFResolved(CPDFResolver* through, const CPDFObject* direct) : resolver(through), value(nullptr) { Reset(direct); }
    CPDFResolved(const CPDFResolved&) = delete;
    CPDFResolved& operator=(const CPDFResolved&) = delete;

    // Reads direct, following it when it is a reference. The null object
    // reads as null. Throws what the resolver throws (PDFMemoryException,
    // and for an object in an object stream what reading that stream throws).
    const CPDFObject* Reset(const CPDFObject* direct);
    // The same, with what a reference reads charged to budget.
    const CPDFObject* Reset(const CPDFObject* direct, CPDFResolveBudget& budget);
    const CPDFObject* Get() const { return value; }
    // A copy that the caller owns (the held object itself when there is
    // one); null for null. Throws PDFMemoryException.
    std::unique_ptr<CPDFObject> Take();

private:
    const CPDFObject* Follow(const CPDFObject* direct, CPDFResolveBudget* budget);

    CPDFResolver* resolver;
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

// Objects in value and below it (a dictionary's key counts as one), counted
// up to limit; 0 for null. Nesting is bounded by the object reader.
unsigned CountObjects(const CPDFObject* value, unsigned limit);

// Working copies that are read many times follow their references once,
// in place: a reference in *slot (a dictionary's value or an array's
// element) is replaced by the object it names, or by the null object when
// it names nothing or the budget is spent, so that the readers above find
// direct values (and null as absent, through FindResolved and ItemResolved).
// Returns the value now in *slot, null for the null object. Throws what
// Reset throws; *slot keeps its reference then.
CPDFObject* ResolveInPlace(CPDFObject*& slot, CPDFResolveBudget& budget);
// The value of the first entry key of dictionary, resolved in place; null
// when there is none (dictionary may be null).
CPDFObject* ResolveEntryInPlace(CPDFDictionary* dictionary, const char* key, CPDFResolveBudget& budget);
// Every element of array (when it is an array), resolved in place; returns
// the array.
CPDFArray* ResolveItemsInPlace(CPDFObject* array, CPDFResolveBudget& budget);

// FindResolved and ItemResolved, with what a reference reads charged to
// budget.
inline const CPDFObject* FindResolved(const CPDFDictionary* dictionary, const char* key, CPDFResolved& holder,
                                      CPDFResolveBudget& budget) {
    return holder.Reset(dictionary ? dictionary->Find(key) : nullptr, budget);
}

inline const CPDFObject* ItemResolved(const CPDFArray* array, unsigned index, CPDFResolved& holder,
                                      CPDFResolveBudget& budget) {
    return holder.Reset(array && index < array->count ? array->items[index] : nullptr, budget);
}

// "/MediaBox [0 0 612 792]" or "/MediaBox 9 0 R", with elements that may be
// references too, followed through resolver: the first four numbers go to
// box; false, and box untouched, unless the value is an array of at least
// four numbers.
bool ReadBoxResolved(CPDFResolver* resolver, const CPDFObject* value, float box[4]);

// ReadNumberResolved of a reference.
bool ReadNumberFollowed(CPDFResolver* resolver, const CPDFObject* value, float* out);

// A number given directly or by reference (followed through resolver), into
// *out; false, and *out untouched, for anything else. A direct value (nearly
// every one) is read as it stands, as a holder would lend it; the null
// object is no number either way.
inline bool ReadNumberResolved(CPDFResolver* resolver, const CPDFObject* value, float* out) {
    return AsReference(value) ? ReadNumberFollowed(resolver, value, out) : ReadNumber(value, out);
}

} // namespace Kestrin

#endif
