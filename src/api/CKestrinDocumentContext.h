// SPDX-License-Identifier: Apache-2.0
// The services of one open file, made by Open in the order each needs the
// ones before it and destroyed by Close in the reverse order: the memory
// service, the byte stream, the filter service, the resolver of references
// for the object layer, the cross-reference reader, the decryption, the
// font cache and the resources cache. The library context owns one, and
// builds the page tree over it; every service is handed on from here to
// what needs it: those that objects and stream data are read with in file,
// which owns none of them.
#ifndef KESTRIN_API_CKESTRINDOCUMENTCONTEXT_H
#define KESTRIN_API_CKESTRINDOCUMENTCONTEXT_H

#include "core/CInputStream.h"
#include "core/HostTables.h"
#include "document/DocumentFile.h"
#include "document/XrefResolver.h"

class CKestrinMemoryImpl;
class CKestrinFilterImpl;
class CKestrinFontCache;
class CKestrinResourcesCache;

class CKestrinDocumentContext {
public:
    CKestrinDocumentContext();
    ~CKestrinDocumentContext() { Close(); }
    CKestrinDocumentContext(const CKestrinDocumentContext&) = delete;
    CKestrinDocumentContext& operator=(const CKestrinDocumentContext&) = delete;

    // Makes the services over the host's tables and input, with the client
    // data of the memory and filter services. Throws what making them
    // throws (PDFInputException, PDFInvalidPDFException, ...); the services
    // made before the failure stay, for Close to free.
    void Open(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input, void* clientData);
    // Destroys every service that exists. Throws nothing.
    void Close();
    void SetClientData(void* data);

    CKestrinMemoryImpl* memory;
    CKestrinFilterImpl* filter; // file.filter, with the client data set here
    // The memory service, byte stream, filter service, resolver,
    // cross-reference reader and decryption (null when nothing is decrypted), set as they are made;
    // the readers of the file hold it.
    DocumentFile file;
    CKestrinXrefResolver resolver;
    CKestrinFontCache* fontCache;
    CKestrinResourcesCache* resourcesCache;
};

#endif
