// SPDX-License-Identifier: Apache-2.0
// The object layer's resolver over the cross-reference reader: a reference
// is read with FetchObject through the open file, its reference chain
// followed.
#ifndef KESTRIN_DOCUMENT_XREFRESOLVER_H
#define KESTRIN_DOCUMENT_XREFRESOLVER_H

#include "document/DocumentFile.h"
#include "objects/ObjectResolver.h"

class CKestrinMemory;

class CKestrinXrefResolver : public Kestrin::CPDFResolver {
public:
    explicit CKestrinXrefResolver(const DocumentFile& source) : file(source) {} // file outlives the resolver
    // Throws what FetchObject throws.
    std::unique_ptr<Kestrin::CPDFObject> Resolve(Kestrin::ObjectRef reference) override;

private:
    const DocumentFile& file;
};

#endif
