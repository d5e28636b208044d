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
#include "objects/CPDFScalar.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"

using namespace Kestrin;

namespace {

// Whether a and b hold the same: the same type and value, containers entry
// by entry in order; anything else (a string, which no kept value holds)
// counts as unlike. Nesting is bounded by the object reader, which made both.
bool SameObject(const CPDFObject* a, const CPDFObject* b) {
    if (a->type != b->type) return false;
    switch (a->type) {
    case PDF_NULL: return true;
    case PDF_BOOLEAN: return static_cast<const CPDFBoolean*>(a)->value == static_cast<const CPDFBoolean*>(b)->value;
    case PDF_INTEGER: {
        const CPDFInteger* x = static_cast<const CPDFInteger*>(a);
        const CPDFInteger* y = static_cast<const CPDFInteger*>(b);
        // Bit for bit: -0 and 0 are not the same value here.
        return std::memcmp(&x->value, &y->value, sizeof x->value) == 0 && x->hasExact == y->hasExact &&
               x->exact == y->exact;
    }
    case PDF_NAME:
        return std::strcmp(static_cast<const CPDFName*>(a)->value, static_cast<const CPDFName*>(b)->value) == 0;
    case PDF_INDIRECT: {
        const ObjectRef x = static_cast<const CPDFIndirect*>(a)->value;
        const ObjectRef y = static_cast<const CPDFIndirect*>(b)->value;
        return x.first == y.first && x.second == y.second;
    }
    case PDF_ARRAY: {
        const CPDFArray* x = static_cast<const CPDFArray*>(a);
        const CPDFArray* y = static_cast<const CPDFArray*>(b);
        if (x->count != y->count) return false;
        for (unsigned i = 0; i < x->count; ++i) {
            if (!SameObject(x->items[i], y->items[i])) return false;
        }
        return true;
    }
    case PDF_DICTIONARY: {
        const CPDFDictionary* x = static_cast<const CPDFDictionary*>(a);
        const CPDFDictionary* y = static_cast<const CPDFDictionary*>(b);
        if (x->count != y->count) return false;
        for (unsigned i = 0; i < x->count; ++i) {
            if (std::strcmp(x->value[i].first->value, y->value[i].first->value) != 0) return false;
            if (!SameObject(x->value[i].second, y->value[i].second)) return false;
        }
        return true;
    }
    default: return false;
    }
}

// Objects in value and below it (a dictionary's key counts as one), counted
// up to limit; more than limit when it holds anything but dictionaries,
// arrays, names, numbers, booleans, null and references: what a page keeps
// is a few bytes an object, never a string of any length.
unsigned PlainObjects(const CPDFObject* value, unsigned limit) {
    unsigned count = 1;
    switch (value->type) {
    case PDF_ARRAY: {
        const CPDFArray* array = static_cast<const CPDFArray*>(value);
        for (unsigned i = 0; i < array->count && count <= limit; ++i) {
            count += PlainObjects(array->items[i], limit - count);
        }
        return count;
    }
    case PDF_DICTIONARY: {
        const CPDFDictionary* dictionary = static_cast<const CPDFDictionary*>(value);
        for (unsigned i = 0; i < dictionary->count && count <= limit; ++i) {
            count += 1 + PlainObjects(dictionary->value[i].second, limit - count);
        }
        return count;
    }
    case PDF_NULL:
    case PDF_BOOLEAN:
    case PDF_INTEGER:
    case PDF_NAME:
    case PDF_INDIRECT: return count;
    default: return limit + 1;
    }
}

// Whether reading value as a box follows no reference: the value itself and
// the four elements that a box reads.
bool DirectBox(const CPDFObject* value) {
    if (AsReference(value)) return false;
    const CPDFArray* array = AsArray(value);
    for (unsigned i = 0; array && i < array->count && i < 4; ++i) {
        if (AsReference(array->items[i])) return false;
    }
    return true;
}

} // namespace

const char* InheritedKey(int attribute) {
    static const int keys[INHERIT_COUNT] = {KEY_Resources, KEY_MediaBox, KEY_CropBox};
    return g_pdfKeys[keys[attribute]];
}

CKestrinPages::CKestrinPages(const DocumentFile& source, Empty)
    : pageCount(0), fill(0), pageList(nullptr), file(source), xref(*source.xref), memory(*source.memory), capacity(0),
      values(nullptr), valueCount(0), valueCapacity(0), recent(), recentNext(0), keptObjects(0), named(memory),
      unnamed(memory), expanded(memory), leaves(memory) {}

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
    std::unique_ptr<CPDFObject> notPages;
    Collect(pagesReference, 0, none, notPages);
    pageCount = fill;
}

void CKestrinPages::AddPage(const ObjectRef& reference, const CPDFObject* const* inherited, CPDFObject* page) {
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
    ReadOwn(entry, AsDictionary(page));
}

// "/Contents 8 0 R /MediaBox [0 0 612 792] /Resources 5 0 R": what opening
// the page reads from its dictionary, taken as the page's open would take
// it (a value that is the null object is absent). A value that the open
// would follow through a reference first leaves the page to be read then.
void CKestrinPages::ReadOwn(PageEntry& entry, CPDFDictionary* page) {
    entry.own = false;
    if (!page) return;
    const CPDFObject* contents = page->Find(g_pdfKeys[KEY_Contents]);
    entry.contents = PageEntry::Ref{0, 0};
    if (contents && !IsNull(contents)) {
        const CPDFIndirect* reference = AsReference(contents);
        if (!reference) return;
        entry.contents = PageEntry::Ref{reference->GetValue().first, reference->GetValue().second};
    }
    const int boxes[2] = {INHERIT_MEDIABOX, INHERIT_CROPBOX};
    for (int b = 0; b < 2; ++b) {
        const CPDFObject* box = page->Find(InheritedKey(boxes[b]));
        if (!box || IsNull(box)) {
            entry.boxState[b] = OWN_BOX_ABSENT;
        } else if (DirectBox(box)) {
            entry.boxState[b] = ReadBoxResolved(file.resolver, box, entry.boxes[b]) ? OWN_BOX_READ : OWN_BOX_INVALID;
        } else {
            return;
        }
    }
    const CPDFObject* resources = page->Find(InheritedKey(INHERIT_RESOURCES));
    entry.resources = nullptr;
    if (resources && !IsNull(resources)) {
        entry.resources = KeepShared(page, resources);
        if (!entry.resources) return;
    }
    entry.own = true;
}

const CPDFObject* CKestrinPages::KeepShared(CPDFDictionary* page, const CPDFObject* value) {
    for (const CPDFObject* kept : recent) {
        if (kept && SameObject(kept, value)) return kept;
    }
    const unsigned left = kMaxKeptPageObjects - keptObjects;
    const unsigned objects = PlainObjects(value, left);
    if (objects > left) return nullptr;
    const CPDFObject* kept = Take(page, value);
    keptObjects += objects;
    recent[recentNext] = kept;
    recentNext = (recentNext + 1) % (sizeof recent / sizeof recent[0]);
    return kept;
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

void CKestrinPages::MakeRoom() {
    if (valueCount < valueCapacity) return;
    const unsigned grown = valueCapacity ? valueCapacity * 2 : 16;
    const unsigned bytes = grown * static_cast<unsigned>(sizeof(CPDFObject*));
    values = static_cast<CPDFObject**>(values ? memory.Reallocate(values, bytes) : memory.Allocate(bytes));
    valueCapacity = grown;
}

const CPDFObject* CKestrinPages::Keep(const CPDFObject* value) {
    MakeRoom();
    CPDFObject* copy = value->Clone();
    values[valueCount++] = copy;
    return copy;
}

// A page's dictionary is deleted once its values are read: a value it
// holds need not be copied to be kept. Everything that can fail comes
// before the value changes hands.
const CPDFObject* CKestrinPages::Take(CPDFDictionary* holder, const CPDFObject* value) {
    CPDFObject** slot = holder ? holder->SlotOf(value) : nullptr;
    if (!slot) return Keep(value);
    MakeRoom();
    CPDFObject* const placeholder = new CPDFNull();
    CPDFObject* const taken = *slot;
    *slot = placeholder;
    values[valueCount++] = taken;
    return taken;
}

int CKestrinPages::Collect(const ObjectRef& reference, int depth, const CPDFObject* const* inherited,
                           std::unique_ptr<CPDFObject>& leaf) {
    // Read whole: a page ("/Type /Page", or a node without "Type", which
    // counts as a page too) goes back to the caller, which keeps what its
    // open needs. When memory runs out for it, it is read as far as its
    // "Type" alone, which tells a page from a node without making it.
    std::unique_ptr<CPDFObject> nodeObject;
    try {
        nodeObject = FetchObject(file, reference, 1, 1);
    } catch (const PDFMemoryException&) {
        nodeObject = FetchObjectIfType(file, reference, g_pdfKeys[KEY_Pages]);
    }
    const CPDFDictionary* node = AsDictionary(nodeObject.get());
    CPDFResolved typeValue(file.resolver);
    if (!NameIs(FindResolved(node, g_pdfKeys[KEY_Type], typeValue), g_pdfKeys[KEY_Pages])) {
        leaf = std::move(nodeObject);
        return -1;
    }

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
        std::unique_ptr<CPDFObject> page;
        int pages = leaves.Contains(key) ? -1 : Collect(kidReference, depth + 1, here, page);
        if (pages < 0) {
            leaves.Insert(key);
            AddPage(kidReference, here, page.get());
            pages = 1;
        }
        total += pages;
    }
    return total;
}
