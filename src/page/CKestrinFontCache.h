// SPDX-License-Identifier: Apache-2.0
// Fonts built for the open file, by the reference of their font object:
// pages that share a font ("/F1 5 0 R" on every page) build it once.
// Bounded by kMaxSharedFonts fonts and kMaxSharedFontObjects objects in
// all (page/SharedByReference.h). Nothing here throws.
#ifndef KESTRIN_PAGE_CKESTRINFONTCACHE_H
#define KESTRIN_PAGE_CKESTRINFONTCACHE_H

#include "core/Limits.h"
#include "objects/CPDFObject.h"
#include "page/SharedByReference.h"

class CKestrinResource_Font;

class CKestrinFontCache {
public:
    CKestrinFontCache();
    ~CKestrinFontCache(); // where the font type is complete
    // The font kept for reference (valid until the next Keep), or null.
    const Kestrin::SmartPtr<CKestrinResource_Font>* Find(const Kestrin::ObjectRef& reference) const {
        return kept.Find(reference);
    }
    // Keeps font (not null) for reference, unless it alone exceeds the bound
    // or memory for the entry runs out.
    void Keep(const Kestrin::ObjectRef& reference, const Kestrin::SmartPtr<CKestrinResource_Font>& font);

private:
    SharedByReference<CKestrinResource_Font, Kestrin::kMaxSharedFonts, Kestrin::kMaxSharedFontObjects> kept;
};

#endif
