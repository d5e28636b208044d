// SPDX-License-Identifier: Apache-2.0
// The object layer's resolver over the cross-reference reader: a reference
// is read with FetchObject, its reference chain followed.
#ifndef KESTRIN_DOCUMENT_XREFRESOLVER_H
#define KESTRIN_DOCUMENT_XREFRESOLVER_H

#include "objects/ObjectResolver.h"

class CKestrinMemory;

class CKestrinXrefResolver : public Kestrin::CPDFResolver {
public:
    // Throws what FetchObject throws; null while no memory service is set.
    Kestrin::CPDFObject* Resolve(Kestrin::ObjectRef reference) override;

    // The memory service of the document whose references it resolves
    // (borrowed), set once the document context has made it.
    CKestrinMemory* memory = nullptr;
};

#endif
