#include "document/CKestrinPages.h"

#include <cstring>
#include <memory>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"

using namespace Kestrin;

const char* InheritedKey(int attribute) {
    static const int keys[INHERIT_COUNT] = {KEY_Resources, KEY_MediaBox, KEY_CropBox};
    return g_pdfKeys[keys[attribute]];
}

CKestrinPages::CKestrinPages(Empty) : pageCount(0), fill(0), pageList(nullptr), capacity(0) {}

// When Build throws, the destructor frees the list made so far.
CKestrinPages::CKestrinPages() : CKestrinPages(Empty()) { Build(); }

CKestrinPages::~CKestrinPages() { Release(); }

void CKestrinPages::Release() {
    if (!pageList) return;
    theMemory->Free(pageList);
    pageList = nullptr;
}

const PageEntry* CKestrinPages::GetEntry(unsigned index) const {
    if (index < 1 || index > static_cast<unsigned>(pageCount)) return nullptr;
    return &pageList[index - 1];
}

ObjectRef CKestrinPages::GetPage(unsigned index) const {
    const PageEntry* entry = GetEntry(index);
    return entry ? entry->page.Get() : ObjectRef(0, 0);
}

// Catalog "<< /Type /Catalog /Pages 2 0 R >>", root "<< /Type /Pages
// /Kids [...] /Count 3 >>". The pages found stand, whatever the root's
// "Count" says or whether it has one, as other readers list them: a wrong
// "Count" is a common fault of writers, and the tree itself is what a reader
// can check.
void CKestrinPages::Build() {
    const ObjectRef root = theXref->GetReference(REF_ROOT);
    std::unique_ptr<CPDFObject> catalogObject(FetchObject(root, 1, 1));
    // A catalog that cannot be read, or is no dictionary, leaves 0 pages.
    const CPDFDictionary* catalog = AsDictionary(catalogObject.get());
    if (!catalog) return;
    const CPDFIndirect* pages = AsReference(catalog->Find(g_pdfKeys[KEY_Pages]));
    if (!pages) ThrowInvalidPDF();
    const ObjectRef pagesReference = pages->GetValue();
    catalogObject.reset(nullptr);

    const ObjectRef none[INHERIT_COUNT] = {};
    Collect(pagesReference, 0, none);
    pageCount = fill;
}

void CKestrinPages::AddPage(const ObjectRef& reference, const ObjectRef* inheritedFrom) {
    // Every page is an object of its own, named in "Kids" at least once:
    // more pages than the table lists objects is no real tree, and the walk
    // stops before it grows further.
    if (static_cast<unsigned>(fill) >= theXref->GetCount()) ThrowInvalidPDF();
    if (fill == capacity) {
        // Grown by doubling from what the tree holds, never from "Count".
        const int grown = capacity ? capacity * 2 : 16;
        const unsigned bytes = static_cast<unsigned>(grown) * static_cast<unsigned>(sizeof(PageEntry));
        pageList = static_cast<PageEntry*>(pageList ? theMemory->Reallocate(pageList, bytes)
                                                    : theMemory->Allocate(bytes));
        capacity = grown;
    }
    PageEntry& entry = pageList[fill++];
    entry.page = PageEntry::Ref{reference.first, reference.second};
    for (int a = 0; a < INHERIT_COUNT; ++a) {
        entry.inheritedFrom[a] = PageEntry::Ref{inheritedFrom[a].first, inheritedFrom[a].second};
    }
}

int CKestrinPages::Collect(const ObjectRef& reference, int depth, const ObjectRef* inheritedFrom) {
    // A page ("/Type /Page") comes back as null, unread beyond its "Type";
    // so does a node without "Type", which counts as a page too.
    std::unique_ptr<CPDFObject> nodeObject(FetchObjectIfType(reference, g_pdfKeys[KEY_Pages]));
    const CPDFDictionary* node = AsDictionary(nodeObject.get());
    if (!node || !HasType(node, g_pdfKeys[KEY_Pages])) return -1;

    // A "Pages" node is a node even with no "Kids", or empty ones: it holds
    // no page, and is not one.
    CPDFResolved kidsValue;
    const CPDFArray* kids = AsArray(FindResolved(node, g_pdfKeys[KEY_Kids], kidsValue));
    if (!kids || kids->count == 0) return 0;

    if (depth >= kMaxPageTreeDepth) ThrowInvalidPDF();
    if (!expanded.Insert(reference.first)) ThrowInvalidPDF();

    // This node is the nearest holder of each attribute it has (a value
    // that is or names the null object is none); the others come from
    // further up.
    ObjectRef here[INHERIT_COUNT];
    for (int a = 0; a < INHERIT_COUNT; ++a) {
        CPDFResolved value;
        here[a] = FindResolved(node, InheritedKey(a), value) ? reference : inheritedFrom[a];
    }

    int total = 0;
    for (unsigned i = 0; i < kids->count; ++i) {
        // An element that is not a reference names no object of its own.
        const CPDFIndirect* kid = AsReference(kids->items[i]);
        if (!kid) continue;
        const ObjectRef kidReference = kid->GetValue();
        // A child already found to be a page is not read again: "Kids" that
        // name one large object many times would have it parsed each time.
        const uint64_t key = (static_cast<uint64_t>(kidReference.first) << 16) | kidReference.second;
        int pages = leaves.Contains(key) ? -1 : Collect(kidReference, depth + 1, here);
        if (pages < 0) {
            leaves.Insert(key);
            AddPage(kidReference, here);
            pages = 1;
        }
        total += pages;
    }
    return total;
}
