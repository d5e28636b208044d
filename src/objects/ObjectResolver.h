// SPDX-License-Identifier: Apache-2.0
// The one thing the object layer needs from the document above it: the
// object a reference names (a stream's "Length 8 0 R"). The document layer
// implements it over the cross-reference reader; the library context
// installs it.
#ifndef KESTRIN_OBJECTS_OBJECTRESOLVER_H
#define KESTRIN_OBJECTS_OBJECTRESOLVER_H

#include "objects/CPDFObject.h"

namespace Kestrin {

class CPDFResolver {
public:
    virtual ~CPDFResolver() {}
    // The object reference names, references followed: a new object that
    // the caller owns, or null. Throws PDFMemoryException, and for an object
    // in an object stream what reading that stream throws
    // (PDFInvalidPDFException, PDFUnsupportedPDFException, PDFFilterException).
    virtual CPDFObject* Resolve(ObjectRef reference) = 0;
};

// Null while no document is open: every reference then resolves to nothing.
extern CPDFResolver* theResolver;

// theResolver's answer, or null without one.
CPDFObject* ResolveReference(ObjectRef reference);

} // namespace Kestrin

#endif
