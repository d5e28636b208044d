// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinResource_Font.h"

#include <kestrin/kestrin.h>

#include <cstring>

#include "core/Errors.h"
#include "core/Limits.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"

using namespace Kestrin;

namespace {

// The entries that the font slots read, followed once when the resource is
// built ("/Widths 8 0 R", "/FirstChar 9 0 R"), so that the slots find
// direct values. Values that no slot reads keep their references.
constexpr int kFontKeys[] = {KEY_Subtype, KEY_BaseFont, KEY_Encoding, KEY_FirstChar, KEY_LastChar, KEY_Widths};
constexpr int kDescendantKeys[] = {KEY_Subtype, KEY_BaseFont, KEY_DW, KEY_W, KEY_CIDSystemInfo};
constexpr int kSystemInfoKeys[] = {KEY_Registry, KEY_Ordering, KEY_Supplement};
constexpr int kDescriptorKeys[] = {KEY_FontName, KEY_Flags,     KEY_Ascent,      KEY_Descent,  KEY_Leading,
                                   KEY_StemV,    KEY_StemH,     KEY_AvgWidth,    KEY_MaxWidth, KEY_MissingWidth,
                                   KEY_XHeight,  KEY_CapHeight, KEY_ItalicAngle, KEY_FontBBox};

template <size_t N>
void ResolveEntries(CPDFDictionary* dictionary, const int (&keys)[N], CPDFResolveBudget& budget) {
    for (int key : keys) ResolveEntryInPlace(dictionary, g_pdfKeys[key], budget);
}

// The dictionary that holder has read, owned; an empty one for anything
// else when orEmpty (a descendant that names nothing usable), else null.
std::unique_ptr<CPDFObject> TakeDictionary(CKestrinMemory& memory, CPDFResolved& holder, bool orEmpty) {
    std::unique_ptr<CPDFObject> dictionary;
    if (AsDictionary(holder.Get())) dictionary = holder.Take();
    if (!dictionary && orEmpty) dictionary.reset(new CPDFDictionary(memory));
    return dictionary;
}

// The descriptor of font ("/FontDescriptor 7 0 R", or the dictionary
// itself), its values followed and the optional keys defaulted; an empty
// descriptor with the defaults when orEmpty and there is none, else null.
std::unique_ptr<CPDFObject> TakeDescriptor(const CPDFDictionary* font, CPDFResolveBudget& budget, bool orEmpty) {
    CPDFResolved holder(budget.resolver);
    FindResolved(font, g_pdfKeys[KEY_FontDescriptor], holder, budget);
    std::unique_ptr<CPDFObject> descriptor = TakeDictionary(font->memory, holder, orEmpty);
    CPDFDictionary* dictionary = AsDictionary(descriptor.get());
    if (!dictionary) return descriptor;
    ResolveEntries(dictionary, kDescriptorKeys, budget);
    ResolveItemsInPlace(dictionary->Find(g_pdfKeys[KEY_FontBBox]), budget);
    CKestrinResource_Font::AddDescriptorDefaults(dictionary);
    return descriptor;
}

} // namespace

CKestrinResource_Font::CKestrinResource_Font(CPDFResolver* resolver, const CPDFDictionary* font)
    : CKestrinResource(resolver, *font), descriptors(memory), descendants(memory) {
    Build(resolver);
}

CKestrinResource_Font::CKestrinResource_Font(CPDFResolver* resolver, CPDFDictionary* font, TakeEntries take)
    : CKestrinResource(resolver, font, take), descriptors(memory), descendants(memory) {
    Build(resolver);
}

void CKestrinResource_Font::Build(CPDFResolver* resolver) {
    CPDFResolveBudget budget(resolver, kMaxFontResolvedObjects);
    kind = RESOURCE_FONT;
    ResolveEntries(this, kFontKeys, budget);
    ResolveItemsInPlace(Find(g_pdfKeys[KEY_Widths]), budget);
    SetFontType();
    if (subtype == FONT_TYPE0) {
        ReadDescendants(budget);
        return;
    }
    std::unique_ptr<CPDFObject> descriptor = TakeDescriptor(this, budget, false);
    // Moved in without a copy (Adopt deletes it if the array cannot grow).
    if (descriptor) descriptors.Adopt(descriptor.release());
}

CKestrinResource_Font::~CKestrinResource_Font() {}

// "/DescendantFonts [12 0 R]": each descendant font and its descriptor.
void CKestrinResource_Font::ReadDescendants(CPDFResolveBudget& budget) {
    CPDFResolved list(budget.resolver);
    // An entry that names nothing is as if absent.
    if (!FindResolved(this, g_pdfKeys[KEY_DescendantFonts], list, budget)) ThrowInvalidPDF();
    // A value that is not an array names no descendant font.
    const CPDFArray* fonts = AsArray(list.Get());
    if (!fonts) return;
    const unsigned n = fonts->count < kMaxDescendantFonts ? fonts->count : kMaxDescendantFonts;
    for (unsigned i = 0; i < n; ++i) {
        // An element that is not a dictionary (or a reference to one), or a
        // descendant without a descriptor, stands as an empty dictionary:
        // descriptors[i] keeps belonging to descendants[i], and every
        // look-up in it finds nothing.
        CPDFResolved element(budget.resolver);
        ItemResolved(fonts, i, element, budget);
        std::unique_ptr<CPDFObject> descendant = TakeDictionary(memory, element, true);
        CPDFDictionary* dictionary = AsDictionary(descendant.get());
        ResolveEntries(dictionary, kDescendantKeys, budget);
        ResolveEntries(AsDictionary(dictionary->Find(g_pdfKeys[KEY_CIDSystemInfo])), kSystemInfoKeys, budget);
        // "/W [1 [500 600] 10 20 300]": its elements and their lists.
        if (CPDFArray* w = ResolveItemsInPlace(dictionary->Find(g_pdfKeys[KEY_W]), budget)) {
            for (unsigned j = 0; j < w->count; ++j) ResolveItemsInPlace(w->items[j], budget);
        }
        std::unique_ptr<CPDFObject> descriptor = TakeDescriptor(dictionary, budget, true);
        descriptors.Adopt(descriptor.release());
        descendants.Adopt(descendant.release());
    }
}

// Only one or two characters of "Subtype" decide: the first, then the
// fifth after "T" (Type0, Type1, Type3, TrueType) or the twelfth after "C"
// (CIDFontType0, CIDFontType2). A decisive position past the end of the
// text, a "Subtype" that is not a name, or none, give FONT_UNKNOWN.
void CKestrinResource_Font::SetFontType() {
    subtype = FONT_UNKNOWN;
    const CPDFName* name = AsName(Find(g_pdfKeys[KEY_Subtype]));
    if (!name) return;
    const char* s = name->GetValue();
    const size_t size = std::strlen(s);
    if (size == 0) return;
    switch (s[0]) {
    case 'C':
        if (size < 12) return;
        if (s[11] == '0') subtype = FONT_CIDTYPE0;
        if (s[11] == '2') subtype = FONT_CIDTYPE2;
        return;
    case 'M': subtype = FONT_MMTYPE1; return;
    case 'T':
        if (size < 5) return;
        switch (s[4]) {
        case '0': subtype = FONT_TYPE0; return;
        case '1': subtype = FONT_TYPE1; return;
        case '3': subtype = FONT_TYPE3; return;
        case 'T': subtype = FONT_TRUETYPE; return;
        default: return;
        }
    default: return;
    }
}

void CKestrinResource_Font::AddDescriptorDefaults(CPDFDictionary* descriptor) {
    static constexpr int kDefaultedKeys[] = {KEY_Leading,  KEY_XHeight,  KEY_StemH,
                                             KEY_AvgWidth, KEY_MaxWidth, KEY_MissingWidth};
    const CPDFInteger zero(0.0f);
    for (int key : kDefaultedKeys) {
        if (!descriptor->Find(g_pdfKeys[key])) descriptor->AddEntry(g_pdfKeys[key], &zero);
    }
}
