// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinFontInformation.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/TextFields.h"
#include "page/CPDFDocumentImpl.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinFontCache.h"
#include "page/CKestrinResource_Font.h"
#include "page/CKestrinResources.h"
#include "page/CKestrinText.h"

using namespace Kestrin;

namespace {

// The host's buffers of GetResourceName and GetBaseFont: 259 bytes and a NUL.
constexpr size_t kNameBufferSize = 260;
// GetCIDWidths: the index that asks for the whole "W" array.
constexpr unsigned kWholeArray = 0xFFFFFFFFu;
// The encoding reported for an encoding dictionary or a missing "Encoding".
const char* const kDefaultEncoding = "WinAnsiEncoding";
// "DW" when the descendant font has none.
constexpr int32_t kDefaultWidth = 1000;

// Every value below is read with its references followed (the font
// resource followed them when it was built, so these reads find direct
// values and the null object, which counts as absent); a value of another
// type than the key calls for counts as absent too. holder keeps the value
// while the caller reads it.
const CPDFObject* Value(const CPDFDictionary* dictionary, int key, CPDFResolved& holder) {
    return FindResolved(dictionary, g_pdfKeys[key], holder);
}

// An integer field: the number truncated toward zero; fields of absent keys stay as they are.
void ReadInteger(CPDFResolver* resolver, const CPDFDictionary* dictionary, int key, int32_t* field) {
    CPDFResolved holder(resolver);
    float number = 0;
    if (ReadNumber(Value(dictionary, key, holder), &number)) *field = TruncateToInt32(number);
}

// The text of a name, or the bytes of a string up to an embedded NUL.
bool CopyText(const CPDFObject* value, char* field, size_t fieldSize) {
    if (const CPDFName* name = AsName(value)) {
        CopyTextField(field, fieldSize, name->GetValue());
        return true;
    }
    if (const CPDFString* string = AsString(value)) {
        const size_t length = string->length > 0 ? static_cast<size_t>(string->length) : 0;
        CopyTextField(field, fieldSize, reinterpret_cast<const char*>(string->data), length);
        return true;
    }
    return false;
}

// The text of the name or string of key; false when there is none.
bool CopyTextOf(CPDFResolver* resolver, const CPDFDictionary* dictionary, int key, char* field, size_t fieldSize) {
    CPDFResolved holder(resolver);
    return CopyText(Value(dictionary, key, holder), field, fieldSize);
}

// "/FirstChar 32 /LastChar 126": both numbers, or no range at all.
bool ReadCharRange(CPDFResolver* resolver, const CPDFDictionary* font, int32_t* first, int32_t* last) {
    CPDFResolved holder(resolver);
    float firstValue = 0, lastValue = 0;
    if (!ReadNumber(Value(font, KEY_FirstChar, holder), &firstValue) ||
        !ReadNumber(Value(font, KEY_LastChar, holder), &lastValue)) {
        return false;
    }
    *first = TruncateToInt32(firstValue);
    *last = TruncateToInt32(lastValue);
    return true;
}

const CPDFDictionary* Element(const CPDFArray& array, unsigned index) { return AsDictionary(array.GetItem(index)); }

// One entry of a "W" array as an int: the number truncated, or false for
// anything else.
bool ReadWidth(CPDFResolver* resolver, const CPDFObject* element, int* out) {
    float number = 0;
    if (!ReadNumberResolved(resolver, element, &number)) return false;
    *out = TruncateToInt32(number);
    return true;
}

} // namespace

struct CKestrinFontInformationImpl::CachedFont {
    CachedFont(const char* fontName, size_t length, const SmartPtr<CKestrinResource_Font>& built) : font(built) {
        std::memcpy(name, fontName, length + 1);
    }
    char name[kTokenBufferSize];
    SmartPtr<CKestrinResource_Font> font;
};

CKestrinFontInformationImpl::CKestrinFontInformationImpl(CKestrinFontCache* fonts, CPDFResolver* through)
    : document(nullptr), text(nullptr), fontCache(fonts), resolver(through), cached(), nextCached(0) {}

// The kept fonts go before the page handle whose resources they came from.
CKestrinFontInformationImpl::~CKestrinFontInformationImpl() {
    for (CachedFont* entry : cached) delete entry;
    delete text;
    delete document;
}

void CKestrinFontInformationImpl::SetDocument(CPDFDocumentImpl* handle) {
    document = handle;
    if (!text && handle) text = new CKestrinText(handle->memory, handle->contents);
}

CPDFDocument* CKestrinFontInformationImpl::GetDocument() { return document; }

const CKestrinResource_Font* CKestrinFontInformationImpl::GetFont(const char* font) {
    // A page without "Resources" has no fonts, like a page that cannot be opened.
    if (!document || !document->resources || !font) return nullptr;
    // A key holds at most 259 bytes: a longer name names no font.
    const size_t length = strnlen(font, kTokenBufferSize);
    if (length >= kTokenBufferSize) return nullptr;
    for (const CachedFont* entry : cached) {
        if (entry && std::strcmp(entry->name, font) == 0) return entry->font.Get();
    }
    // "/F1 5 0 R": a font object that another page may have built already.
    const CPDFDictionary* fonts = document->resources->fonts;
    const CPDFIndirect* reference = AsReference(fonts ? fonts->Find(font) : nullptr);
    const SmartPtr<CKestrinResource_Font>* shared = reference && fontCache ? fontCache->Find(reference->GetValue())
                                                                           : nullptr;
    CachedFont* entry = nullptr;
    if (shared) {
        entry = new (std::nothrow) CachedFont(font, length, *shared);
    } else {
        CKestrinResource* found = document->resources->GetResource(font, RESOURCE_FONT);
        if (found && found->kind != RESOURCE_FONT) {
            delete found;
            found = nullptr;
        }
        if (!found) return nullptr;
        const SmartPtr<CKestrinResource_Font> built(static_cast<CKestrinResource_Font*>(found));
        if (reference && fontCache) fontCache->Keep(reference->GetValue(), built);
        entry = new (std::nothrow) CachedFont(font, length, built);
    }
    if (!entry) ThrowMemory();
    delete cached[nextCached];
    cached[nextCached] = entry;
    nextCached = (nextCached + 1) % kMaxCachedFonts;
    return entry->font.Get();
}

int CKestrinFontInformationImpl::CountFont() {
    if (!document || !document->resources) return 0;
    const unsigned count = document->resources->Count(RESOURCE_FONT);
    return count > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

int CKestrinFontInformationImpl::GetResourceName(unsigned index, char* name) {
    if (!document || !document->resources) return 0;
    CPDFIteratorPtr<DictEntry> entries = document->resources->GetIterator(RESOURCE_FONT);
    // What index calls of Next would do, in one step: listing every font of
    // a huge font dictionary stays linear. Past the count (also on resources
    // without a font dictionary, whose count is 0) Current throws
    // PDFOutOfRangeException.
    entries->index = index;
    const DictEntry entry = entries->Current();
    CopyTextField(name, kNameBufferSize, entry.first->GetValue());
    return 1;
}

int CKestrinFontInformationImpl::GetCharRange(const char* font, int* firstChar, int* lastChar) {
    int32_t first = 0, last = 0;
    const CKestrinResource_Font* f = GetFont(font);
    const bool found = f && ReadCharRange(resolver, f, &first, &last);
    if (!found) first = last = 0;
    if (firstChar) *firstChar = first;
    if (lastChar) *lastChar = last;
    return found ? 1 : 0;
}

// The host sizes widths from GetCharRange, so no more entries are written
// than that range holds, whatever the length of "Widths"; without a
// positive range nothing is written.
int CKestrinFontInformationImpl::GetWidths(const char* font, short* widths) {
    if (!widths) return 0;
    const CKestrinResource_Font* f = GetFont(font);
    if (!f) return 0;
    CPDFResolved holder(resolver);
    const CPDFArray* array = AsArray(Value(f, KEY_Widths, holder));
    if (!array) return 0;
    int32_t first = 0, last = 0;
    if (!ReadCharRange(resolver, f, &first, &last)) return 0;
    const int64_t range = static_cast<int64_t>(last) - first + 1;
    if (range <= 0) return 0;
    const unsigned n = static_cast<int64_t>(array->count) < range ? array->count : static_cast<unsigned>(range);
    for (unsigned i = 0; i < n; ++i) {
        // "/Widths [250 333.7 -0.5]": a width that is not a number is 0.
        float number = 0;
        ReadNumberResolved(resolver, array->items[i], &number);
        const int32_t width = TruncateToInt32(number);
        widths[i] = static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(width))); // the low 16 bits
    }
    return 1;
}

// "/FontBBox [-166 -225 1000 931]" of the first descriptor: four numbers,
// or no box at all (nothing is written).
int CKestrinFontInformationImpl::GetFontBBox(const char* font, float* box) {
    if (!box) return 0;
    const CKestrinResource_Font* f = GetFont(font);
    if (!f) return 0;
    CPDFResolved holder(resolver);
    return ReadBoxResolved(resolver, Value(Element(f->descriptors, 0), KEY_FontBBox, holder), box) ? 1 : 0;
}

int CKestrinFontInformationImpl::GetBaseFont(const char* font, char* name) {
    const CKestrinResource_Font* f = GetFont(font);
    if (!f) return 0;
    CPDFResolved holder(resolver);
    const CPDFObject* baseFont = Value(f, KEY_BaseFont, holder);
    if (!AsName(baseFont) && !AsString(baseFont)) return 0;
    if (name) CopyText(baseFont, name, kNameBufferSize);
    return 1;
}

int CKestrinFontInformationImpl::GetFontInfo(const char* font, FontInfoRecord* record) {
    if (!record) return 0;
    std::memset(record, 0, sizeof *record);
    const CKestrinResource_Font* f = GetFont(font);
    if (!f) return 0;
    record->fontType = f->subtype;
    CopyTextOf(resolver, f, KEY_BaseFont, record->baseFont, sizeof record->baseFont);

    // "/Encoding /MacRomanEncoding"; an encoding dictionary, or none, is
    // reported as the default; any other value leaves the field empty.
    CPDFResolved holder(resolver);
    const CPDFObject* encoding = Value(f, KEY_Encoding, holder);
    if (!encoding || AsPlainDictionary(encoding)) {
        CopyTextField(record->encoding, sizeof record->encoding, kDefaultEncoding);
    } else if (const CPDFName* name = AsName(encoding)) {
        CopyTextField(record->encoding, sizeof record->encoding, name->GetValue());
    }

    FontDescriptorBlock* block = &record->u.simple.descriptor;
    if (f->subtype == FONT_TYPE0) {
        if (f->descendants.count > 1) return 0;
        // Without a descendant font every look-up below finds nothing.
        const CPDFDictionary* descendant = Element(f->descendants, 0);
        // "/Subtype /CIDFontType2"; a "Subtype" that is not a name counts as none.
        if (const CPDFName* cidSubtype = AsName(Value(descendant, KEY_Subtype, holder))) {
            record->u.cid.cidFontType = cidSubtype->IsEqual("CIDFontType0") ? FONT_CIDTYPE0 : FONT_CIDTYPE2;
        }
        CopyTextOf(resolver, descendant, KEY_BaseFont, record->u.cid.cidBaseFont, sizeof record->u.cid.cidBaseFont);
        // "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
        // or a reference to it.
        if (const CPDFDictionary* info = AsPlainDictionary(Value(descendant, KEY_CIDSystemInfo, holder))) {
            CopyTextOf(resolver, info, KEY_Registry, record->u.cid.registry, sizeof record->u.cid.registry);
            CopyTextOf(resolver, info, KEY_Ordering, record->u.cid.ordering, sizeof record->u.cid.ordering);
            ReadInteger(resolver, info, KEY_Supplement, &record->u.cid.supplement);
        }
        // A "DW" that is not a number counts as none: the default width.
        record->u.cid.defaultWidth = kDefaultWidth;
        ReadInteger(resolver, descendant, KEY_DW, &record->u.cid.defaultWidth);
        block = &record->u.cid.descriptor;
    }

    const CPDFDictionary* descriptor = Element(f->descriptors, 0);
    if (descriptor) {
        ReadInteger(resolver, descriptor, KEY_Flags, &block->flags);
        ReadInteger(resolver, descriptor, KEY_StemV, &block->stemV);
        ReadInteger(resolver, descriptor, KEY_Ascent, &block->ascent);
        ReadInteger(resolver, descriptor, KEY_Descent, &block->descent);
        ReadInteger(resolver, descriptor, KEY_XHeight, &block->xHeight);
        ReadInteger(resolver, descriptor, KEY_CapHeight, &block->capHeight);
        ReadInteger(resolver, descriptor, KEY_ItalicAngle, &block->italicAngle);
        CopyTextOf(resolver, descriptor, KEY_FontName, block->fontName, sizeof block->fontName);
        // Through slot 6, which builds the font resource a second time.
        GetFontBBox(font, block->fontBBox);
    }
    return 1;
}

// "/W [1 [500 600] 10 20 300]" of the one descendant font: index
// 0xFFFFFFFF gives the skeleton (1 -1 10 20 300), another index one element.
int CKestrinFontInformationImpl::GetCIDWidths(const char* font, int* values, unsigned* count, unsigned index) {
    if (!count) return 0;
    const CKestrinResource_Font* f = GetFont(font);
    if (!f || f->descendants.count != 1) return 0;
    // A "W" that is not an array counts as none.
    CPDFResolved holder(resolver);
    const CPDFArray* w = AsArray(Value(Element(f->descendants, 0), KEY_W, holder));
    if (!w) return 0;

    if (index == kWholeArray) {
        if (*count < w->count || !values) {
            *count = w->count;
            return 0;
        }
        *count = 0;
        for (unsigned i = 0; i < w->count; ++i) {
            CPDFResolved element(resolver);
            if (AsArray(ItemResolved(w, i, element))) {
                values[i] = -1;
            } else if (!ReadWidth(resolver, element.Get(), &values[i])) {
                *count = 0;
                return 0;
            }
            ++*count;
        }
        return 1;
    }

    // An index past the end names no element.
    CPDFResolved itemHolder(resolver);
    const CPDFObject* element = ItemResolved(w, index, itemHolder);
    if (AsNumber(element)) {
        // The value is written only where the host's buffer has room for it;
        // *count 1 with result 0 tells this case apart from a failure.
        if (values && *count >= 1) ReadWidth(resolver, element, &values[0]);
        *count = 1;
        return 0;
    }
    if (const CPDFArray* list = AsArray(element)) {
        if (*count < list->count || !values) {
            *count = list->count;
            return 0;
        }
        *count = 0;
        for (unsigned j = 0; j < list->count; ++j) {
            // A list entry that is not a number spoils the list, as in the skeleton.
            if (!ReadWidth(resolver, list->items[j], &values[j])) {
                *count = 0;
                return 0;
            }
            ++*count;
        }
        return 1;
    }
    *count = 0;
    return 0;
}

// Without a text helper (no page, or the walk has ended) the answer is the
// end again: -1 with *length 0, and neither *text nor the state written.
int CKestrinFontInformationImpl::NextText(char** textOut, int* length, TextStateRecord* state) {
    if (length) *length = 0;
    if (!text) return OP_END;
    char* shown = textOut ? *textOut : nullptr;
    int shownLength = 0;
    TextStateRecord after = state ? *state : TextStateRecord();
    const int result = text->Next(&shown, &shownLength, &after);
    if (result == OP_END) {
        delete text;
        text = nullptr;
    }
    if (textOut) *textOut = shown;
    if (length) *length = shownLength;
    if (state) *state = after;
    return result;
}
