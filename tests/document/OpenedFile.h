// A fixture file opened by the library context the way KestrinInitialize
// opens it (installed tables, file input, client block), for unit tests that
// need the process-wide services. The context is disposed on destruction.
#ifndef KESTRIN_TESTS_DOCUMENT_OPENEDFILE_H
#define KESTRIN_TESTS_DOCUMENT_OPENEDFILE_H

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "api/CKestrin.h"
#include "api/HostTables.h"
#include "core/CInputStream.h"
#include "document/CKestrinXref.h"
#include "streams/CKestrinFilter.h"

class OpenedFile {
public:
    // Writes bytes to a temporary file and opens it; allocator replaces the
    // installed allocator table when given.
    explicit OpenedFile(const std::string& bytes, HostAllocatorTable* allocator = nullptr)
        : file(new fixture::TempFile(bytes)), input(file->Path().c_str()) {
        Open(allocator);
    }
    // Opens a file that the test keeps (one written once for a whole suite).
    explicit OpenedFile(const fixture::TempFile& existing) : input(existing.Path().c_str()) { Open(nullptr); }
    ~OpenedFile() { context.Dispose(); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    CKestrinXrefImpl* Xref() const { return static_cast<CKestrinXrefImpl*>(theXref); }

    std::unique_ptr<fixture::TempFile> file;
    CInputStreamImpl input;
    HostAllocatorTable allocatorTable{};
    HostDecoderSet decoderSet{};
    ClientBlock clientBlock{};
    CKestrinImpl context;
    uint32_t result = 0;

private:
    void Open(HostAllocatorTable* allocator) {
        // The services are process-wide: one file is open at a time.
        if (theXref || theFilter) ADD_FAILURE() << "another OpenedFile is still open";
        InstallAllocatorTable(&allocatorTable);
        InstallDecoderSet(&decoderSet);
        result = static_cast<uint32_t>(context.Initialize(allocator ? allocator : &allocatorTable, &decoderSet, &input));
        context.SetClientData(&clientBlock);
    }
};

// The one-page document most fixtures start from: catalog 1, root 2, page 3
// and its content stream 4.
inline fixture::PdfBuilder OnePageDocument() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
        .Stream(4, "", "BT ET")
        .Trailer("/Size 5 /Root 1 0 R");
    return pdf;
}

#endif
