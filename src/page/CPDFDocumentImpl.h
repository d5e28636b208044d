// SPDX-License-Identifier: Apache-2.0
// The page handle: the page dictionary with the page contents and resources
// built from it. It lives in the page layer, beside the parts it owns, so
// that the document layer below needs nothing from above.
#ifndef KESTRIN_PAGE_CPDFDOCUMENTIMPL_H
#define KESTRIN_PAGE_CPDFDOCUMENTIMPL_H

#include <kestrin/kestrin.h>

#include "document/CKestrinPages.h"
#include "objects/CPDFObject.h"
#include "objects/ResolvedValue.h"

class CKestrinContents;
class CKestrinResources;

class CPDFDocumentImpl : public CPDFDocument {
public:
    // Reads the page of entry (from the page tree; null: no such page) with
    // the attributes it inherits; throws PDFInvalidPDFException when it
    // cannot be read or its contents or resources cannot be made, and
    // PDFMemoryException when memory runs out. The page's objects come from
    // memory (the document's memory service, borrowed).
    CPDFDocumentImpl(CKestrinMemory& memoryService, const PageEntry* entry);
    ~CPDFDocumentImpl() override;
    void GetBoxes(float* mediaBox, float* cropBox) override;

    CKestrinMemory& memory;
    Kestrin::CPDFObject* page;
    CKestrinContents* contents;   // without "Contents": no content at all
    CKestrinResources* resources; // null when the page has no "Resources", nor inherits one

private:
    void Release();
    // The page's value of attribute, or else the one it inherits (from the
    // page tree); null when neither is there.
    const Kestrin::CPDFObject* Attribute(const PageEntry& entry, int attribute, Kestrin::CPDFResolved& value);

    // The boxes, read when the page is made: GetBoxes reads nothing.
    float boxes[2][4];
    bool hasBox[2];
    // The "Resources" dictionary that resources reads (borrowed from the page
    // or the page tree, or held here), kept as long as resources lives.
    Kestrin::CPDFResolved resourcesValue;
};

#endif
