// SPDX-License-Identifier: Apache-2.0
// The services of the library context made from the layers a unit-test
// executable links (KESTRIN_TEST_LAYER, see tests/CMakeLists.txt): what
// CKestrinImpl::Initialize makes, in its order, without the frame, handed
// out in file as the document context hands them. The filter service and
// the decryption come with the document layer, page handles with the page
// layer; the frame's own tests use CKestrinImpl itself.
#ifndef KESTRIN_TESTS_COMMON_LAYERCONTEXT_H
#define KESTRIN_TESTS_COMMON_LAYERCONTEXT_H

#include <gtest/gtest.h>

#include <kestrin/kestrin.h>

#include "codecs/CKestrinFilter.h"
#include "core/CInputStream.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "api/HostTables.h"
#include "core/HostTables.h"
#include "document/CKestrinPages.h"
#include "document/CKestrinDecryption.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "document/DocumentFile.h"
#include "document/StreamData.h"
#include "document/XrefResolver.h"
#if KESTRIN_TEST_LAYER >= 3
#  include "page/CPDFDocumentImpl.h"
#endif

namespace testing_support {

// The services of file after the memory service, made in the document
// context's order into file (whose memory service and resolver the caller
// has set); throws
// what making them throws, leaving those made for CloseFileServices.
inline void OpenFileServices(DocumentFile& file, HostDecoderSet* decoders, CInputStream* input, void* clientData) {
    file.stream = new CKestrinStreamImpl(input);
    CKestrinFilterImpl* filter = new CKestrinFilterImpl(*file.memory);
    filter->SetDecoderSet(decoders, IsInstalledDecoderSet(decoders));
    filter->SetClientData(clientData);
    file.filter = filter;
    file.xref = new CKestrinXrefImpl(file);
    file.decryption = CKestrinDecryptionImpl::Create(file);
}

// Destroys the services that OpenFileServices made, in the reverse order.
inline void CloseFileServices(DocumentFile& file) {
    delete file.decryption;
    file.decryption = nullptr;
    delete file.xref;
    file.xref = nullptr;
    delete file.filter;
    file.filter = nullptr;
    delete file.stream;
    file.stream = nullptr;
}

class LayerContext {
public:
    LayerContext() = default;
    ~LayerContext() { Dispose(); }
    LayerContext(const LayerContext&) = delete;
    LayerContext& operator=(const LayerContext&) = delete;

    int Initialize(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input) {
        return static_cast<int>(Kestrin::TrapErrors([&] {
            if (!allocator || !input) Kestrin::ThrowOutOfRange();
            memory = new CKestrinMemoryImpl(allocator, clientData);
            file.memory = memory;
            OpenFileServices(file, decoders, input, clientData);
            pages = new CKestrinPages(file);
        }));
    }

    void Dispose() {
        delete pages;
        pages = nullptr;
        CloseFileServices(file);
        delete memory;
        memory = nullptr;
        file.memory = nullptr;
    }

    void SetClientData(void* data) {
        clientData = data;
        if (memory) memory->SetClientData(data);
        if (file.filter) static_cast<CKestrinFilterImpl*>(file.filter)->SetClientData(data);
    }

    int CountPage() { return pages ? pages->pageCount : 0; }

    // A page handle, or null as the context answers. Below the page layer
    // only the answers without a page are given: no page tree, or no page
    // of that index.
    CPDFDocument* OpenDocument(int index) {
        if (!pages) return nullptr;
        const unsigned page = index > 0 ? static_cast<unsigned>(index) : 0;
#if KESTRIN_TEST_LAYER >= 3
        CPDFDocument* handle = nullptr;
        Kestrin::TrapErrors([&] { handle = new CPDFDocumentImpl(file, pages->GetEntry(page)); });
        return handle;
#else
        if (!pages->GetEntry(page)) return nullptr;
        ADD_FAILURE() << "page handles need the page layer";
        return nullptr;
#endif
    }

    CKestrinMemoryImpl* memory = nullptr;
    CKestrinPages* pages = nullptr;
    void* clientData = nullptr;
    DocumentFile file{nullptr, nullptr, nullptr, &resolver, nullptr, nullptr};
    CKestrinXrefResolver resolver{file};
};

} // namespace testing_support

#endif
