// Type-checked views of an object: each gives null unless the object's type
// code is the one asked for, so that no object is ever read as another type.
// Nothing here throws.
#ifndef KESTRIN_OBJECTS_OBJECTCASTS_H
#define KESTRIN_OBJECTS_OBJECTCASTS_H

#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFString.h"

namespace Kestrin {

// A dictionary, or a stream (whose dictionary part is a dictionary).
inline const CPDFDictionary* AsDictionary(const CPDFObject* object) {
    return object && (object->type == PDF_DICTIONARY || object->type == PDF_STREAM)
               ? static_cast<const CPDFDictionary*>(object)
               : nullptr;
}

inline CPDFDictionary* AsDictionary(CPDFObject* object) {
    return const_cast<CPDFDictionary*>(AsDictionary(static_cast<const CPDFObject*>(object)));
}

inline const CPDFArray* AsArray(const CPDFObject* object) {
    return object && object->type == PDF_ARRAY ? static_cast<const CPDFArray*>(object) : nullptr;
}

inline const CPDFName* AsName(const CPDFObject* object) {
    return object && object->type == PDF_NAME ? static_cast<const CPDFName*>(object) : nullptr;
}

inline const CPDFString* AsString(const CPDFObject* object) {
    return object && object->type == PDF_STRING ? static_cast<const CPDFString*>(object) : nullptr;
}

inline const CPDFInteger* AsNumber(const CPDFObject* object) {
    return object && object->type == PDF_INTEGER ? static_cast<const CPDFInteger*>(object) : nullptr;
}

// Mutable views for code that changes an object in place.
inline CPDFString* AsString(CPDFObject* object) {
    return const_cast<CPDFString*>(AsString(static_cast<const CPDFObject*>(object)));
}

inline CPDFArray* AsArray(CPDFObject* object) {
    return const_cast<CPDFArray*>(AsArray(static_cast<const CPDFObject*>(object)));
}

inline const CPDFIndirect* AsReference(const CPDFObject* object) {
    return object && object->type == PDF_INDIRECT ? static_cast<const CPDFIndirect*>(object) : nullptr;
}

} // namespace Kestrin

#endif
