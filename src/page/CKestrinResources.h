// The page resources: copies of the "Font" and "XObject" dictionaries of a
// page's own "Resources", counted, iterated, and turned into resource
// objects by name.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCES_H
#define KESTRIN_PAGE_CKESTRINRESOURCES_H

#include "objects/CPDFDictionary.h"
#include "page/CKestrinResource.h"

class CKestrinResources {
public:
    // resourcesValue: the page's "Resources" value as Find gives it
    // (borrowed). Throws PDFInvalidPDFException when it is neither a
    // dictionary nor a reference to one, and PDFMemoryException.
    explicit CKestrinResources(const Kestrin::CPDFObject* resourcesValue);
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

    Kestrin::CPDFDictionary* fonts;    // owned; null when there is none
    Kestrin::CPDFDictionary* xobjects; // owned; null when there is none

private:
    const Kestrin::CPDFDictionary* Dictionary(int kind) const;
    void Release();
};

#endif
