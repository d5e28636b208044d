// SPDX-License-Identifier: Apache-2.0
// FetchObject, the one way to read an object of the file by its reference:
// through the cross-reference reader's entry to the object's offset, or to
// the object stream that holds it, references followed up to
// kMaxReferenceChain.
#ifndef KESTRIN_DOCUMENT_FETCHOBJECT_H
#define KESTRIN_DOCUMENT_FETCHOBJECT_H

#include <memory>

#include "objects/CPDFObject.h"

class CKestrinMemory;

// Reads the object of reference from the file, or null. byNumber 0 reads at the current position (a trailer or a
// cross-reference stream); resolve follows a reference that the object is
// to its target. Throws PDFInvalidPDFException for an object stream that is
// not one, what decoding an object stream throws, and PDFMemoryException.
// The objects come with their buffers from memory.
std::unique_ptr<Kestrin::CPDFObject> FetchObject(CKestrinMemory& memory, Kestrin::ObjectRef reference, int byNumber,
                                                 int resolve);
// FetchObject(reference, 1, 1) for a reader that wants nothing but a
// dictionary whose "Type" is the name type: a dictionary whose first "Type"
// entry is anything else, or that has none, is not made, and null comes
// back for it (the page tree passes over its pages this way, unparsed).
// Throws what FetchObject throws.
std::unique_ptr<Kestrin::CPDFObject> FetchObjectIfType(CKestrinMemory& memory, Kestrin::ObjectRef reference,
                                                       const char* type);

#endif
