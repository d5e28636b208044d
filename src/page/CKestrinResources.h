// Placeholder: the page resources.
#ifndef KESTRIN_PAGE_CKESTRINRESOURCES_H
#define KESTRIN_PAGE_CKESTRINRESOURCES_H

#include "objects/CPDFObject.h"

class CKestrinResources {
public:
    explicit CKestrinResources(const Kestrin::CPDFObject* resourcesValue);
    virtual ~CKestrinResources();
};

#endif
