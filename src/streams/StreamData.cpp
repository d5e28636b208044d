#include "streams/StreamData.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "streams/CKestrinFilter.h"

using namespace Kestrin;

namespace {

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
    const unsigned rawLength = static_cast<unsigned>(stream->length) < available ? static_cast<unsigned>(stream->length) : available;

    unsigned char* raw = static_cast<unsigned char*>(theMemory->Allocate(rawLength));
    try {
        theStream->Seek(stream->offset, ORIGIN_BEGIN);
        if (!theStream->Read(raw, rawLength)) std::memset(raw, 0, rawLength);
        const uint32_t chain = stream->filters ? ChainWord(stream) : 0;
        if (chain == 0) {
            // No filter, or only Crypt: the bytes as stored.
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
