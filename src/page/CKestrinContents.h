// Placeholder: the page contents (content streams parsed operator by operator).
#ifndef KESTRIN_PAGE_CKESTRINCONTENTS_H
#define KESTRIN_PAGE_CKESTRINCONTENTS_H

#include "objects/CPDFObject.h"

class CKestrinContents {
public:
    explicit CKestrinContents(const Kestrin::CPDFObject* contentsValue);
    virtual ~CKestrinContents();
};

#endif
