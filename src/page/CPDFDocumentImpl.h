// The page handle: the page dictionary with the page contents and resources
// built from it. It lives in the page layer, beside the parts it owns, so
// that the document layer below needs nothing from above.
#ifndef KESTRIN_PAGE_CPDFDOCUMENTIMPL_H
#define KESTRIN_PAGE_CPDFDOCUMENTIMPL_H

#include <kestrin/kestrin.h>

#include "objects/CPDFObject.h"

class CKestrinContents;
class CKestrinResources;

class CPDFDocumentImpl : public CPDFDocument {
public:
    // Reads the page; throws PDFInvalidPDFException when it cannot be read,
    // has no "Contents", or its contents or resources cannot be made, and
    // PDFMemoryException when memory runs out.
    explicit CPDFDocumentImpl(Kestrin::ObjectRef reference);
    ~CPDFDocumentImpl() override;
    void GetBoxes(float* mediaBox, float* cropBox) override;

    Kestrin::CPDFObject* page;
    CKestrinContents* contents;
    CKestrinResources* resources; // null when the page has no "Resources"

private:
    void Release();
};

#endif
