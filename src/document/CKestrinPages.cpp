// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinPages.h"

#include <cstring>
#include <memory>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"
#include "document/FetchObject.h"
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

CKestrinPages::CKestrinPages(const DocumentFile& source, Empty)
    : pageCount(0), fill(0), pageList(nullptr), file(source), xref(*source.xref), memory(*source.memory), capacity(0),
      values(nullptr), valueCount(0), valueCapacity(0), named(memory), unnamed(memory), expanded(memory),
      leaves(memory) {}

// When Build throws, the destructor frees the list made so far.
CKestrinPages::CKestrinPages(const DocumentFile& source) : CKestrinPages(source, Empty()) { Build(); }

CKestrinPages::~CKestrinPages() { Release(); }

void CKestrinPages::Release() {
    if (pageList) memory.Free(pageList);
    pageList = nullptr;
    for (unsigned i = 0; i < valueCount; ++i) delete values[i];
    if (values) memory.Free(values);
    values = nullptr;
    valueCount = 0;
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
    const ObjectRef root = xref.GetReference(REF_ROOT);
    std::unique_ptr<CPDFObject> catalogObject(FetchObject(file, root, 1, 1));
    // A catalog that cannot be read, or is no dictionary, leaves 0 pages.
    const CPDFDictionary* catalog = AsDictionary(catalogObject.get());
    if (!catalog) return;
    const CPDFIndirect* pages = AsReference(catalog->Find(g_pdfKeys[KEY_Pages]));
    if (!pages) ThrowInvalidPDF();
    const ObjectRef pagesReference = pages->GetValue();
    catalogObject.reset(nullptr);

    const CPDFObject* const none[INHERIT_COUNT] = {};
    Collect(pagesReference, 0, none);
    pageCount = fill;
}

void CKestrinPages::AddPage(const ObjectRef& reference, const CPDFObject* const* inherited) {
    // Every page is an object of its own, named in "Kids" at least once:
    // more pages than the table lists objects is no real tree, and the walk
    // stops before it grows further.
    if (static_cast<unsigned>(fill) >= xref.GetCount()) ThrowInvalidPDF();
    if (fill == capacity) {
        // Grown by doubling from what the tree holds, never from "Count".
        const int grown = capacity ? capacity * 2 : 16;
        const unsigned bytes = static_cast<unsigned>(grown) * static_cast<unsigned>(sizeof(PageEntry));
        pageList = static_cast<PageEntry*>(pageList ? memory.Reallocate(pageList, bytes) : memory.Allocate(bytes));
        capacity = grown;
    }
    PageEntry& entry = pageList[fill++];
    entry.page = PageEntry::Ref{reference.first, reference.second};
    for (int a = 0; a < INHERIT_COUNT; ++a) entry.inherited[a] = inherited[a];
}

bool CKestrinPages::Holds(const CPDFObject* value) {
    const CPDFIndirect* reference = AsReference(value);
    if (!reference) return value && !IsNull(value);
    // Many nodes may name one large object ("/Resources 5 0 R" in each): it
    // is read once, not once per node.
    const ObjectRef target = reference->GetValue();
    const uint64_t key = (static_cast<uint64_t>(target.first) << 16) | target.second;
    if (named.Contains(key)) return true;
    if (unnamed.Contains(key)) return false;
    CPDFResolved resolved(file.resolver);
    const bool holds = resolved.Reset(value) != nullptr;
    (holds ? named : unnamed).Insert(key);
    return holds;
}

const CPDFObject* CKestrinPages::Keep(const CPDFObject* value) {
    if (valueCount == valueCapacity) {
        const unsigned grown = valueCapacity ? valueCapacity * 2 : 16;
        const unsigned bytes = grown * static_cast<unsigned>(sizeof(CPDFObject*));
        values = static_cast<CPDFObject**>(values ? memory.Reallocate(values, bytes) : memory.Allocate(bytes));
        valueCapacity = grown;
    }
    CPDFObject* copy = value->Clone();
    values[valueCount++] = copy;
    return copy;
}

int CKestrinPages::Collect(const ObjectRef& reference, int depth, const CPDFObject* const* inherited) {
    // A page ("/Type /Page") comes back as null, unread beyond its "Type";
    // so does a node without "Type", which counts as a page too.
    std::unique_ptr<CPDFObject> nodeObject(FetchObjectIfType(file, reference, g_pdfKeys[KEY_Pages]));
    const CPDFDictionary* node = AsDictionary(nodeObject.get());
    CPDFResolved typeValue(file.resolver);
    if (!NameIs(FindResolved(node, g_pdfKeys[KEY_Type], typeValue), g_pdfKeys[KEY_Pages])) return -1;

    // A "Pages" node is a node even with no "Kids", or empty ones: it holds
    // no page, and is not one.
    CPDFResolved kidsValue(file.resolver);
    const CPDFArray* kids = AsArray(FindResolved(node, g_pdfKeys[KEY_Kids], kidsValue));
    if (!kids || kids->count == 0) return 0;

    if (depth >= kMaxPageTreeDepth) ThrowInvalidPDF();
    if (!expanded.Insert(reference.first)) ThrowInvalidPDF();

    // This node is the nearest holder of each attribute it has (a value
    // that is or names the null object is none); the others come from
    // further up.
    const CPDFObject* here[INHERIT_COUNT];
    for (int a = 0; a < INHERIT_COUNT; ++a) {
        const CPDFObject* value = node->Find(InheritedKey(a));
        here[a] = Holds(value) ? Keep(value) : inherited[a];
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
