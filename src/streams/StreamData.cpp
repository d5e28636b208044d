#include "streams/StreamData.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFScalar.h"
#include "objects/Keys.h"
#include "streams/CKestrinFilter.h"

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

namespace {

// The value of a "Length" number: the exact integer of an integer token,
// else the float truncated, kept to its low 32 bits. A negative length
// cannot describe data; it is refused like a length of the wrong type.
int LengthValue(const CPDFObject* number) {
    if (!number || number->type != PDF_INTEGER) ThrowInvalidPDF();
    const int64_t value = static_cast<const CPDFInteger*>(number)->ExactInteger();
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    if (low < 0) ThrowInvalidPDF();
    return low;
}

// Calls each with the bit of every filter that "Filter" names, in array
// order. A "Filter" that is neither a name nor an array, and an array
// element that is not a name, name no filter: refused.
template <class F>
void ForEachFilter(const CPDFStream* stream, F&& each) {
    const CPDFObject* filter = stream->Find(g_pdfKeys[KEY_Filter]);
    if (!filter) return;
    if (filter->type == PDF_NAME) {
        each(FilterBit(static_cast<const CPDFName*>(filter)->GetValue()));
    } else if (filter->type == PDF_ARRAY) {
        const CPDFArray* array = static_cast<const CPDFArray*>(filter);
        for (unsigned i = 0; i < array->count; ++i) {
            if (!array->items[i] || array->items[i]->type != PDF_NAME) ThrowInvalidPDF();
            each(FilterBit(static_cast<const CPDFName*>(array->items[i])->GetValue()));
        }
    } else {
        ThrowInvalidPDF();
    }
}

// The chain word of the filter service, from "Filter" in array order: one
// four-bit group per filter. Crypt adds no step, since the library reads
// data as stored; a filter without a four-bit decoder kind has no decoder.
uint32_t ChainWord(const CPDFStream* stream) {
    uint32_t chain = 0;
    unsigned shift = 0;
    ForEachFilter(stream, [&](unsigned bit) {
        if (bit == FILTER_CRYPT) return;
        if (bit != FILTER_FLATE && bit != FILTER_LZW) ThrowFilter();
        if (shift >= 32) ThrowFilter(); // more than eight steps
        chain |= bit << shift;
        shift += 4;
    });
    return chain;
}

} // namespace

void CPDFStream::InitStream() {
    type = PDF_STREAM;
    const CPDFObject* lengthValue = Find(g_pdfKeys[KEY_Length]);
    if (!lengthValue) return;
    if (lengthValue->type == PDF_INTEGER) {
        length = LengthValue(lengthValue);
    } else if (lengthValue->type == PDF_INDIRECT) {
        SmartPtr<CPDFObject> target(FetchObject(static_cast<const CPDFIndirect*>(lengthValue)->GetValue(), 1, 1));
        if (!target.Get()) ThrowInvalidPDF();
        length = LengthValue(target.Get()); // not a number: refused
    } else {
        ThrowInvalidPDF();
    }

    // The bits of the names before an unknown one are already added when
    // FilterBit refuses it.
    ForEachFilter(this, [&](unsigned bit) { filters |= bit; });
}

void ReadData(const CPDFStream* stream, unsigned char** data, unsigned* dataLength) {
    *data = nullptr;
    *dataLength = 0;
    if (stream->length <= 0 || stream->offset <= 0) return;

    // A "Length" that runs past the end of the file is cut to the bytes the
    // file holds, so a hostile length cannot make the library allocate more
    // than the file's size.
    const int32_t fileSize = theStream->Size();
    if (stream->offset >= fileSize) return;
    const unsigned available = static_cast<unsigned>(fileSize - stream->offset);
    const unsigned storedLength = static_cast<unsigned>(stream->length) < available ? static_cast<unsigned>(stream->length) : available;

    unsigned char* raw = static_cast<unsigned char*>(theMemory->Allocate(storedLength));
    try {
        theStream->Seek(stream->offset, ORIGIN_BEGIN);
        if (!theStream->Read(raw, storedLength)) std::memset(raw, 0, storedLength);
        // Decryption comes before every filter; AES may shorten the data.
        unsigned rawLength = storedLength;
        if (theDecryption) theDecryption->DecryptStream(stream, raw, &rawLength);
        if (rawLength == 0) {
            // Decrypted to nothing: no data.
            theMemory->Free(raw);
            return;
        }
        const uint32_t chain = stream->filters ? ChainWord(stream) : 0;
        if (chain == 0) {
            // No filter, or only Crypt: the bytes as read.
            *data = raw;
            *dataLength = rawLength;
            return;
        }
        theFilter->Begin(chain, 0);
        theFilter->SetInput(raw, rawLength);
        void* output = nullptr;
        unsigned outputLength = 0;
        theFilter->Run(&output, &outputLength);
        if (outputLength == 0) {
            // Nothing decoded: no data, as for a stream without bytes.
            theMemory->Free(raw);
            return;
        }
        unsigned char* decoded = static_cast<unsigned char*>(theMemory->Allocate(outputLength));
        std::memcpy(decoded, output, outputLength);
        theMemory->Free(raw);
        *data = decoded;
        *dataLength = outputLength;
    } catch (...) {
        theMemory->Free(raw);
        throw;
    }
}
