// SPDX-License-Identifier: Apache-2.0
// The host-side tables that the services call back into: the allocator
// table of the memory service and the decoder tables of the filter service.
// Every function takes the client data as its last argument. The tables'
// functions must not throw: they answer codes.
#ifndef KESTRIN_CORE_HOSTTABLES_H
#define KESTRIN_CORE_HOSTTABLES_H

#include <cstdint>

// Not a failure: the answer by which a decoder tells the filter service to
// go on.
#define DECODER_OK 0x81a00001u

struct HostAllocatorTable {
    void* (*alloc)(unsigned size, void* client);
    void* (*realloc)(void* block, unsigned size, void* client);
    int (*reserved)(void* client);
    void (*free)(void* block, void* client);
};

// decode: *length comes in as the room at output and goes out as the bytes
// written. The whole room used means the output may have been cut: the
// filter service offers more room and runs the step again from its begin.
// More than the room means the room is full and the whole output needs
// about that much: the service grows the room and calls decode again,
// without a begin, with output just past the bytes written (in a later step
// of a chain it runs the step again from its begin instead). An answer of
// begin, decode or end other than DECODER_OK ends the decoding: PDF_E_MEMORY
// (the decoder ran out of memory) with PDFMemoryException, any other with
// PDFFilterException.
struct HostDecoderTable {
    int (*begin)(void* client);
    int (*setup)(int parameter, void* client);
    int (*setInput)(const void* data, unsigned length, void* client);
    int (*reserved)(uint32_t a, uint32_t b, void* client);
    int (*decode)(void* output, unsigned* length, void* client);
    int (*end)(void* client);
};

// One table per filter kind; null where the host has no decoder.
struct HostDecoderSet {
    HostDecoderTable* asciiHex;
    HostDecoderTable* ascii85;
    HostDecoderTable* runLength;
    HostDecoderTable* flate;
    HostDecoderTable* lzw;
    HostDecoderTable* ccittFax;
    HostDecoderTable* jbig2;
    HostDecoderTable* dct;
    HostDecoderTable* jpx;
};

// The encoded input of the current decoding pass, the value the current
// step's setup was given (EarlyChange for LZWDecode), and what a decoder
// keeps between the decode calls of one step (the installed FlateDecode's
// inflation): each open file has its own, null outside a step.
struct ClientBlock {
    const void* data;
    unsigned length;
    int parameter;
    void* decoderState;
};

#endif
