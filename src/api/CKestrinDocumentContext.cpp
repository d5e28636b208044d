// SPDX-License-Identifier: Apache-2.0
#include "api/CKestrinDocumentContext.h"

#include "api/HostTables.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "objects/ShellPool.h"
#include "page/CKestrinFontCache.h"
#include "page/CKestrinResourcesCache.h"
#include "document/CKestrinDecryption.h"
#include "codecs/CKestrinFilter.h"
#include "document/StreamData.h"

CKestrinDocumentContext::CKestrinDocumentContext()
    : memory(nullptr), filter(nullptr), file{nullptr, nullptr, nullptr, &resolver, nullptr, nullptr}, resolver(file),
      fontCache(nullptr), resourcesCache(nullptr) {}

void CKestrinDocumentContext::Open(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input,
                                   void* clientData) {
    memory = new CKestrinMemoryImpl(allocator, clientData);
    file.memory = memory;
    file.stream = new CKestrinStreamImpl(input);
    filter = new CKestrinFilterImpl(*memory);
    filter->SetDecoderSet(decoders, IsInstalledDecoderSet(decoders));
    filter->SetClientData(clientData);
    file.filter = filter;
    // The cross-reference reader decodes cross-reference and object streams
    // through the filter service; file.xref stays null while it is made.
    file.xref = new CKestrinXrefImpl(file);
    // From here on every string and stream is read through the decryption,
    // when the file opens with the empty password.
    file.decryption = CKestrinDecryptionImpl::Create(file);
    fontCache = new CKestrinFontCache();
    resourcesCache = new CKestrinResourcesCache();
}

void CKestrinDocumentContext::Close() {
    // Kept resources and fonts hold buffers of the memory service.
    delete resourcesCache;
    resourcesCache = nullptr;
    delete fontCache;
    fontCache = nullptr;
    // Wipes the file key.
    delete file.decryption;
    file.decryption = nullptr;
    delete file.xref;
    file.xref = nullptr;
    delete filter;
    filter = nullptr;
    file.filter = nullptr;
    delete file.stream;
    file.stream = nullptr;
    delete memory;
    memory = nullptr;
    file.memory = nullptr;
    // The file's objects are gone: the shells kept for them go back too.
    Kestrin::ReleaseShells();
}

void CKestrinDocumentContext::SetClientData(void* data) {
    if (memory) memory->SetClientData(data);
    if (filter) filter->SetClientData(data);
}
