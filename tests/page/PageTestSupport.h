// A library context over one fixture file, for the unit tests of the page
// layer: the services (theMemory, theStream, theFilter, theXref) and the page
// tree are made as KestrinInitialize makes them, without the exports.
//
//   pagetest::LibrarySession session(pagetest::OnePage("/Contents 4 0 R")
//                                        .Stream(4, "", "BT /F1 12 Tf (Hi) Tj ET\n")
//                                        .Build());
//   ASSERT_EQ(session.result, 0);
//   std::unique_ptr<CPDFDocumentImpl> page = session.OpenPage(1);   // throws as the handle does
//   CKestrinContents contents(session.PageValue(1, "Contents"));
//
// Objects of the library that a test makes must be deleted before the
// session ends (its destructor disposes the services): declare them after
// the session.
#ifndef KESTRIN_TESTS_PAGE_PAGETESTSUPPORT_H
#define KESTRIN_TESTS_PAGE_PAGETESTSUPPORT_H

#include <memory>
#include <string>

#include "PdfBuilder.h"
#include "api/CKestrin.h"
#include "api/HostTables.h"
#include "core/CInputStream.h"
#include "document/CKestrinPages.h"
#include "document/CKestrinXref.h"
#include "document/CPDFDocumentImpl.h"
#include "objects/CPDFDictionary.h"

namespace pagetest {

// Catalog 1, page tree 2 and one page 3 whose dictionary holds
// "/Type /Page /Parent 2 0 R" and pageEntries; the test adds objects from 4
// on and the trailer's /Size counts up to 99.
inline fixture::PdfBuilder OnePage(const std::string& pageEntries) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>")
        .Trailer("/Size 100 /Root 1 0 R");
    return pdf;
}

class LibrarySession {
public:
    explicit LibrarySession(const std::string& pdfBytes)
        : file(pdfBytes), allocator(), decoders(), client(), input(file.Path().c_str()), context() {
        InstallAllocatorTable(&allocator);
        InstallDecoderSet(&decoders);
        result = context.Initialize(&allocator, &decoders, &input);
        context.SetClientData(&client);
    }
    ~LibrarySession() {
        page.reset();
        context.Dispose();
    }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // The reference of page index (from 1), empty when there is none.
    Kestrin::ObjectRef PageReference(unsigned index) const {
        return context.pages ? context.pages->GetPage(index) : Kestrin::ObjectRef(0, 0);
    }

    // The page dictionary as FetchObject reads it, or null.
    std::unique_ptr<Kestrin::CPDFObject> PageObject(unsigned index) const {
        return std::unique_ptr<Kestrin::CPDFObject>(FetchObject(PageReference(index), 1, 1));
    }

    // The unresolved value of key in the page dictionary (borrowed from a
    // copy that the session keeps until the next call), or null.
    const Kestrin::CPDFObject* PageValue(unsigned index, const char* key) {
        page = PageObject(index);
        if (!page || (page->type != Kestrin::PDF_DICTIONARY && page->type != Kestrin::PDF_STREAM)) return nullptr;
        return static_cast<const Kestrin::CPDFDictionary*>(page.get())->Find(key);
    }

    // The page handle of page index; throws PDFInvalidPDFException as its
    // constructor does when the page cannot be opened.
    std::unique_ptr<CPDFDocumentImpl> OpenPage(unsigned index) const {
        return std::unique_ptr<CPDFDocumentImpl>(new CPDFDocumentImpl(PageReference(index)));
    }

    CKestrinImpl& Context() { return context; }

    int result; // Initialize's result: 0, or the code of the first failure

private:
    fixture::TempFile file;
    HostAllocatorTable allocator;
    HostDecoderSet decoders;
    ClientBlock client;
    CInputStreamImpl input;
    CKestrinImpl context;
    std::unique_ptr<Kestrin::CPDFObject> page; // what PageValue lends from
};

} // namespace pagetest

#endif
