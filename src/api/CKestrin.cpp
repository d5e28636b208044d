#include "api/CKestrin.h"

#include "api/HostTables.h"
#include "codecs/CKestrinFilter.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "document/CKestrinDecryption.h"
#include "document/CKestrinEncryption.h"
#include "document/CKestrinPages.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "objects/ShellPool.h"
#include "page/CKestrinFontCache.h"
#include "page/CKestrinFontInformation.h"
#include "page/CPDFDocumentImpl.h"

using namespace Kestrin;

CKestrinImpl::CKestrinImpl() : pages(nullptr), clientData(nullptr) {
    theMemory = nullptr;
    theStream = nullptr;
}

CKestrinImpl::~CKestrinImpl() { Dispose(); }

// Makes the services in their order; a failure leaves in place those that
// were made, for Dispose to free.
int CKestrinImpl::Initialize(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input) {
    return static_cast<int>(TrapErrors([&] {
        if (!allocator || !input) ThrowOutOfRange();
        theMemory = new CKestrinMemoryImpl(allocator, clientData);
        theStream = new CKestrinStreamImpl(input);
        CKestrinFilterImpl* filter = new CKestrinFilterImpl();
        filter->SetDecoderSet(decoders, IsInstalledDecoderSet(decoders));
        filter->SetClientData(clientData);
        theFilter = filter;
        theResolver = &resolver;
        theXref = new CKestrinXrefImpl();
        // From here on every string and stream is read through the
        // decryption, when the file opens with the empty password.
        theDecryption = CKestrinDecryptionImpl::Create();
        pages = new CKestrinPages();
        theFontCache = new CKestrinFontCache();
    }));
}

void CKestrinImpl::Dispose() {
    // Kept fonts hold buffers of the memory service.
    delete theFontCache;
    theFontCache = nullptr;
    delete pages;
    pages = nullptr;
    // Wipes the file key.
    delete theDecryption;
    theDecryption = nullptr;
    delete theXref;
    theXref = nullptr;
    if (theResolver == &resolver) theResolver = nullptr;
    delete theFilter;
    theFilter = nullptr;
    delete theStream;
    theStream = nullptr;
    delete theMemory;
    theMemory = nullptr;
    // The file's objects are gone: the shells kept for them go back too.
    ReleaseShells();
}

CPDFDocument* CKestrinImpl::OpenDocument(int index) {
    CPDFDocumentImpl* handle = nullptr;
    OpenPage(index, &handle);
    return handle;
}

uint32_t CKestrinImpl::OpenPage(int index, CPDFDocumentImpl** handle) {
    if (!pages) return PDF_E_INVALID_PDF;
    return TrapErrors([&] {
        *handle = new CPDFDocumentImpl(pages->GetEntry(index > 0 ? static_cast<unsigned>(index) : 0));
    });
}

int CKestrinImpl::CloseDocument(CPDFDocument* handle) {
    delete handle;
    return 0;
}

void CKestrinImpl::SetClientData(void* data) {
    clientData = data;
    if (theMemory) static_cast<CKestrinMemoryImpl*>(theMemory)->SetClientData(data);
    if (theFilter) static_cast<CKestrinFilterImpl*>(theFilter)->SetClientData(data);
}

int CKestrinImpl::CountPage() { return pages ? pages->pageCount : 0; }

int CKestrinImpl::Reserved(uint32_t, uint32_t, uint32_t) { return 0; }

// The security object needs the cross-reference reader alone: after an
// Initialize that read the trailer and failed only on the page tree (a file
// that needs a password and keeps its tree in encrypted object streams), it
// answers as for a file that opened, so that a host can tell "needs a
// password" from "damaged".
CKestrinEncryption* CKestrinImpl::CreateEncryption() {
    if (!theXref) return nullptr;
    CKestrinEncryption* encryption = nullptr;
    TrapErrors([&] { encryption = new CKestrinEncryptionImpl(); });
    return encryption;
}

CKestrinFontInformation* CKestrinImpl::CreateFontInformation(int index) {
    CKestrinFontInformationImpl* information = nullptr;
    const uint32_t result = TrapErrors([&] {
        information = new CKestrinFontInformationImpl();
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
