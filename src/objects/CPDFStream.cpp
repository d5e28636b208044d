// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFStream.h"

#include <cstring>

#include "core/Numbers.h"
#include "objects/FilterBits.h"
#include "objects/ObjectCasts.h"
#include "objects/ObjectResolver.h"

using namespace Kestrin;

// Only the first character and at most one more decide: any name beginning
// with "F" is FlateDecode, and the abbreviations DCT, LZW, RL and CCF map to
// the bits of their long names.
unsigned FilterBit(const char* name) {
    const size_t length = name ? std::strlen(name) : 0;
    if (length == 0) ThrowUnsupported();
    switch (name[0]) {
    case 'A':
        if (length >= 6 && name[5] == '8') return FILTER_ASCII85;
        if (length >= 6 && name[5] == 'H') return FILTER_ASCIIHEX;
        break;
    case 'C':
        if (length >= 2 && name[1] == 'C') return FILTER_CCITTFAX;
        if (length >= 2 && name[1] == 'r') return FILTER_CRYPT;
        break;
    case 'D': return FILTER_DCT;
    case 'F': return FILTER_FLATE;
    case 'J':
        if (length >= 2 && name[1] == 'B') return FILTER_JBIG2;
        if (length >= 2 && name[1] == 'P') return FILTER_JPX;
        break;
    case 'L': return FILTER_LZW;
    case 'R': return FILTER_RUNLENGTH;
    default: break;
    }
    ThrowUnsupported();
}

namespace Kestrin {

CPDFStream::CPDFStream(CKestrinMemory& memoryService) : CPDFDictionary(memoryService), filters(0), objectRef(0, 0) {
    type = PDF_STREAM;
    CPDFStream::InitStream(nullptr);
}

namespace {

// A stream copied as a dictionary keeps the object it was read as.
ObjectRef ReferenceOf(const CPDFDictionary& source) {
    const CPDFStream* stream = AsStream(&source);
    return stream ? stream->objectRef : ObjectRef(0, 0);
}

} // namespace

CPDFStream::CPDFStream(const CPDFDictionary& source, CPDFResolver* resolver)
    : CPDFDictionary(source), filters(0), objectRef(ReferenceOf(source)) {
    type = PDF_STREAM;
    CPDFStream::InitStream(resolver);
}

CPDFStream::CPDFStream(const CPDFDictionary& source, Parsed)
    : CPDFDictionary(source), filters(0), objectRef(ReferenceOf(source)) {
    type = PDF_STREAM;
}

CPDFStream::CPDFStream(CPDFDictionary& source, Read) : CPDFDictionary(source, Taking()), filters(0), objectRef(0, 0) {
    type = PDF_STREAM;
}

CPDFStream::CPDFStream(const CPDFStream& other)
    : CPDFDictionary(other), filters(other.filters), objectRef(other.objectRef) {
    type = PDF_STREAM;
}

CPDFStream::~CPDFStream() { CPDFStream::ReleaseStream(); }

CPDFObject* CPDFStream::Clone() const { return new CPDFStream(*this); }

namespace {

// The value of a "Length" number: the exact integer of an integer token,
// else the float truncated, kept to its low 32 bits. A negative length
// cannot describe data; it is refused like a length of the wrong type.
int LengthValue(const CPDFObject* value) {
    const CPDFInteger* number = AsNumber(value);
    if (!number) ThrowInvalidPDF();
    const int32_t low = Low32Bits(number->ExactInteger());
    if (low < 0) ThrowInvalidPDF();
    return low;
}

} // namespace

void CPDFStream::InitStream(CPDFResolver* resolver) {
    type = PDF_STREAM;
    const CPDFObject* lengthValue = Find(g_pdfKeys[KEY_Length]);
    if (!lengthValue) return;
    if (AsNumber(lengthValue)) {
        length = LengthValue(lengthValue);
    } else if (const CPDFIndirect* reference = AsReference(lengthValue)) {
        const std::unique_ptr<CPDFObject> target = ResolveReference(resolver, reference->GetValue());
        if (!target.get()) ThrowInvalidPDF();
        length = LengthValue(target.get()); // not a number: refused
    } else {
        ThrowInvalidPDF();
    }

    // The bits of the names before an unknown one are already added when
    // FilterBit refuses it.
    ForEachFilter(this, [&](unsigned bit) { filters |= bit; });
}

} // namespace Kestrin
