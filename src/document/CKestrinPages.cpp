#include "document/CKestrinPages.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

CKestrinPages::CKestrinPages(Empty) : pageCount(0), fill(0), pageList(nullptr), found(0) {}

// When Build throws, the destructor frees the list made so far.
CKestrinPages::CKestrinPages() : CKestrinPages(Empty()) { Build(); }

CKestrinPages::~CKestrinPages() { Release(); }

void CKestrinPages::Release() {
    if (!pageList) return;
    for (int i = 0; i < pageCount; ++i) delete pageList[i];
    theMemory->Free(pageList);
    pageList = nullptr;
}

ObjectRef CKestrinPages::GetPage(unsigned index) const {
    if (index < 1 || index > static_cast<unsigned>(pageCount) || !pageList[index - 1]) return ObjectRef(0, 0);
    return pageList[index - 1]->GetValue();
}

// Catalog "<< /Type /Catalog /Pages 2 0 R >>", root "<< /Type /Pages
// /Kids [...] /Count 3 >>". Only the root's "Count" is read.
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

    std::unique_ptr<CPDFObject> nodeObject(FetchObject(pagesReference, 1, 1));
    const CPDFDictionary* node = AsDictionary(nodeObject.get());
    if (!node) return;
    const CPDFInteger* count = AsNumber(node->Find(g_pdfKeys[KEY_Count]));
    if (!count) return;
    // Every page is an object of its own: a "Count" that is negative or
    // larger than the cross-reference table lists is not a real count.
    const int64_t declared = count->ExactInteger();
    if (declared < 0 || declared > static_cast<int64_t>(theXref->GetCount())) ThrowInvalidPDF();
    nodeObject.reset(nullptr);

    pageCount = static_cast<int>(declared);
    pageList = static_cast<CPDFIndirect**>(
        theMemory->Allocate(static_cast<unsigned>(pageCount * sizeof(CPDFIndirect*))));
    std::memset(pageList, 0, static_cast<size_t>(pageCount) * sizeof(CPDFIndirect*));

    const int total = Collect(pagesReference, 0);
    if (total != pageCount) ThrowInvalidPDF();
}

// The number of pages at and below a node; 0 when the node is not a "Pages"
// node with children (its parent then counts it as one page).
int CKestrinPages::Collect(const ObjectRef& reference, int depth) {
    // A page ("/Type /Page") comes back as null, unread beyond its "Type".
    std::unique_ptr<CPDFObject> nodeObject(FetchObjectIfType(reference, g_pdfKeys[KEY_Pages]));
    const CPDFDictionary* node = AsDictionary(nodeObject.get());
    if (!node) return 0;
    if (!HasType(node, g_pdfKeys[KEY_Pages])) return 0;

    // "Kids" given as a reference to an array is followed once.
    const CPDFObject* kidsValue = node->Find(g_pdfKeys[KEY_Kids]);
    std::unique_ptr<CPDFObject> fetchedKids;
    if (const CPDFIndirect* kidsReference = AsReference(kidsValue)) {
        fetchedKids.reset(FetchObject(kidsReference->GetValue(), 1, 1));
        kidsValue = fetchedKids.get();
    }
    const CPDFArray* kids = AsArray(kidsValue);
    if (!kids || kids->count == 0) return 0;

    if (depth >= kMaxPageTreeDepth) ThrowInvalidPDF();
    if (!expanded.Insert(reference.first)) ThrowInvalidPDF();

    int total = 0;
    for (unsigned i = 0; i < kids->count; ++i) {
        const CPDFIndirect* kid = AsReference(kids->items[i]);
        if (!kid) continue;
        const ObjectRef kidReference = kid->GetValue();
        // A child already found to be a page is not read again: "Kids" that
        // name one large object many times would have it parsed each time.
        const uint64_t key = (static_cast<uint64_t>(kidReference.first) << 16) | kidReference.second;
        int pages = leaves.Contains(key) ? 0 : Collect(kidReference, depth + 1);
        if (pages == 0) {
            leaves.Insert(key);
            if (fill < pageCount) pageList[fill++] = new CPDFIndirect(kidReference);
            pages = 1;
            ++found;
        }
        total += pages;
        // More pages than "Count" cannot end well: stop before walking on.
        if (found > pageCount) ThrowInvalidPDF();
    }
    return total;
}
