// SPDX-License-Identifier: Apache-2.0
#include "api/CKestrinDocumentContext.h"

#include "api/HostTables.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "objects/ShellPool.h"
#include "page/CKestrinFontCache.h"
#include "document/CKestrinDecryption.h"
#include "codecs/CKestrinFilter.h"
#include "document/StreamData.h"

CKestrinDocumentContext::CKestrinDocumentContext()
    : memory(nullptr), stream(nullptr), filter(nullptr), resolver(), xref(nullptr), decryption(nullptr),
      fontCache(nullptr) {}

void CKestrinDocumentContext::Open(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input,
                                   void* clientData) {
    memory = new CKestrinMemoryImpl(allocator, clientData);
    stream = new CKestrinStreamImpl(input);
    theStream = stream;
    filter = new CKestrinFilterImpl(*memory);
    filter->SetDecoderSet(decoders, IsInstalledDecoderSet(decoders));
    filter->SetClientData(clientData);
    theFilter = filter;
    resolver.memory = memory;
    Kestrin::theResolver = &resolver;
    // The cross-reference reader decodes cross-reference and object streams
    // through the stream layer.
    xref = new CKestrinXrefImpl(*memory);
    theXref = xref;
    // From here on every string and stream is read through the decryption,
    // when the file opens with the empty password.
    decryption = CKestrinDecryptionImpl::Create(*memory);
    theDecryption = decryption;
    fontCache = new CKestrinFontCache();
}

void CKestrinDocumentContext::Close() {
    // Kept fonts hold buffers of the memory service.
    delete fontCache;
    fontCache = nullptr;
    // Wipes the file key.
    delete decryption;
    decryption = nullptr;
    theDecryption = nullptr;
    delete xref;
    xref = nullptr;
    theXref = nullptr;
    if (Kestrin::theResolver == &resolver) Kestrin::theResolver = nullptr;
    resolver.memory = nullptr;
    delete filter;
    filter = nullptr;
    theFilter = nullptr;
    delete stream;
    stream = nullptr;
    theStream = nullptr;
    delete memory;
    memory = nullptr;
    // The file's objects are gone: the shells kept for them go back too.
    Kestrin::ReleaseShells();
}

void CKestrinDocumentContext::SetClientData(void* data) {
    if (memory) memory->SetClientData(data);
    if (filter) filter->SetClientData(data);
}
