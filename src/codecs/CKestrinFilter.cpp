// SPDX-License-Identifier: Apache-2.0
#include "codecs/CKestrinFilter.h"

#include <kestrin/kestrin.h>

#include <cstring>

#include "codecs/Decoders.h"
#include "codecs/Predictors.h"
#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "core/MemoryOwner.h"

namespace {

// The decoder kind of each step code, from 0 to 9.
constexpr unsigned kKindOfCode[] = {
    0,          FILTER_ASCIIHEX, FILTER_ASCII85, FILTER_RUNLENGTH, FILTER_LZW, FILTER_CCITTFAX,
    FILTER_DCT, FILTER_JBIG2,    FILTER_FLATE,   FILTER_JPX};
constexpr unsigned kCodes = sizeof kKindOfCode / sizeof kKindOfCode[0];

// No step parameters: setup gets parameter, and no predictor runs.
FilterStepParameters PlainStep(int parameter) {
    return FilterStepParameters{parameter, PredictorParameters{1, 1, 8, 1}};
}

// The set's entry for a decoder kind; null for a kind that has none.
HostDecoderTable* const* TableOfKind(const HostDecoderSet& set, unsigned kind) {
    switch (kind) {
    case FILTER_ASCIIHEX: return &set.asciiHex;
    case FILTER_ASCII85: return &set.ascii85;
    case FILTER_RUNLENGTH: return &set.runLength;
    case FILTER_FLATE: return &set.flate;
    case FILTER_LZW: return &set.lzw;
    case FILTER_CCITTFAX: return &set.ccittFax;
    case FILTER_JBIG2: return &set.jbig2;
    case FILTER_DCT: return &set.dct;
    case FILTER_JPX: return &set.jpx;
    default: return nullptr;
    }
}

} // namespace

unsigned StepCode(unsigned kind) {
    for (unsigned code = 1; code < kCodes; ++code) {
        if (kKindOfCode[code] == kind) return code;
    }
    return 0;
}

unsigned StepKind(unsigned code) { return code < kCodes ? kKindOfCode[code] : 0; }

CKestrinFilterImpl::CKestrinFilterImpl(CKestrinMemory& memoryService)
    : memory(memoryService), bufferA(nullptr), bufferB(nullptr), capacity(kFilterBufferSize), client(nullptr), chain(0),
      current(nullptr), decoders(nullptr), input(nullptr), inputLength(0), trustedSet(false) {
    for (FilterStepParameters& step : steps) step = PlainStep(0);
    // The first buffer is owned until the second exists.
    Kestrin::MemoryOwner<unsigned char> first = Kestrin::OwnBlock(
        memory, static_cast<unsigned char*>(memory.Allocate(kFilterBufferSize)));
    bufferB = static_cast<unsigned char*>(memory.Allocate(kFilterBufferSize));
    bufferA = first.release();
}

CKestrinFilterImpl::~CKestrinFilterImpl() {
    if (bufferA) memory.Free(bufferA);
    if (bufferB) memory.Free(bufferB);
}

void CKestrinFilterImpl::Select(unsigned kind) {
    if (!decoders) Kestrin::ThrowFilter();
    HostDecoderTable* const* slot = TableOfKind(*decoders, kind);
    if (!slot) Kestrin::ThrowFilter();
    // The host's table comes first; the library decodes the text, run and
    // LZW filters itself where the host has none.
    HostDecoderTable* table = *slot ? *slot : OwnDecoder(kind);
    if (!table) Kestrin::ThrowFilter();
    current = table;
}

bool CKestrinFilterImpl::DecodesWithoutFailure(unsigned kind) const {
    if (!decoders) return false;
    HostDecoderTable* const* slot = TableOfKind(*decoders, kind);
    if (!slot) return false;
    // The library's own decoders never fail; a host's table only when the
    // set is known (the installed one has no image decoders).
    return *slot ? trustedSet : OwnDecoder(kind) != nullptr;
}

int CKestrinFilterImpl::Begin(uint32_t chainWord, int parameter) {
    if (!decoders) Kestrin::ThrowFilter();
    // A large decoding grew the work buffers; give the room back.
    if (capacity > kFilterBufferSize) {
        bufferA = static_cast<unsigned char*>(memory.Reallocate(bufferA, kFilterBufferSize));
        bufferB = static_cast<unsigned char*>(memory.Reallocate(bufferB, kFilterBufferSize));
        capacity = kFilterBufferSize;
    }
    chain = chainWord;
    input = nullptr;
    inputLength = 0;
    for (FilterStepParameters& step : steps) step = PlainStep(parameter);
    Select(StepKind(chainWord & 0xF));
    return current->setup(parameter, client);
}

int CKestrinFilterImpl::BeginSteps(uint32_t chainWord, const FilterStepParameters* parameters) {
    const int result = Begin(chainWord, parameters[0].parameter);
    for (unsigned i = 0; i < kMaxFilterSteps && ((chainWord >> (4 * i)) & 0xF) != 0; ++i) steps[i] = parameters[i];
    return result;
}

int CKestrinFilterImpl::Reserved(uint32_t a, uint32_t b) {
    if (!current || !current->reserved) return 0;
    return current->reserved(a, b, client);
}

int CKestrinFilterImpl::SetInput(const void* data, unsigned length) {
    if (!current) Kestrin::ThrowFilter();
    if (data != bufferA && data != bufferB) {
        input = data;
        inputLength = length;
    }
    return current->setInput(data, length, client);
}

int CKestrinFilterImpl::Spare(uint32_t) { return 0; }

void CKestrinFilterImpl::Grow(unsigned size) {
    bufferA = static_cast<unsigned char*>(memory.Reallocate(bufferA, size));
    bufferB = static_cast<unsigned char*>(memory.Reallocate(bufferB, size));
    capacity = size;
}

// The room after a full one of capacity bytes when the output needs need
// bytes (need below kMaxDecodedStreamSize): one byte beyond the need, but at
// least double, so that no decoder can make the buffers grow in small steps.
unsigned CKestrinFilterImpl::NextCapacity(unsigned need) const {
    unsigned size = capacity * 2; // capacity is below the cap: no overflow
    if (need + 1 > size) size = need + 1;
    return size < Kestrin::kMaxDecodedStreamSize ? size : Kestrin::kMaxDecodedStreamSize;
}

namespace {

// Ends a begun step however the step is left (a failed decode, the cap, no
// memory to grow): a decoder that keeps state between decode calls, as the
// installed FlateDecode does, gives it back at once instead of at the next
// decoding.
struct StepEnd {
    HostDecoderTable* table;
    void* client;
    ~StepEnd() {
        if (table) table->end(client);
    }
    int Finish() {
        HostDecoderTable* ending = table;
        table = nullptr;
        return ending->end(client);
    }
};

} // namespace

int CKestrinFilterImpl::RunStep(bool outIsA, bool resumable, void** output, unsigned* length) {
    const int begun = current->begin(client);
    if (begun != static_cast<int>(DECODER_OK)) return begun;
    StepEnd ending{current, client};
    unsigned done = 0;
    for (;;) {
        unsigned char* out = outIsA ? bufferA : bufferB;
        const unsigned room = capacity - done;
        unsigned n = room;
        const int answer = current->decode(out + done, &n, client);
        if (answer != static_cast<int>(DECODER_OK)) return answer;
        if (n <= room || !resumable) {
            const uint64_t total = uint64_t{done} + n;
            *length = total < Kestrin::kMaxDecodedStreamSize ? static_cast<unsigned>(total)
                                                             : Kestrin::kMaxDecodedStreamSize;
            break;
        }
        // The room is full at the cap: the output reaches it.
        if (capacity >= Kestrin::kMaxDecodedStreamSize) {
            *output = out;
            *length = capacity;
            Kestrin::ThrowFilter();
        }
        // The need is a guess: the room grows at most kMaxGuessedGrowth
        // times at once, and a guess at or past the cap fails nothing by
        // itself; only output that reaches the cap does.
        uint64_t need = uint64_t{done} + n;
        if (need > uint64_t{capacity} * kMaxGuessedGrowth) need = uint64_t{capacity} * kMaxGuessedGrowth;
        if (need >= Kestrin::kMaxDecodedStreamSize) need = Kestrin::kMaxDecodedStreamSize - 1;
        // Its input is not a work buffer, so it stays where it is.
        done = capacity;
        Grow(NextCapacity(static_cast<unsigned>(need)));
    }
    return ending.Finish();
}

// A step whose output fills the whole buffer may have been cut: the buffers
// double and the step runs again, until its output fits or would exceed
// kMaxDecodedStreamSize, which fails the decoding instead of cutting it.
//
// A decoder that reports more than its room has filled it and says how much
// the whole output needs (an estimate). In the first step, whose input is
// the caller's, it goes on: the buffers grow towards the need and decode is
// called again with the room after its bytes, until the output fits, so the
// data is decoded once. In a later step, whose input is a work buffer that
// moves as it grows, the step runs again from its begin in the grown room.
int CKestrinFilterImpl::Run(void** output, unsigned* length) {
    if (!current) Kestrin::ThrowFilter();
    bool first = true;
    bool outIsA = true;
    unsigned previousLength = 0;
    int failed = static_cast<int>(DECODER_OK);
    for (unsigned shift = 0;;) {
        unsigned char* out = outIsA ? bufferA : bufferB;
        const FilterStepParameters& step = steps[shift / 4];
        if (!first) {
            Select(StepKind((chain >> shift) & 0xF));
            current->setup(step.parameter, client);
            SetInput(outIsA ? bufferB : bufferA, previousLength);
        }
        for (;;) {
            *length = 0;
            unsigned produced = 0;
            failed = RunStep(outIsA, first, output, &produced);
            if (failed != static_cast<int>(DECODER_OK)) break;
            if (produced < capacity) {
                *length = produced;
                break;
            }
            *length = capacity;
            if (capacity >= Kestrin::kMaxDecodedStreamSize || produced >= Kestrin::kMaxDecodedStreamSize) {
                *output = outIsA ? bufferA : bufferB;
                Kestrin::ThrowFilter();
            }
            Grow(NextCapacity(produced));
            // The buffers may have moved: hand the step its input again.
            if (first) {
                SetInput(input, inputLength);
            } else {
                SetInput(outIsA ? bufferB : bufferA, previousLength);
            }
        }
        out = outIsA ? bufferA : bufferB;
        *output = out;
        // A decoder that ran out of memory says so; any other answer is a
        // failure of the filter.
        if (failed == static_cast<int>(PDF_E_MEMORY)) Kestrin::ThrowMemory();
        if (failed != static_cast<int>(DECODER_OK)) Kestrin::ThrowFilter();
        // The predictor undoes itself in place: its output is never longer
        // than its input.
        if (step.predictor.predictor != 1) {
            if (!ValidPredictor(step.predictor)) Kestrin::ThrowFilter();
            *length = RunPredictor(out, *length, step.predictor);
        }
        shift += 4;
        if (shift == 32) break;
        const unsigned kind = (chain >> shift) & 0xF;
        if (kind == 0) break;
        previousLength = *length;
        first = false;
        outIsA = !outIsA;
    }
    return 0;
}

void* CKestrinFilterImpl::TakeOutput(void* output, unsigned length) {
    const bool inA = output == bufferA;
    if (capacity <= kFilterBufferSize || (!inA && output != bufferB)) {
        void* copy = memory.Allocate(length);
        std::memcpy(copy, output, length);
        return copy;
    }
    Kestrin::MemoryOwner<unsigned char> fresh = Kestrin::OwnBlock(
        memory, static_cast<unsigned char*>(memory.Allocate(kFilterBufferSize)));
    unsigned char*& taken = inA ? bufferA : bufferB;
    unsigned char*& other = inA ? bufferB : bufferA;
    other = static_cast<unsigned char*>(memory.Reallocate(other, kFilterBufferSize));
    Kestrin::MemoryOwner<unsigned char> handed = Kestrin::OwnBlock(memory, taken);
    taken = fresh.release();
    capacity = kFilterBufferSize;
    void* cut = memory.Reallocate(handed.get(), length);
    handed.release();
    return cut;
}
