// The filter service: runs the host's decoder tables over reusable work
// buffers, each step reading the output of the step before.
#ifndef KESTRIN_STREAMS_CKESTRINFILTER_H
#define KESTRIN_STREAMS_CKESTRINFILTER_H

#include <cstdint>

#include "core/HostTables.h"
#include "objects/FilterBits.h" // the decoder kinds

// The output space every step is first offered.
constexpr unsigned FILTER_BUFFER_SIZE = 0x80000;

class CKestrinFilter {
public:
    virtual ~CKestrinFilter() {}
    // chain: the kinds of the steps, four bits each, lowest first, ended by 0.
    virtual int Begin(uint32_t chain, int parameter) = 0;
    virtual int Reserved(uint32_t a, uint32_t b) = 0;
    virtual int SetInput(const void* data, unsigned length) = 0;
    virtual int Spare(uint32_t value) = 0;
    // *output points into a work buffer (valid until the next Begin or Run)
    // and *length is the decoded size. Throws PDFFilterException.
    virtual int Run(void** output, unsigned* length) = 0;
};

class CKestrinFilterImpl : public CKestrinFilter {
public:
    CKestrinFilterImpl();
    ~CKestrinFilterImpl() override;
    int Begin(uint32_t chain, int parameter) override;
    int Reserved(uint32_t a, uint32_t b) override;
    int SetInput(const void* data, unsigned length) override;
    int Spare(uint32_t value) override;
    int Run(void** output, unsigned* length) override;

    void SetDecoderSet(HostDecoderSet* set) { decoders = set; }
    void SetClientData(void* data) { client = data; }
    void Select(unsigned kind);

    unsigned char* bufferA;
    unsigned char* bufferB;
    unsigned capacity;
    void* client;
    uint32_t chain;
    HostDecoderTable* current;
    HostDecoderSet* decoders;

private:
    // Runs begin, decode and end of the current table into out; false when
    // one of them does not answer DECODER_OK.
    bool RunStep(unsigned char* out, unsigned* length);
    void Grow(); // doubles both work buffers, contents kept

    // The input of the first step, kept so that a step can run again.
    const void* input;
    unsigned inputLength;
};

extern CKestrinFilter* theFilter;

#endif
