// SPDX-License-Identifier: Apache-2.0
#include "api/CKestrin.h"

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "document/CKestrinEncryption.h"
#include "document/CKestrinPages.h"
#include "page/CKestrinFontInformation.h"
#include "page/CPDFDocumentImpl.h"

using namespace Kestrin;

CKestrinImpl::CKestrinImpl() : pages(nullptr), clientData(nullptr) {}

CKestrinImpl::~CKestrinImpl() { Dispose(); }

// Makes the services in their order, then the page tree; a failure leaves in
// place those that were made, for Dispose to free.
int CKestrinImpl::Initialize(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input) {
    return static_cast<int>(TrapErrors([&] {
        if (!allocator || !input) ThrowOutOfRange();
        document.Open(allocator, decoders, input, clientData);
        pages = new CKestrinPages(document.file);
    }));
}

void CKestrinImpl::Dispose() {
    delete pages;
    pages = nullptr;
    document.Close();
}

CPDFDocument* CKestrinImpl::OpenDocument(int index) {
    CPDFDocumentImpl* handle = nullptr;
    OpenPage(index, &handle);
    return handle;
}

uint32_t CKestrinImpl::OpenPage(int index, CPDFDocumentImpl** handle) {
    if (!pages) return PDF_E_INVALID_PDF;
    return TrapErrors([&] {
        *handle = new CPDFDocumentImpl(document.file, pages->GetEntry(index > 0 ? static_cast<unsigned>(index) : 0),
                                       document.resourcesCache);
    });
}

int CKestrinImpl::CloseDocument(CPDFDocument* handle) {
    delete handle;
    return 0;
}

void CKestrinImpl::SetClientData(void* data) {
    clientData = data;
    document.SetClientData(data);
}

int CKestrinImpl::CountPage() { return pages ? pages->pageCount : 0; }

int CKestrinImpl::Reserved(uint32_t, uint32_t, uint32_t) { return 0; }

// The security object needs the cross-reference reader alone: after an
// Initialize that read the trailer and failed only on the page tree (a file
// that needs a password and keeps its tree in encrypted object streams), it
// answers as for a file that opened, so that a host can tell "needs a
// password" from "damaged".
CKestrinEncryption* CKestrinImpl::CreateEncryption() {
    if (!document.file.xref) return nullptr;
    CKestrinEncryption* encryption = nullptr;
    TrapErrors([&] { encryption = new CKestrinEncryptionImpl(document.file); });
    return encryption;
}

CKestrinFontInformation* CKestrinImpl::CreateFontInformation(int index) {
    CKestrinFontInformationImpl* information = nullptr;
    const uint32_t result = TrapErrors([&] {
        information = new CKestrinFontInformationImpl(document.fontCache, document.file.resolver);
        // A page that cannot be opened gives an object without a page; one
        // that memory could not hold gives null, not that answer.
        CPDFDocumentImpl* handle = nullptr;
        if (OpenPage(index, &handle) == PDF_E_MEMORY) ThrowMemory();
        information->SetDocument(handle);
    });
    if (result != 0) {
        delete information;
        return nullptr;
    }
    return information;
}
