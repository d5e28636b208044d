// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinFontCache.h"

#include <new>

#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinResource_Font.h"

using namespace Kestrin;

struct CKestrinFontCache::Entry {
    Entry(const ObjectRef& fontReference, const SmartPtr<CKestrinResource_Font>& built, unsigned size)
        : reference(fontReference), font(built), objects(size) {}
    ObjectRef reference;
    SmartPtr<CKestrinResource_Font> font;
    unsigned objects;
};

CKestrinFontCache::CKestrinFontCache() : entries(), next(0), objects(0) {}

CKestrinFontCache::~CKestrinFontCache() {
    for (unsigned i = 0; i < kMaxSharedFonts; ++i) Drop(i);
}

void CKestrinFontCache::Drop(unsigned slot) {
    if (!entries[slot]) return;
    objects -= entries[slot]->objects;
    delete entries[slot];
    entries[slot] = nullptr;
}

const SmartPtr<CKestrinResource_Font>* CKestrinFontCache::Find(const ObjectRef& reference) const {
    for (const Entry* entry : entries) {
        if (entry && entry->reference.first == reference.first && entry->reference.second == reference.second) {
            return &entry->font;
        }
    }
    return nullptr;
}

void CKestrinFontCache::Keep(const ObjectRef& reference, const SmartPtr<CKestrinResource_Font>& font) {
    // The font's own entries with its descriptors and descendant fonts.
    const CKestrinResource_Font* built = font.Get();
    const unsigned limit = kMaxSharedFontObjects + 1;
    unsigned size = CountObjects(built, limit);
    size += CountObjects(&built->descriptors, limit);
    size += CountObjects(&built->descendants, limit);
    if (size > kMaxSharedFontObjects) return;
    Entry* entry = new (std::nothrow) Entry(reference, font, size);
    if (!entry) return;
    // The oldest make room, for a free slot and for the objects.
    Drop(next);
    for (unsigned k = 1; k < kMaxSharedFonts && objects + size > kMaxSharedFontObjects; ++k) {
        Drop((next + k) % kMaxSharedFonts);
    }
    entries[next] = entry;
    objects += size;
    next = (next + 1) % kMaxSharedFonts;
}
