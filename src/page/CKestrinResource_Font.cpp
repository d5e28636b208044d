#include "page/CKestrinResource_Font.h"

#include <kestrin/kestrin.h>

#include <cstring>

#include "core/Errors.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// The dictionary that value refers to ("/FontDescriptor 7 0 R"), read from
// the file; null when value is not a reference, or its object cannot be
// read or is not a dictionary: the font then simply lacks that dictionary.
std::unique_ptr<CPDFObject> FetchDictionary(const CPDFObject* value) {
    const CPDFIndirect* reference = AsReference(value);
    std::unique_ptr<CPDFObject> object(reference ? FetchObject(reference->GetValue(), 1, 1) : nullptr);
    if (object.get() && !AsDictionary(object.get())) object.reset(nullptr);
    return object;
}

// The descriptor of font with the optional keys defaulted; null without one.
std::unique_ptr<CPDFObject> FetchDescriptor(const CPDFDictionary* font) {
    std::unique_ptr<CPDFObject> descriptor = FetchDictionary(font->Find(g_pdfKeys[KEY_FontDescriptor]));
    if (descriptor.get()) CKestrinResource_Font::AddDescriptorDefaults(AsDictionary(descriptor.get()));
    return descriptor;
}

} // namespace

CKestrinResource_Font::CKestrinResource_Font(const CPDFDictionary* font) : CKestrinResource(*font) {
    kind = RESOURCE_FONT;
    SetFontType();
    if (subtype == FONT_TYPE0) {
        ReadDescendants();
        return;
    }
    std::unique_ptr<CPDFObject> descriptor = FetchDescriptor(this);
    if (descriptor.get()) descriptors.Add(descriptor.get());
}

CKestrinResource_Font::~CKestrinResource_Font() {}

// "/DescendantFonts [12 0 R]": each descendant font and its descriptor.
void CKestrinResource_Font::ReadDescendants() {
    const CPDFObject* list = Find(g_pdfKeys[KEY_DescendantFonts]);
    if (!list) ThrowInvalidPDF();
    // A value that is not a direct array names no descendant font.
    const CPDFArray* fonts = AsArray(list);
    if (!fonts) return;
    const unsigned n = fonts->count < kMaxDescendantFonts ? fonts->count : kMaxDescendantFonts;
    for (unsigned i = 0; i < n; ++i) {
        // An element that is not a reference to a readable dictionary, or a
        // descendant without a readable descriptor, stands as an empty
        // dictionary: descriptors[i] keeps belonging to descendants[i], and
        // every look-up in it finds nothing.
        std::unique_ptr<CPDFObject> descendant = FetchDictionary(fonts->items[i]);
        if (!descendant.get()) descendant.reset(new CPDFDictionary());
        std::unique_ptr<CPDFObject> descriptor = FetchDescriptor(AsDictionary(descendant.get()));
        if (!descriptor.get()) {
            descriptor.reset(new CPDFDictionary());
            AddDescriptorDefaults(AsDictionary(descriptor.get()));
        }
        descriptors.Add(descriptor.get());
        descendants.Add(descendant.get());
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
