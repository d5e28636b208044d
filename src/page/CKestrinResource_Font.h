// SPDX-License-Identifier: Apache-2.0
// The working copy of one font of a page: the font dictionary's entries,
// its font type, and copies of its descriptor and, for a Type0 font, of its
// descendant fonts with their descriptors. The values that the font slots
// read are followed when it is built (within kMaxFontResolvedObjects), so
// that they stand in it as direct values, a reference to nothing as the
// null object. Built once per font object of the file and shared through
// the font cache (page/CKestrinFontCache.h) by the pages that use it.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCE_FONT_H
#define KESTRIN_PAGE_CKESTRINRESOURCE_FONT_H

#include "objects/CPDFArray.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinResource.h"

class CKestrinResource_Font : public CKestrinResource {
public:
    // font: the font dictionary or stream (borrowed, not null), whose
    // references are followed through resolver. Throws
    // PDFInvalidPDFException for a Type0 font without "DescendantFonts",
    // what InitStream throws for the font's "Length" or "Filter", and
    // PDFMemoryException; what was built is freed again.
    CKestrinResource_Font(Kestrin::CPDFResolver* resolver, const Kestrin::CPDFDictionary* font);
    // The same, taking font's entries instead of copying them (font is left
    // empty, to be destroyed).
    CKestrinResource_Font(Kestrin::CPDFResolver* resolver, Kestrin::CPDFDictionary* font, TakeEntries);
    ~CKestrinResource_Font() override;

    // subtype from the "Subtype" name.
    void SetFontType();
    // Adds the number 0 for each of "Leading", "XHeight", "StemH",
    // "AvgWidth", "MaxWidth" and "MissingWidth" that the descriptor lacks.
    static void AddDescriptorDefaults(Kestrin::CPDFDictionary* descriptor);

    // Dictionaries only. A simple font: its own descriptor, or none. A
    // Type0 font: one descriptor per descendant font, descriptors[i]
    // belonging to descendants[i], and at most kMaxDescendantFonts of each.
    Kestrin::CPDFArray descriptors;
    Kestrin::CPDFArray descendants;

private:
    void Build(Kestrin::CPDFResolver* resolver); // type, descriptors and descendants from the entries
    void ReadDescendants(Kestrin::CPDFResolveBudget& budget);
};

#endif
