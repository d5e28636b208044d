// The page tree as a flat list of page references, numbered from 1.
#ifndef KESTRIN_DOCUMENT_CKESTRINPAGES_H
#define KESTRIN_DOCUMENT_CKESTRINPAGES_H

#include <cstdint>
#include "core/KeySet.h"
#include "objects/CPDFScalar.h"

class CKestrinPages {
public:
    // Walks the tree; throws PDFInvalidPDFException for a malformed tree.
    CKestrinPages();
    virtual ~CKestrinPages();
    // The reference of page index (from 1), or the empty reference.
    Kestrin::ObjectRef GetPage(unsigned index) const;

    int pageCount;
    int fill;
    Kestrin::CPDFIndirect** pageList;

private:
    struct Empty {};
    explicit CKestrinPages(Empty); // no pages yet
    void Build();
    int Collect(const Kestrin::ObjectRef& reference, int depth);
    void Release();

    int found; // pages found so far
    // "Pages" nodes already expanded: a node reached twice (a cycle, or a
    // node shared by two parents) makes the tree invalid.
    Kestrin::KeySet expanded;
    // References (number and generation) already counted as pages.
    Kestrin::KeySet leaves;
};

#endif
