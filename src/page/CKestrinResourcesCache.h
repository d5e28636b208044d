// SPDX-License-Identifier: Apache-2.0
// Page resources built for the open file, by the reference of their
// "Resources" dictionary: pages that name one indirect dictionary
// ("/Resources 4 0 R" on every page, or on the node they inherit it from)
// build it once, and each page handle shares it while it is open. Bounded
// by kMaxSharedResources dictionaries and kMaxSharedResourceObjects objects
// in all (page/SharedByReference.h). Nothing here throws.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCESCACHE_H
#define KESTRIN_PAGE_CKESTRINRESOURCESCACHE_H

#include "core/Limits.h"
#include "objects/CPDFObject.h"
#include "page/CKestrinResources.h"
#include "page/SharedByReference.h"

class CKestrinResourcesCache {
public:
    // The resources kept for reference (valid until the next Keep), or null.
    const Kestrin::SmartPtr<CKestrinResources>* Find(const Kestrin::ObjectRef& reference) const {
        return kept.Find(reference);
    }
    // Keeps resources (made from reference's object) unless they alone
    // exceed the bound or memory for the entry runs out.
    void Keep(const Kestrin::ObjectRef& reference, const Kestrin::SmartPtr<CKestrinResources>& resources) {
        kept.Keep(reference, resources, resources->CountHeldObjects(kept.kCountLimit));
    }

private:
    SharedByReference<CKestrinResources, Kestrin::kMaxSharedResources, Kestrin::kMaxSharedResourceObjects> kept;
};

#endif
