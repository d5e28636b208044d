// SPDX-License-Identifier: Apache-2.0
// A library context over one fixture file, for the unit tests: the services
// (the memory service and those of File(): byte stream, filter service,
// cross-reference reader, decryption) and the page tree are made as
// KestrinInitialize makes them (installed tables, file input, client block),
// without the exports.
//
//   testing_support::LibrarySession session(testing_support::OnePage("/Contents 4 0 R")
//                                               .Stream(4, "", "BT /F1 12 Tf (Hi) Tj ET\n")
//                                               .Build());
//   ASSERT_EQ(session.result, 0);
//   std::unique_ptr<CPDFDocumentImpl> page = session.OpenPage(1);   // throws as the handle does
//   CKestrinContents contents(session.File(), session.PageValue(1, "Contents"));
//   std::unique_ptr<Kestrin::CPDFObject> object(session.Fetch(5));
//   ReadData(session.File(), stream, &data, &length);
//
// Below the frame (KESTRIN_TEST_LAYER < 4) the context is the same services
// made from the layers the test executable links (common/LayerContext.h);
// OpenPage needs the page layer.
//
// Each session holds its own services. Objects
// of the library that a test makes must be deleted before the session ends
// (its destructor disposes the services): declare them after the session.
#ifndef KESTRIN_TESTS_API_LIBRARYSESSION_H
#define KESTRIN_TESTS_API_LIBRARYSESSION_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "api/HostTables.h"
#include "core/CInputStream.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "document/CKestrinPages.h"
#include "document/CKestrinXref.h"
#include "document/DocumentFile.h"
#include "document/FetchObject.h"
#include "objects/CPDFDictionary.h"
#if KESTRIN_TEST_LAYER >= 4
#  include "api/CKestrin.h"
#else
#  include "LayerContext.h"
#endif
#if KESTRIN_TEST_LAYER >= 3
#  include "page/CPDFDocumentImpl.h"
#endif

namespace testing_support {

// Catalog 1, page tree 2 and one page 3 whose dictionary holds
// "/Type /Page /Parent 2 0 R" and pageEntries; the trailer's /Size counts up
// to 99, so the test may add objects from 4 on.
inline fixture::PdfBuilder OnePage(const std::string& pageEntries) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>")
        .Trailer("/Size 100 /Root 1 0 R");
    return pdf;
}

// The complete one-page document most fixtures start from: the page has a
// MediaBox and content stream 4 ("BT ET"), and the trailer's /Size is 5.
inline fixture::PdfBuilder OnePageDocument() {
    fixture::PdfBuilder pdf = OnePage("/MediaBox [0 0 612 792] /Contents 4 0 R");
    pdf.Stream(4, "", "BT ET").Trailer("/Size 5 /Root 1 0 R");
    return pdf;
}

// The page with an empty content stream 4, and the objects given (from 5
// on), as bytes.
inline std::string OnePageWith(const std::map<unsigned, std::string>& objects) {
    fixture::PdfBuilder pdf = OnePage("/Contents 4 0 R");
    pdf.Stream(4, "", "");
    for (const auto& object : objects) pdf.Object(object.first, object.second);
    return pdf.Build();
}

class LibrarySession {
public:
    // Writes bytes to a temporary file and opens it; allocator replaces the
    // installed allocator table when given.
    explicit LibrarySession(const std::string& bytes, HostAllocatorTable* allocator = nullptr)
        : file(new fixture::TempFile(bytes)), input(file->Path().c_str()) {
        Open(allocator);
    }
    // Opens a file that the test keeps (one written once for a whole suite).
    explicit LibrarySession(const fixture::TempFile& existing) : input(existing.Path().c_str()) { Open(nullptr); }
    ~LibrarySession() {
        page.reset();
        context.Dispose();
    }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    // The services the file is read with, as the context hands them out
    // (a test may put another filter service in their place).
    DocumentFile& File() {
#if KESTRIN_TEST_LAYER >= 4
        return context.document.file;
#else
        return context.file;
#endif
    }
    const DocumentFile& File() const { return const_cast<LibrarySession*>(this)->File(); }

    // The cross-reference reader; null when Initialize failed before it was made.
    CKestrinXrefImpl* Xref() const { return static_cast<CKestrinXrefImpl*>(File().xref); }

    // The memory service of the open file, or null when none was made.
#if KESTRIN_TEST_LAYER >= 4
    CKestrinMemory* Memory() const { return context.document.memory; }
#else
    CKestrinMemory* Memory() const { return context.memory; }
#endif

    // The bytes of the first "ID" string that the reader keeps ("" without one).
    std::string FileId() const {
        unsigned length = 0;
        const unsigned char* bytes = Xref() ? Xref()->GetFileId(&length) : nullptr;
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), length) : std::string();
    }

    // Object number (generation 0) read as FetchObject reads it, owned by
    // the caller.
    Kestrin::CPDFObject* Fetch(unsigned number) const {
        return Memory() ? FetchObject(File(), Kestrin::ObjectRef(number, 0), 1, 1).release() : nullptr;
    }

    // The reference of page index (from 1), empty when there is none.
    Kestrin::ObjectRef PageReference(unsigned index) const {
        return context.pages ? context.pages->GetPage(index) : Kestrin::ObjectRef(0, 0);
    }

    // The page dictionary as FetchObject reads it, or null.
    std::unique_ptr<Kestrin::CPDFObject> PageObject(unsigned index) const {
        if (!Memory()) return nullptr;
        return FetchObject(File(), PageReference(index), 1, 1);
    }

    // The unresolved value of key in the page dictionary (borrowed from a
    // copy that the session keeps until the next call), or null.
    const Kestrin::CPDFObject* PageValue(unsigned index, const char* key) {
        page = PageObject(index);
        if (!page || (page->type != Kestrin::PDF_DICTIONARY && page->type != Kestrin::PDF_STREAM)) return nullptr;
        return static_cast<const Kestrin::CPDFDictionary*>(page.get())->Find(key);
    }

#if KESTRIN_TEST_LAYER >= 3
    // The page handle of page index; throws PDFInvalidPDFException as its
    // constructor does when the page cannot be opened.
    std::unique_ptr<CPDFDocumentImpl> OpenPage(unsigned index) const {
        return std::unique_ptr<CPDFDocumentImpl>(
            new CPDFDocumentImpl(File(), context.pages ? context.pages->GetEntry(index) : nullptr));
    }
#endif

    std::unique_ptr<fixture::TempFile> file; // null when the test keeps the file
    CInputStreamImpl input;
    HostAllocatorTable allocatorTable{};
    HostDecoderSet decoderSet{};
    ClientBlock clientBlock{};
#if KESTRIN_TEST_LAYER >= 4
    CKestrinImpl context;
#else
    LayerContext context;
#endif
    uint32_t result = 0; // Initialize's result: 0, or the code of the first failure

private:
    void Open(HostAllocatorTable* allocator) {
        InstallAllocatorTable(&allocatorTable);
        InstallDecoderSet(&decoderSet);
        // The client block first, as KestrinInitialize hands it: reading
        // cross-reference streams decodes during Initialize.
        context.SetClientData(&clientBlock);
        result = static_cast<uint32_t>(
            context.Initialize(allocator ? allocator : &allocatorTable, &decoderSet, &input));
    }

    std::unique_ptr<Kestrin::CPDFObject> page; // what PageValue lends from
};

} // namespace testing_support

#endif
