// SPDX-License-Identifier: Apache-2.0
// The library context: creates and owns the services for one PDF file.
// Nothing here throws: Initialize answers a result code, and OpenDocument,
// CreateEncryption and CreateFontInformation answer null on any failure
// (CreateFontInformation gives an object without a page for a page that
// cannot be opened, and null when memory runs out).
#ifndef KESTRIN_API_CKESTRIN_H
#define KESTRIN_API_CKESTRIN_H

#include <kestrin/kestrin.h>

#include "core/CInputStream.h"
#include "core/HostTables.h"
#include "api/CKestrinDocumentContext.h"

class CKestrinPages;
class CPDFDocumentImpl;

class CKestrin {
public:
    virtual ~CKestrin() {}
    virtual int Initialize(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input) = 0;
    virtual void Dispose() = 0;
    virtual CPDFDocument* OpenDocument(int index) = 0;
    virtual int CloseDocument(CPDFDocument* handle) = 0;
    virtual void SetClientData(void* data) = 0;
    virtual int CountPage() = 0;
    virtual int Reserved(uint32_t a, uint32_t b, uint32_t c) = 0;
    virtual CKestrinEncryption* CreateEncryption() = 0;
    virtual CKestrinFontInformation* CreateFontInformation(int index) = 0;
};

class CKestrinImpl : public CKestrin {
public:
    CKestrinImpl();
    ~CKestrinImpl() override;
    int Initialize(HostAllocatorTable* allocator, HostDecoderSet* decoders, CInputStream* input) override;
    void Dispose() override;
    CPDFDocument* OpenDocument(int index) override;
    int CloseDocument(CPDFDocument* handle) override;
    void SetClientData(void* data) override;
    int CountPage() override;
    int Reserved(uint32_t a, uint32_t b, uint32_t c) override;
    CKestrinEncryption* CreateEncryption() override;
    CKestrinFontInformation* CreateFontInformation(int index) override;

    // Opens page index into *handle; 0, or the code of the failure (the
    // handle then stays null). Throws nothing.
    uint32_t OpenPage(int index, CPDFDocumentImpl** handle);

    CKestrinPages* pages;
    void* clientData;
    CKestrinDocumentContext document;
};

#endif
