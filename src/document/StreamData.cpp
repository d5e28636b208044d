// SPDX-License-Identifier: Apache-2.0
#include "document/StreamData.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "codecs/CKestrinFilter.h"
#include "codecs/Predictors.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "core/MemoryOwner.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "document/FetchObject.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFStream.h"
#include "objects/FilterBits.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// value itself, or what a reference names (null when it names nothing
// readable, as the format reads a reference to a missing object); holder
// keeps a fetched object alive.
const CPDFObject* Resolved(const DocumentFile& file, const CPDFObject* value, std::unique_ptr<CPDFObject>& holder) {
    const CPDFIndirect* reference = AsReference(value);
    if (!reference) return value;
    holder = FetchObject(file, reference->GetValue(), 1, 1);
    return holder.get();
}

// An integer entry of a parameter dictionary, or fallback when it is absent
// or not a number. The value is held to the int range (bounds come later).
int IntegerEntry(const DocumentFile& file, const CPDFDictionary* parameters, KeyIndex key, int fallback) {
    if (!parameters) return fallback;
    std::unique_ptr<CPDFObject> holder;
    int64_t value = fallback;
    ExactNumber(Resolved(file, parameters->Find(g_pdfKeys[key]), holder), &value);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

// The step that a FlateDecode or LZWDecode filter takes from its parameter
// dictionary (null: every default). A value outside what the format allows
// makes the file invalid; an entry of the wrong type counts as absent, as
// the entry was never read before and such files decoded.
FilterStepParameters StepParameters(const DocumentFile& file, unsigned bit, const CPDFDictionary* parameters) {
    FilterStepParameters step{0, PredictorParameters{1, 1, 8, 1}};
    if (bit != FILTER_FLATE && bit != FILTER_LZW) return step;
    step.predictor.predictor = IntegerEntry(file, parameters, KEY_Predictor, 1);
    step.predictor.colors = IntegerEntry(file, parameters, KEY_Colors, 1);
    step.predictor.bitsPerComponent = IntegerEntry(file, parameters, KEY_BitsPerComponent, 8);
    step.predictor.columns = IntegerEntry(file, parameters, KEY_Columns, 1);
    if (!ValidPredictor(step.predictor)) ThrowInvalidPDF();
    if (bit == FILTER_LZW) {
        step.parameter = IntegerEntry(file, parameters, KEY_EarlyChange, 1);
        if (step.parameter != 0 && step.parameter != 1) ThrowInvalidPDF();
    }
    return step;
}

// The steps come from "DecodeParms": an array parallel to a "Filter" array
// (null, missing or non-dictionary elements give the defaults), or one
// dictionary, which serves every filter.
void BuildChain(const DocumentFile& file, const CPDFStream* stream, StreamChain* chain) {
    chain->word = 0;
    chain->count = 0;
    std::unique_ptr<CPDFObject> parametersHolder;
    const CPDFObject* parameters = Resolved(file, stream->Find(g_pdfKeys[KEY_DecodeParms]), parametersHolder);
    ForEachFilterAt(stream, [&](unsigned bit, unsigned index) {
        // Crypt adds no step: decryption (where there is any) works on the
        // raw bytes before the chain runs.
        if (bit == FILTER_CRYPT) return;
        if (chain->count == kMaxFilterSteps) ThrowFilter();
        std::unique_ptr<CPDFObject> elementHolder;
        const CPDFDictionary* own = AsDictionary(parameters);
        if (const CPDFArray* array = AsArray(parameters)) {
            own = index < array->count ? AsDictionary(Resolved(file, array->items[index], elementHolder)) : nullptr;
        }
        chain->steps[chain->count] = StepParameters(file, bit, own);
        chain->word |= StepCode(bit) << (4 * chain->count);
        ++chain->count;
    });
}

// The most bytes a step of the decoder kind makes from input bytes, from
// the densest data each format can hold: a zlib stream 1032 bytes a byte
// (a 258-byte copy in two bits), an LZW code at most 4096 bytes for 9 bits,
// a run of 128 bytes from 2, four bytes from an ASCII85 "z", one byte from
// two hex digits. A predictor makes no bytes.
uint64_t StepBound(unsigned kind, uint64_t input) {
    switch (kind) {
    case FILTER_FLATE: return 1032 * input + 1032;
    case FILTER_LZW: return 4096 * input + 4096;
    case FILTER_RUNLENGTH: return 64 * input + 128;
    case FILTER_ASCII85: return 4 * input + 4;
    default: return input; // FILTER_ASCIIHEX
    }
}

// The stored bytes of a stream within the file: the "Length", cut to what
// the file holds, so a hostile length cannot make the library allocate more
// than the file's size. 0 when there are none.
unsigned StoredLength(CKestrinStream& file, const CPDFStream* stream) {
    if (stream->length <= 0 || stream->offset <= 0) return 0;
    const int32_t fileSize = file.Size();
    if (stream->offset >= fileSize) return 0;
    const unsigned available = static_cast<unsigned>(fileSize - stream->offset);
    return static_cast<unsigned>(stream->length) < available ? static_cast<unsigned>(stream->length) : available;
}

// The stored bytes, read from the file (zeros when they cannot be read).
unsigned char* ReadStored(CKestrinStream& file, const CPDFStream* stream, unsigned storedLength) {
    MemoryOwner<unsigned char> raw = OwnBlock(stream->memory,
                                              static_cast<unsigned char*>(stream->memory.Allocate(storedLength)));
    file.Seek(stream->offset, ORIGIN_BEGIN);
    if (!file.Read(raw.get(), storedLength)) std::memset(raw.get(), 0, storedLength);
    return raw.release();
}

// Runs the steps over the rawLength bytes of raw (from memory), which it
// takes over.
void Decode(CKestrinFilter& filter, CKestrinMemory& memory, const StreamChain& chain, unsigned char* rawBytes,
            unsigned rawLength, unsigned char** data, unsigned* dataLength) {
    MemoryOwner<unsigned char> raw = OwnBlock(memory, rawBytes);
    if (chain.word == 0) {
        // No filter, or only Crypt: the bytes as read.
        *data = raw.release();
        *dataLength = rawLength;
        return;
    }
    filter.BeginSteps(chain.word, chain.steps);
    filter.SetInput(raw.get(), rawLength);
    void* output = nullptr;
    unsigned outputLength = 0;
    filter.Run(&output, &outputLength);
    // Nothing decoded: no data, as for a stream without bytes.
    if (outputLength == 0) return;
    raw.reset();
    *data = static_cast<unsigned char*>(filter.TakeOutput(output, outputLength));
    *dataLength = outputLength;
}

} // namespace

void ReadData(const DocumentFile& file, const CPDFStream* stream, unsigned char** data, unsigned* dataLength) {
    *data = nullptr;
    *dataLength = 0;
    const unsigned storedLength = StoredLength(*file.stream, stream);
    if (storedLength == 0) return;
    MemoryOwner<unsigned char> raw = OwnBlock(stream->memory, ReadStored(*file.stream, stream, storedLength));

    // Decryption of the raw bytes, before any filter runs; AES may shorten
    // them, to nothing.
    unsigned rawLength = storedLength;
    if (file.decryption) file.decryption->DecryptStream(stream, raw.get(), &rawLength);
    if (rawLength == 0) return;
    StreamChain chain{};
    if (stream->filters) BuildChain(file, stream, &chain);
    Decode(*file.filter, stream->memory, chain, raw.release(), rawLength, data, dataLength);
}

bool PlanData(const DocumentFile& file, const CPDFStream* stream, StreamChain* chain, uint64_t* bound) {
    *chain = StreamChain{};
    *bound = 0;
    // Decrypted data may come out empty, which leaves the steps unread: only
    // a reading at once answers as ReadData does.
    if (file.decryption) return false;
    const unsigned storedLength = StoredLength(*file.stream, stream);
    if (storedLength == 0) return true;
    if (stream->filters) BuildChain(file, stream, chain);
    // Each step's output stays below the cap, and its decoder cannot fail:
    // then only memory can stop the decoding.
    uint64_t size = storedLength;
    for (unsigned i = 0; i < chain->count; ++i) {
        const unsigned kind = StepKind((chain->word >> (4 * i)) & 0xF);
        if (!file.filter || !file.filter->DecodesWithoutFailure(kind)) return false;
        size = StepBound(kind, size);
        if (size >= kMaxDecodedStreamSize) return false;
    }
    *bound = size;
    return true;
}

void ReadPlannedData(const DocumentFile& file, const CPDFStream* stream, const StreamChain& chain, unsigned char** data,
                     unsigned* dataLength) {
    *data = nullptr;
    *dataLength = 0;
    const unsigned storedLength = StoredLength(*file.stream, stream);
    if (storedLength == 0) return;
    Decode(*file.filter, stream->memory, chain, ReadStored(*file.stream, stream, storedLength), storedLength, data,
           dataLength);
}

void DecodeStreamData(const DocumentFile& file, CPDFStream* stream, unsigned char** data, unsigned* dataLength) {
    stream->InitStream(file.resolver);
    ReadData(file, stream, data, dataLength);
}
