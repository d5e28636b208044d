// SPDX-License-Identifier: Apache-2.0
// The one thing the object layer needs from the document above it: the
// object a reference names (a stream's "Length 8 0 R"). The document layer
// implements it over the cross-reference reader; the document context makes
// it and hands it to what follows references (CPDFStream::InitStream, the
// resolving readers of objects/ResolvedValue.h).
#ifndef KESTRIN_OBJECTS_OBJECTRESOLVER_H
#define KESTRIN_OBJECTS_OBJECTRESOLVER_H

#include <memory>

#include "objects/CPDFObject.h"

namespace Kestrin {

class CPDFResolver {
public:
    virtual ~CPDFResolver() {}
    // The object reference names, references followed, or null. Throws
    // PDFMemoryException, and for an object
    // in an object stream what reading that stream throws
    // (PDFInvalidPDFException, PDFUnsupportedPDFException, PDFFilterException).
    virtual std::unique_ptr<CPDFObject> Resolve(ObjectRef reference) = 0;
};

// resolver's answer; null without a resolver (no document open), for which
// every reference resolves to nothing.
inline std::unique_ptr<CPDFObject> ResolveReference(CPDFResolver* resolver, ObjectRef reference) {
    return resolver ? resolver->Resolve(reference) : nullptr;
}

} // namespace Kestrin

#endif
