#include "page/CPDFDocumentImpl.h"

#include "core/Errors.h"
#include "document/CKestrinXref.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "page/CKestrinContents.h"
#include "page/CKestrinResources.h"

using namespace Kestrin;

CPDFDocumentImpl::CPDFDocumentImpl(ObjectRef reference) : page(nullptr), contents(nullptr), resources(nullptr) {
    const uint32_t result = TrapErrors([&] {
        page = FetchObject(reference, 1, 1);
        // A page that is not a dictionary cannot be read as one.
        const CPDFDictionary* dictionary = AsDictionary(page);
        if (!dictionary) ThrowInvalidPDF();
        const CPDFObject* pageContents = dictionary->Find(g_pdfKeys[KEY_Contents]);
        if (!pageContents) ThrowInvalidPDF();
        contents = new CKestrinContents(pageContents);
        const CPDFObject* pageResources = dictionary->Find(g_pdfKeys[KEY_Resources]);
        if (pageResources) resources = new CKestrinResources(pageResources);
    });
    if (result != 0) {
        Release();
        // Memory running out stays what it is; any other failure means a
        // page that cannot be read.
        if (result == PDF_E_MEMORY) ThrowMemory();
        ThrowInvalidPDF();
    }
}

CPDFDocumentImpl::~CPDFDocumentImpl() { Release(); }

void CPDFDocumentImpl::Release() {
    delete contents;
    contents = nullptr;
    delete resources;
    resources = nullptr;
    delete page;
    page = nullptr;
}

// The boxes of the page dictionary alone: nothing is inherited, a missing
// "CropBox" is not replaced by the media box, corners are not reordered.
void CPDFDocumentImpl::GetBoxes(float* mediaBox, float* cropBox) {
    const CPDFDictionary* dictionary = AsDictionary(page);
    if (!dictionary) return;
    // "/MediaBox [0 0 612 792]": a box that is not a direct array of at
    // least four numbers is taken as absent, leaving the host's record as
    // it was.
    if (mediaBox) ReadBox(dictionary->Find(g_pdfKeys[KEY_MediaBox]), mediaBox);
    if (cropBox) ReadBox(dictionary->Find(g_pdfKeys[KEY_CropBox]), cropBox);
}
