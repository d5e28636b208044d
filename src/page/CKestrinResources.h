// SPDX-License-Identifier: Apache-2.0
// The page resources: the "Font" and "XObject" dictionaries of a page's own
// "Resources" (each given directly or by reference), counted, iterated, and
// turned into resource objects by name.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCES_H
#define KESTRIN_PAGE_CKESTRINRESOURCES_H

#include <memory>

#include "objects/CPDFDictionary.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinResource.h"

class CKestrinResources {
public:
    // resourcesValue: the page's "Resources" value as Find gives it,
    // borrowed for the life of this object (the page handle's page
    // dictionary outlives it): the dictionaries in it are read where they
    // stand, never changed, and not copied. Throws PDFInvalidPDFException
    // when it is neither a dictionary nor a reference to one, and
    // PDFMemoryException. A "Resources" read by reference comes from memory.
    CKestrinResources(CKestrinMemory& memory, const Kestrin::CPDFObject* resourcesValue);
    virtual ~CKestrinResources();

    // The entries of the kind's dictionary, duplicated keys included; 0 for
    // a kind without one.
    unsigned Count(int kind) const;
    // The entries of RESOURCE_FONT or RESOURCE_XOBJECT in file order (none
    // when the page lacks that dictionary); throws PDFOutOfRangeException
    // for any other kind.
    Kestrin::CPDFIteratorPtr<Kestrin::DictEntry> GetIterator(int kind) const;
    // A new resource object for the first entry named name, which the
    // caller deletes (a CKestrinResource_Font for RESOURCE_FONT), or null.
    // RESOURCE_ANY tries the kinds 1 to 7 in turn. Throws what building the
    // font resource throws.
    CKestrinResource* GetResource(const char* name, int kind) const;

    // In resourcesValue, in fetchedResources or read by reference; null
    // when there is none.
    const Kestrin::CPDFDictionary* fonts;
    const Kestrin::CPDFDictionary* xobjects;

private:
    // "Resources" read by its reference, kept while fonts and xobjects
    // point into it.
    std::unique_ptr<Kestrin::CPDFObject> fetchedResources;
    // "Font" and "XObject" when given by reference ("/Font 9 0 R").
    Kestrin::CPDFResolved fontsRead;
    Kestrin::CPDFResolved xobjectsRead;
    const Kestrin::CPDFDictionary* Dictionary(int kind) const;
};

#endif
