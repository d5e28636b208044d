// SPDX-License-Identifier: Apache-2.0
// The services of the library context made from the layers a unit-test
// executable links (KESTRIN_TEST_LAYER, see tests/CMakeLists.txt): what
// CKestrinImpl::Initialize makes, in its order, without the frame. The
// filter service and the decryption come with the document layer, page
// handles with the page layer; the frame's own tests use CKestrinImpl itself.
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
#include "document/StreamData.h"
#include "document/XrefResolver.h"
#if KESTRIN_TEST_LAYER >= 3
#  include "page/CPDFDocumentImpl.h"
#endif

namespace testing_support {

class LayerContext {
public:
    LayerContext() { theStream = nullptr; }
    ~LayerContext() { Dispose(); }
    LayerContext(const LayerContext&) = delete;
    LayerContext& operator=(const LayerContext&) = delete;

    int Initialize(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input) {
        return static_cast<int>(Kestrin::TrapErrors([&] {
            if (!allocator || !input) Kestrin::ThrowOutOfRange();
            memory = new CKestrinMemoryImpl(allocator, clientData);
            theStream = new CKestrinStreamImpl(input);
            CKestrinFilterImpl* filter = new CKestrinFilterImpl(*memory);
            filter->SetDecoderSet(decoders, IsInstalledDecoderSet(decoders));
            filter->SetClientData(clientData);
            theFilter = filter;
            resolver.memory = memory;
            Kestrin::theResolver = &resolver;
            theXref = new CKestrinXrefImpl(*memory);
            theDecryption = CKestrinDecryptionImpl::Create(*memory);
            pages = new CKestrinPages(*theXref, *memory);
        }));
    }

    void Dispose() {
        delete pages;
        pages = nullptr;
        delete theDecryption;
        theDecryption = nullptr;
        delete theXref;
        theXref = nullptr;
        if (Kestrin::theResolver == &resolver) Kestrin::theResolver = nullptr;
        resolver.memory = nullptr;
        delete theFilter;
        theFilter = nullptr;
        delete theStream;
        theStream = nullptr;
        delete memory;
        memory = nullptr;
    }

    void SetClientData(void* data) {
        clientData = data;
        if (memory) memory->SetClientData(data);
        if (theFilter) static_cast<CKestrinFilterImpl*>(theFilter)->SetClientData(data);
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
        Kestrin::TrapErrors([&] { handle = new CPDFDocumentImpl(*memory, pages->GetEntry(page)); });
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
    CKestrinXrefResolver resolver;
};

} // namespace testing_support

#endif
