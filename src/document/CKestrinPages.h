// SPDX-License-Identifier: Apache-2.0
// The page tree as a flat list of page references, numbered from 1, each
// with the "Pages" nodes that its inheritable attributes come from.
#ifndef KESTRIN_DOCUMENT_CKESTRINPAGES_H
#define KESTRIN_DOCUMENT_CKESTRINPAGES_H

#include <cstdint>
#include <memory>

#include "core/KeySet.h"
#include "document/DocumentFile.h"
#include "objects/CPDFObject.h"

// The attributes a page takes from the nearest "Pages" node above it that
// holds them when its own dictionary does not.
enum InheritedAttribute { INHERIT_RESOURCES = 0, INHERIT_MEDIABOX = 1, INHERIT_CROPBOX = 2, INHERIT_COUNT = 3 };

// The dictionary key of an inheritable attribute.
const char* InheritedKey(int attribute);

// What a box of the page's own dictionary is, as the walk read it.
enum OwnBox { OWN_BOX_ABSENT = 0, OWN_BOX_READ = 1, OWN_BOX_INVALID = 2 };

// One page of the list: its reference, and for each inheritable attribute
// the value of the nearest "Pages" node on the walk's path to the page that
// holds it, as that node stores it (a reference stays a reference), or null
// when none does. The values belong to the page tree, one copy for each node
// that holds one, however many pages inherit it: opening a page reads no
// node again, and the list costs the same few bytes per page.
//
// The walk reads each page's dictionary whole (it must read it to its
// "Type" anyway) and keeps what opening the page takes from it, when that
// needs no object read through a reference: then own is true and the page is
// opened without reading its dictionary again.
struct PageEntry {
    // A reference held as plain numbers, so that the list is plain memory.
    struct Ref {
        uint32_t number;
        uint32_t generation;
        Kestrin::ObjectRef Get() const { return Kestrin::ObjectRef(number, static_cast<unsigned short>(generation)); }
    };
    Ref page;
    const Kestrin::CPDFObject* inherited[INHERIT_COUNT];
    // With own: the page's "Contents" reference (number 0 when it has none),
    // its "Resources" as stored (kept by the tree, shared by pages whose
    // values are the same; null when absent; one holding a string is not
    // kept, and its page has no own values), and its boxes (OwnBox, with
    // the corners of each box read).
    bool own;
    unsigned char boxState[2];
    Ref contents;
    const Kestrin::CPDFObject* resources;
    float boxes[2][4];
};

class CKestrinXref;
namespace Kestrin {
class CPDFDictionary;
}

class CKestrinPages {
public:
    // Walks the tree from the root that the trailer of file's
    // cross-reference reader names, reading through file; throws
    // PDFInvalidPDFException for a malformed tree.
    explicit CKestrinPages(const DocumentFile& file);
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
    CKestrinPages(const DocumentFile& file, Empty); // no pages yet
    void Build();
    // -1 when the node is not a "Pages" node (its parent counts it as a
    // page), else the pages found at and below it.
    // The dictionary of a page comes back in leaf, when it was read.
    int Collect(const Kestrin::ObjectRef& reference, int depth, const Kestrin::CPDFObject* const* inherited,
                std::unique_ptr<Kestrin::CPDFObject>& leaf);
    // The page dictionary is the walk's to change: it is deleted after.
    void AddPage(const Kestrin::ObjectRef& reference, const Kestrin::CPDFObject* const* inherited,
                 Kestrin::CPDFObject* page);
    // Fills entry's own values from the page dictionary, or leaves own false.
    void ReadOwn(PageEntry& entry, Kestrin::CPDFDictionary* page);
    // A kept value of a page, the same one for pages whose values are
    // alike; null when the kept values would pass kMaxKeptPageObjects or
    // value holds a string (see PlainObjects). A value kept anew is taken
    // out of page, which holds the null object in its place.
    const Kestrin::CPDFObject* KeepShared(Kestrin::CPDFDictionary* page, const Kestrin::CPDFObject* value);
    // Whether value (an entry of a node) is or names an object other than
    // null. A reference is read once per walk, however many nodes name it.
    bool Holds(const Kestrin::CPDFObject* value);
    // A copy of value that the tree keeps for the pages that inherit it.
    const Kestrin::CPDFObject* Keep(const Kestrin::CPDFObject* value);
    // Keeps value itself, taken out of the dictionary holding it, which is
    // left the null object in its place (a copy when holder has it not).
    const Kestrin::CPDFObject* Take(Kestrin::CPDFDictionary* holder, const Kestrin::CPDFObject* value);
    // Room for one more kept value. Throws PDFMemoryException.
    void MakeRoom();
    void Release();

    const DocumentFile& file;     // lent by the document context, which outlives the tree
    CKestrinXref& xref;           // file's
    CKestrinMemory& memory;       // file's
    int capacity;                 // entries allocated in pageList
    Kestrin::CPDFObject** values; // the inherited values, owned
    unsigned valueCount;
    unsigned valueCapacity;
    // The page values kept last, compared with each new one; and the
    // objects of all kept page values.
    const Kestrin::CPDFObject* recent[4];
    unsigned recentNext;
    unsigned keptObjects;
    // References of node entries already read: to an object, to nothing.
    Kestrin::KeySet named;
    Kestrin::KeySet unnamed;
    // "Pages" nodes already expanded: a node reached twice (a cycle, or a
    // node shared by two parents) makes the tree invalid.
    Kestrin::KeySet expanded;
    // References (number and generation) already counted as pages.
    Kestrin::KeySet leaves;
};

#endif
