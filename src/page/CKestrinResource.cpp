// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinResource.h"

CKestrinResource::CKestrinResource(CKestrinMemory& memoryService)
    : Kestrin::CPDFStream(memoryService), kind(0), subtype(0) {}

CKestrinResource::CKestrinResource(Kestrin::CPDFResolver* resolver, const Kestrin::CPDFDictionary& source)
    : Kestrin::CPDFStream(source, resolver), kind(0), subtype(0) {}

// Made empty (InitStream on no entries), then given the entries and
// InitStream run on them, as the copying constructor does.
CKestrinResource::CKestrinResource(Kestrin::CPDFResolver* resolver, Kestrin::CPDFDictionary* source, TakeEntries)
    : Kestrin::CPDFStream(source->memory), kind(0), subtype(0) {
    Kestrin::CPDFDictionary::TakeEntries(*source);
    InitStream(resolver);
}

CKestrinResource::~CKestrinResource() {}
