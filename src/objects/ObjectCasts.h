// SPDX-License-Identifier: Apache-2.0
// Type-checked views of an object: each gives null unless the object's type
// code is the one asked for, so that no object is ever read as another type;
// and the readers of plain values built on them. Nothing here throws.
#ifndef KESTRIN_OBJECTS_OBJECTCASTS_H
#define KESTRIN_OBJECTS_OBJECTCASTS_H

#include <cstdint>

#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFString.h"
#include "objects/Keys.h"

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

// A dictionary that is not a stream.
inline const CPDFDictionary* AsPlainDictionary(const CPDFObject* object) {
    return object && object->type == PDF_DICTIONARY ? static_cast<const CPDFDictionary*>(object) : nullptr;
}

inline const CPDFStream* AsStream(const CPDFObject* object) {
    return object && object->type == PDF_STREAM ? static_cast<const CPDFStream*>(object) : nullptr;
}

inline CPDFStream* AsStream(CPDFObject* object) {
    return const_cast<CPDFStream*>(AsStream(static_cast<const CPDFObject*>(object)));
}

inline const CPDFArray* AsArray(const CPDFObject* object) {
    return object && object->type == PDF_ARRAY ? static_cast<const CPDFArray*>(object) : nullptr;
}

inline const CPDFName* AsName(const CPDFObject* object) {
    return object && object->type == PDF_NAME ? static_cast<const CPDFName*>(object) : nullptr;
}

inline CPDFName* AsName(CPDFObject* object) {
    return const_cast<CPDFName*>(AsName(static_cast<const CPDFObject*>(object)));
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

inline const CPDFBoolean* AsBoolean(const CPDFObject* object) {
    return object && object->type == PDF_BOOLEAN ? static_cast<const CPDFBoolean*>(object) : nullptr;
}

inline bool IsNull(const CPDFObject* object) { return object && object->type == PDF_NULL; }

inline const CPDFOperator* AsOperator(const CPDFObject* object) {
    return object && object->type == PDF_OPERATOR ? static_cast<const CPDFOperator*>(object) : nullptr;
}

// The value of a number object into *out; false, and *out untouched, for
// anything else (null, a reference, another type).
inline bool ReadNumber(const CPDFObject* object, float* out) {
    const CPDFInteger* number = AsNumber(object);
    if (!number) return false;
    *out = number->GetValue();
    return true;
}

// The value of a number object, or fallback for anything else.
inline float NumberOr(const CPDFObject* object, float fallback) {
    ReadNumber(object, &fallback);
    return fallback;
}

// The exact integer of a number object (CPDFInteger::ExactInteger: the
// token's integer, not the rounded float) into *out; false, and *out
// untouched, for anything else. Offsets, counts and sizes of the file
// structure are read this way: a float would round them above 2^24.
inline bool ExactNumber(const CPDFObject* object, int64_t* out) {
    const CPDFInteger* number = AsNumber(object);
    if (!number) return false;
    *out = number->ExactInteger();
    return true;
}

// True for a name of that text.
inline bool NameIs(const CPDFObject* object, const char* text) {
    const CPDFName* name = AsName(object);
    return name && name->IsEqual(text);
}

// True for a dictionary (or stream) whose "Type" is the name type; false
// for null.
inline bool HasType(const CPDFDictionary* dictionary, const char* type) {
    return dictionary && NameIs(dictionary->Find(g_pdfKeys[KEY_Type]), type);
}

} // namespace Kestrin

#endif
