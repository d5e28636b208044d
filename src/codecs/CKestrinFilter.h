// SPDX-License-Identifier: Apache-2.0
// The filter service: runs the host's decoder tables over reusable work
// buffers, each step reading the output of the step before.
#ifndef KESTRIN_CODECS_CKESTRINFILTER_H
#define KESTRIN_CODECS_CKESTRINFILTER_H

#include <cstdint>

#include "codecs/FilterKinds.h" // the decoder kinds
#include "core/HostTables.h"
#include "core/Limits.h"

class CKestrinMemory;

// The output space every step is first offered.
constexpr unsigned kFilterBufferSize = 0x80000;
// The most a decoder's guessed need grows the room at once: the guess comes
// from the ratio so far, which data that packs well at first and not later
// belies, while a stream of some MiB still gets its room in one step.
constexpr unsigned kMaxGuessedGrowth = 16;

// The four-bit step codes of a chain word. The decoder kinds 1, 2, 4 and 8
// are their own codes; the kinds that do not fit in four bits take the codes
// between them. Code 0 ends a chain; the codes above 9 name no kind.
//   1 ASCIIHexDecode  2 ASCII85Decode  3 RunLengthDecode  4 LZWDecode
//   5 CCITTFaxDecode  6 DCTDecode      7 JBIG2Decode      8 FlateDecode
//   9 JPXDecode
unsigned StepCode(unsigned kind); // 0 for a kind without a code
unsigned StepKind(unsigned code); // 0 for a code without a kind

// The predictor that "DecodeParms" gives a FlateDecode or LZWDecode step:
// predictor 1 is none, 2 the TIFF predictor, 10 to 15 the PNG predictors.
struct PredictorParameters {
    int predictor;
    int colors;
    int bitsPerComponent;
    int columns;
};

// One step of a chain beyond its kind: the value handed to the step's setup
// (EarlyChange for LZWDecode) and the predictor run over its output.
struct FilterStepParameters {
    int parameter;
    PredictorParameters predictor;
};

using Kestrin::kMaxFilterSteps; // core/Limits.h

class CKestrinFilter {
public:
    virtual ~CKestrinFilter() {}
    // chain: the step codes, four bits each, lowest first, ended by 0. Every
    // step's setup gets parameter; no step has a predictor. Throws
    // PDFFilterException.
    virtual int Begin(uint32_t chain, int parameter) = 0;
    virtual int Reserved(uint32_t a, uint32_t b) = 0;
    virtual int SetInput(const void* data, unsigned length) = 0;
    virtual int Spare(uint32_t value) = 0;
    // *output points into a work buffer (valid until the next Begin, Run or
    // TakeOutput) and *length is the decoded size. Throws
    // PDFFilterException, and PDFMemoryException also when a decoder
    // answers PDF_E_MEMORY.
    virtual int Run(void** output, unsigned* length) = 0;
    // Begin with parameters of its own for each step: steps holds one entry
    // per step of chain. Throws PDFFilterException.
    virtual int BeginSteps(uint32_t chain, const FilterStepParameters* steps) = 0;
    // The length decoded bytes at output, as Run gave them, in a block of
    // the memory service that the caller then owns. Throws
    // PDFMemoryException.
    virtual void* TakeOutput(void* output, unsigned length) = 0;
    // Whether a step of the decoder kind runs a decoder that answers no
    // failure, decoding damaged data as far as it goes: such a step fails
    // only when its output reaches kMaxDecodedStreamSize, or for memory.
    // Throws nothing.
    virtual bool DecodesWithoutFailure(unsigned kind) const = 0;
};

class CKestrinFilterImpl : public CKestrinFilter {
public:
    // The work buffers and the output handed over come from memory
    // (borrowed), which must outlive the filter.
    explicit CKestrinFilterImpl(CKestrinMemory& memoryService);
    ~CKestrinFilterImpl() override;
    int Begin(uint32_t chain, int parameter) override;
    int Reserved(uint32_t a, uint32_t b) override;
    int SetInput(const void* data, unsigned length) override;
    int Spare(uint32_t value) override;
    int Run(void** output, unsigned* length) override;
    int BeginSteps(uint32_t chain, const FilterStepParameters* steps) override;
    // A grown work buffer is handed over, cut to the output, and both
    // buffers start again at kFilterBufferSize; output in a buffer of that
    // size is copied, and the buffers stay for the next decoding.
    void* TakeOutput(void* output, unsigned length) override;

    bool DecodesWithoutFailure(unsigned kind) const override;

    // trusted: the set's decoders answer no failure (the set the library
    // installs), which DecodesWithoutFailure may then rely on.
    void SetDecoderSet(HostDecoderSet* set, bool trusted = false) {
        decoders = set;
        trustedSet = trusted;
    }
    void SetClientData(void* data) { client = data; }
    void Select(unsigned kind);

    CKestrinMemory& memory;
    unsigned char* bufferA;
    unsigned char* bufferB;
    unsigned capacity;
    void* client;
    uint32_t chain;
    HostDecoderTable* current;
    HostDecoderSet* decoders;

private:
    // Runs begin, decode and end of the current table into the work buffer
    // outIsA names; DECODER_OK, or the first other answer of one of them.
    // *length is the bytes produced, or when above capacity the room the
    // whole output needs. A resumable step's decoder that reports a need
    // goes on in grown buffers. Throws PDFFilterException (the cap) and
    // PDFMemoryException.
    int RunStep(bool outIsA, bool resumable, void** output, unsigned* length);
    unsigned NextCapacity(unsigned need) const;
    void Grow(unsigned size); // both work buffers to size, contents kept

    // The input of the first step, kept so that a step can run again.
    const void* input;
    unsigned inputLength;
    // The parameters of each step of the current chain.
    FilterStepParameters steps[kMaxFilterSteps];
    bool trustedSet;
};

#endif
