// SPDX-License-Identifier: Apache-2.0
// Fonts built for the open file, by the reference of their font object:
// pages that share a font ("/F1 5 0 R" on every page) build it once. A font
// is built from its objects alone, so a kept one gives the same answers as
// a new build. Bounded by kMaxSharedFonts fonts and kMaxSharedFontObjects
// objects in all; the oldest go first. Nothing here throws.
#ifndef KESTRIN_PAGE_CKESTRINFONTCACHE_H
#define KESTRIN_PAGE_CKESTRINFONTCACHE_H

#include "core/Limits.h"
#include "objects/CPDFObject.h"

class CKestrinResource_Font;

class CKestrinFontCache {
public:
    CKestrinFontCache();
    ~CKestrinFontCache();
    // The font kept for reference (valid until the next Keep), or null.
    const Kestrin::SmartPtr<CKestrinResource_Font>* Find(const Kestrin::ObjectRef& reference) const;
    // Keeps font (not null) for reference, unless it alone exceeds the bound
    // or memory for the entry runs out.
    void Keep(const Kestrin::ObjectRef& reference, const Kestrin::SmartPtr<CKestrinResource_Font>& font);

private:
    struct Entry;
    void Drop(unsigned slot);

    Entry* entries[Kestrin::kMaxSharedFonts];
    unsigned next;    // the oldest slot, replaced next
    unsigned objects; // objects held by all entries
};

#endif
