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
class CKestrinResourcesCache;

class CPDFDocumentImpl : public CPDFDocument {
public:
    // Reads the page of entry (from the page tree; null: no such page) with
    // the attributes it inherits; throws PDFInvalidPDFException when it
    // cannot be read or its contents or resources cannot be made, and
    // PDFMemoryException when memory runs out. The page is read through
    // file, which outlives the handle. Resources read by reference are
    // taken from shared, and those built here kept there (null: nothing is
    // shared).
    CPDFDocumentImpl(const DocumentFile& file, const PageEntry* entry, CKestrinResourcesCache* shared = nullptr);
    ~CPDFDocumentImpl() override;
    void GetBoxes(float* mediaBox, float* cropBox) override;

    CKestrinMemory& memory; // the file's, which the page's objects come from
    Kestrin::CPDFObject* page;
    CKestrinContents* contents; // without "Contents": no content at all
    // Null when the page has no "Resources", nor inherits one; held by
    // heldResources, and possibly shared with other pages.
    const CKestrinResources* resources;

private:
    void Release();
    // The page's own value of attribute as stored (a reference is not
    // followed), or null.
    const Kestrin::CPDFObject* Stored(const PageEntry& entry, int attribute) const;
    // The page's value of attribute, or else the one it inherits (from the
    // page tree); null when neither is there.
    const Kestrin::CPDFObject* Attribute(const PageEntry& entry, int attribute, Kestrin::CPDFResolved& value);
    // The resources of the "Resources" value as it stands (a reference is
    // followed); false, with none made, when it is or names nothing.
    bool OpenResources(const DocumentFile& file, const Kestrin::CPDFObject* value, CKestrinResourcesCache* shared);

    // The boxes, read when the page is made: GetBoxes reads nothing.
    float boxes[2][4];
    bool hasBox[2];
    // A direct "Resources" dictionary stands in the page or in the page
    // tree, which outlive resources; one read by reference is held by
    // resources itself.
    Kestrin::SmartPtr<CKestrinResources> heldResources;
};

#endif
