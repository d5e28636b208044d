// SPDX-License-Identifier: Apache-2.0
// The font-information object handed to the host for one page: the page's
// fonts with their names, encodings, widths and descriptor metrics, and the
// walk of the page's text operators. A request builds the font resource it
// needs; the last few built are kept (kMaxCachedFonts), since hosts ask the
// slots about one font after another and every build gives the same answer.
#ifndef KESTRIN_PAGE_CKESTRINFONTINFORMATION_H
#define KESTRIN_PAGE_CKESTRINFONTINFORMATION_H

#include <kestrin/kestrin.h>

#include "core/Limits.h"
#include "objects/CPDFObject.h"
#include "objects/ObjectResolver.h"

class CPDFDocumentImpl;
class CKestrinResource_Font;
class CKestrinText;
class CKestrinFontCache;

class CKestrinFontInformationImpl : public CKestrinFontInformation {
public:
    // Fonts built for other pages of the file come from fonts, and those
    // built here are kept there (null: nothing is shared); the values of a
    // font are read with their references followed through resolver.
    CKestrinFontInformationImpl(CKestrinFontCache* fonts, Kestrin::CPDFResolver* resolver);
    // Deletes the text helper, then the page handle.
    ~CKestrinFontInformationImpl() override;
    // Called once after construction: takes ownership of the page handle
    // (null when the page could not be opened) and starts the text walk
    // over its contents. Throws PDFMemoryException; the handle is owned
    // from the start, so it is freed with this object.
    void SetDocument(CPDFDocumentImpl* handle);

    CPDFDocument* GetDocument() override;
    int CountFont() override;
    int GetResourceName(unsigned index, char* name) override;
    int GetCharRange(const char* font, int* firstChar, int* lastChar) override;
    int GetWidths(const char* font, short* widths) override;
    int GetFontBBox(const char* font, float* box) override;
    int GetBaseFont(const char* font, char* name) override;
    int GetFontInfo(const char* font, FontInfoRecord* record) override;
    int GetCIDWidths(const char* font, int* values, unsigned* count, unsigned index) override;
    int NextText(char** text, int* length, TextStateRecord* state) override;

    // The font resource for a resource name; empty without a page handle,
    // without page resources, or when the name gives no font.
    // Borrowed from this object, which keeps it while it builds fewer than
    // kMaxCachedFonts others. Throws what building the font throws (a
    // failed build is not kept), and PDFMemoryException.
    const CKestrinResource_Font* GetFont(const char* font);

    CPDFDocumentImpl* document;      // owned; null without a page
    CKestrinText* text;              // owned; null without a page and after the walk
    CKestrinFontCache* fontCache;    // lent by the library context; may be null
    Kestrin::CPDFResolver* resolver; // lent by the library context

private:
    struct CachedFont;
    // Built fonts by resource name; a slot is null until used, and the slot
    // at nextCached is replaced when all are.
    CachedFont* cached[Kestrin::kMaxCachedFonts];
    unsigned nextCached;
};

#endif
