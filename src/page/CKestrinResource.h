// SPDX-License-Identifier: Apache-2.0
// The base of the resource objects that the page resources build on
// request: a stream (the resource's dictionary entries) with its resource
// kind and font type.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCE_H
#define KESTRIN_PAGE_CKESTRINRESOURCE_H

#include "objects/CPDFStream.h"

// The kinds of page resources; RESOURCE_ANY asks for any kind.
enum ResourceKind { RESOURCE_ANY = 0, RESOURCE_FONT = 2, RESOURCE_XOBJECT = 3 };

class CKestrinResource : public Kestrin::CPDFStream {
public:
    // An empty stream part (no entries, InitStream run) over memory.
    explicit CKestrinResource(CKestrinMemory& memoryService);
    // A copy of every entry of source, then InitStream with resolver;
    // throws what InitStream throws for a "Length" or "Filter" it refuses.
    CKestrinResource(Kestrin::CPDFResolver* resolver, const Kestrin::CPDFDictionary& source);
    // The same, taking source's entries instead of copying them (source is
    // left empty, to be destroyed); throws what InitStream throws.
    struct TakeEntries {};
    CKestrinResource(Kestrin::CPDFResolver* resolver, Kestrin::CPDFDictionary* source, TakeEntries);
    ~CKestrinResource() override;

    int kind;    // a ResourceKind; 0 in an XObject resource
    int subtype; // a KestrinFontType; 0 in an XObject resource
};

#endif
