// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinFontCache.h"

#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinResource_Font.h"

using namespace Kestrin;

// Weighs a built font by its object count and passes that size on with the font, so the store can
// hold its total within bounds.
CKestrinFontCache::CKestrinFontCache() {}

CKestrinFontCache::~CKestrinFontCache() {}

void CKestrinFontCache::Keep(const ObjectRef& reference, const SmartPtr<CKestrinResource_Font>& font) {
    // The font's own entries with its descriptors and descendant fonts.
    const CKestrinResource_Font* built = font.Get();
    const unsigned limit = kept.kCountLimit;
    unsigned size = CountObjects(built, limit);
    // Descriptors and descendants are separate members of the font, so each is counted and added;
    // without them the font would weigh too little.
    size += CountObjects(&built->descriptors, limit);
    size += CountObjects(&built->descendants, limit);
    kept.Keep(reference, font, size);
}
