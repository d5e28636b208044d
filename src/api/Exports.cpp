// SPDX-License-Identifier: Apache-2.0
// The seven exported functions and the process-wide state of the export layer.
#include <kestrin/kestrin.h>

#include <memory>
#include <new>

#include "api/CKestrin.h"
#include "api/HostTables.h"
#include "core/CInputStream.h"

namespace {

// What KestrinInitialize makes for the one open file: the host-side tables,
// the file input and the library context over them. The context is made
// last and destroyed first: its services call back into the tables.
struct OpenLibrary {
    explicit OpenLibrary(const char* path) : input(path) {}
    ~OpenLibrary() {
        if (context) context->Dispose();
    }
    HostAllocatorTable allocatorTable{};
    HostDecoderSet decoderSet{};
    CInputStreamImpl input;
    ClientBlock clientBlock{};
    std::unique_ptr<CKestrin> context;
};

// The one library context of the exports; null while no file is open.
OpenLibrary* theLibrary = nullptr;

CKestrin* Context() { return theLibrary ? theLibrary->context.get() : nullptr; }

} // namespace

extern "C" {

KESTRIN_API void KESTRIN_CALL KestrinDispose(void) {
    delete theLibrary;
    theLibrary = nullptr;
}

KESTRIN_API int KESTRIN_CALL KestrinInitialize(const char* path) {
    // A second call without KestrinDispose first releases what the first made.
    KestrinDispose();
    theLibrary = new (std::nothrow) OpenLibrary(path);
    if (!theLibrary) return static_cast<int>(PDF_E_MEMORY);
    InstallAllocatorTable(&theLibrary->allocatorTable);
    InstallDecoderSet(&theLibrary->decoderSet);

    theLibrary->context.reset(new (std::nothrow) CKestrinImpl());
    CKestrin* context = theLibrary->context.get();
    if (!context) return static_cast<int>(PDF_E_MEMORY);
    // The client block goes first: reading cross-reference streams decodes
    // data during Initialize already.
    context->SetClientData(&theLibrary->clientBlock);
    return context->Initialize(&theLibrary->allocatorTable, &theLibrary->decoderSet, &theLibrary->input);
}

KESTRIN_API CPDFDocument* KESTRIN_CALL KestrinOpenDocument(int index) {
    return Context() ? Context()->OpenDocument(index) : nullptr;
}

KESTRIN_API int KESTRIN_CALL KestrinCloseDocument(CPDFDocument* handle) {
    return Context() ? Context()->CloseDocument(handle) : 0;
}

KESTRIN_API int KESTRIN_CALL KestrinCountPage(void) { return Context() ? Context()->CountPage() : 0; }

KESTRIN_API CKestrinEncryption* KESTRIN_CALL CreateEncryption(void) {
    return Context() ? Context()->CreateEncryption() : nullptr;
}

KESTRIN_API CKestrinFontInformation* KESTRIN_CALL CreateFontInformation(int index) {
    return Context() ? Context()->CreateFontInformation(index) : nullptr;
}

} // extern "C"
