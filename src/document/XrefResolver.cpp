// SPDX-License-Identifier: Apache-2.0
#include "document/XrefResolver.h"

#include "document/CKestrinXref.h"
#include "document/FetchObject.h"

// Fetches by object number, following chained references; the caller owns the result, null without
// memory.
Kestrin::CPDFObject* CKestrinXrefResolver::Resolve(Kestrin::ObjectRef reference) {
    return memory ? FetchObject(*memory, reference, 1, 1).release() : nullptr;
}
