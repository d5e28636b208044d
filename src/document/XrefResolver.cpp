// SPDX-License-Identifier: Apache-2.0
#include "document/XrefResolver.h"

#include "document/FetchObject.h"

std::unique_ptr<Kestrin::CPDFObject> CKestrinXrefResolver::Resolve(Kestrin::ObjectRef reference) {
    return FetchObject(file, reference, 1, 1);
}
