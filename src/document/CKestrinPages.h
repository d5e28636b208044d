// The page tree as a flat list of page references, numbered from 1, each
// with the "Pages" nodes that its inheritable attributes come from.
#ifndef KESTRIN_DOCUMENT_CKESTRINPAGES_H
#define KESTRIN_DOCUMENT_CKESTRINPAGES_H

#include <cstdint>
#include "core/KeySet.h"
#include "objects/CPDFObject.h"

// The attributes a page takes from the nearest "Pages" node above it that
// holds them when its own dictionary does not.
enum InheritedAttribute { INHERIT_RESOURCES = 0, INHERIT_MEDIABOX = 1, INHERIT_CROPBOX = 2, INHERIT_COUNT = 3 };

// The dictionary key of an inheritable attribute.
const char* InheritedKey(int attribute);

// One page of the list: its reference, and for each inheritable attribute
// the nearest "Pages" node on the walk's path to the page that holds it
// (object number 0: none does). Nodes are named, not their values copied:
// the list costs the same few bytes per page however large the values are.
struct PageEntry {
    // A reference held as plain numbers, so that the list is plain memory.
    struct Ref {
        uint32_t number;
        uint32_t generation;
        Kestrin::ObjectRef Get() const { return Kestrin::ObjectRef(number, static_cast<unsigned short>(generation)); }
    };
    Ref page;
    Ref inheritedFrom[INHERIT_COUNT];
};

class CKestrinPages {
public:
    // Walks the tree; throws PDFInvalidPDFException for a malformed tree.
    CKestrinPages();
    virtual ~CKestrinPages();
    // The reference of page index (from 1), or the empty reference.
    Kestrin::ObjectRef GetPage(unsigned index) const;
    // The entry of page index (from 1), or null.
    const PageEntry* GetEntry(unsigned index) const;

    int pageCount; // the pages found
    int fill;      // entries of pageList in use: pageCount once built
    PageEntry* pageList;

private:
    struct Empty {};
    explicit CKestrinPages(Empty); // no pages yet
    void Build();
    // -1 when the node is not a "Pages" node (its parent counts it as a
    // page), else the pages found at and below it.
    int Collect(const Kestrin::ObjectRef& reference, int depth, const Kestrin::ObjectRef* inheritedFrom);
    void AddPage(const Kestrin::ObjectRef& reference, const Kestrin::ObjectRef* inheritedFrom);
    void Release();

    int capacity; // entries allocated in pageList
    // "Pages" nodes already expanded: a node reached twice (a cycle, or a
    // node shared by two parents) makes the tree invalid.
    Kestrin::KeySet expanded;
    // References (number and generation) already counted as pages.
    Kestrin::KeySet leaves;
};

#endif
