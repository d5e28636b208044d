// SPDX-License-Identifier: Apache-2.0
// The seven exported functions and the process-wide state of the export layer.
#include <kestrin/kestrin.h>

#include <new>

#include "api/CKestrin.h"
#include "api/HostTables.h"
#include "core/CInputStream.h"

namespace {

CKestrin* theContext = nullptr;
CInputStreamImpl* theInput = nullptr;
HostAllocatorTable* theAllocatorTable = nullptr;
HostDecoderSet* theDecoderSet = nullptr;
ClientBlock* theClientBlock = nullptr;

} // namespace

extern "C" {

KESTRIN_API void KESTRIN_CALL KestrinDispose(void) {
    if (theContext) {
        theContext->Dispose();
        delete theContext;
        theContext = nullptr;
    }
    delete theInput;
    theInput = nullptr;
    delete theDecoderSet;
    theDecoderSet = nullptr;
    delete theAllocatorTable;
    theAllocatorTable = nullptr;
    delete theClientBlock;
    theClientBlock = nullptr;
}

KESTRIN_API int KESTRIN_CALL KestrinInitialize(const char* path) {
    // A second call without KestrinDispose first releases what the first made.
    KestrinDispose();
    theAllocatorTable = new (std::nothrow) HostAllocatorTable();
    theDecoderSet = new (std::nothrow) HostDecoderSet();
    theInput = new (std::nothrow) CInputStreamImpl(path);
    theClientBlock = new (std::nothrow) ClientBlock();
    if (!theAllocatorTable || !theDecoderSet || !theInput || !theClientBlock) return static_cast<int>(PDF_E_MEMORY);
    InstallAllocatorTable(theAllocatorTable);
    InstallDecoderSet(theDecoderSet);

    theContext = new (std::nothrow) CKestrinImpl();
    if (!theContext) return static_cast<int>(PDF_E_MEMORY);
    // The client block goes first: reading cross-reference streams decodes
    // data during Initialize already.
    theContext->SetClientData(theClientBlock);
    return theContext->Initialize(theAllocatorTable, theDecoderSet, theInput);
}

KESTRIN_API CPDFDocument* KESTRIN_CALL KestrinOpenDocument(int index) {
    return theContext ? theContext->OpenDocument(index) : nullptr;
}

KESTRIN_API int KESTRIN_CALL KestrinCloseDocument(CPDFDocument* handle) {
    return theContext ? theContext->CloseDocument(handle) : 0;
}

KESTRIN_API int KESTRIN_CALL KestrinCountPage(void) { return theContext ? theContext->CountPage() : 0; }

KESTRIN_API CKestrinEncryption* KESTRIN_CALL CreateEncryption(void) {
    return theContext ? theContext->CreateEncryption() : nullptr;
}

KESTRIN_API CKestrinFontInformation* KESTRIN_CALL CreateFontInformation(int index) {
    return theContext ? theContext->CreateFontInformation(index) : nullptr;
}

} // extern "C"
