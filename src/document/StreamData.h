// SPDX-License-Identifier: Apache-2.0
// Reading and decoding a stream's bytes, whose length and filters
// CPDFStream::InitStream has learnt: from the byte stream of a DocumentFile,
// decrypted by its decryption and decoded by its filter service.
#ifndef KESTRIN_DOCUMENT_STREAMDATA_H
#define KESTRIN_DOCUMENT_STREAMDATA_H

#include <cstdint>

#include "codecs/CKestrinFilter.h"
#include "core/Limits.h"
#include "document/DocumentFile.h"
#include "objects/CPDFStream.h"

// The decoding steps of a stream: the chain word of the filter service, one
// four-bit step code per filter in "Filter" order, and each step's
// parameters from "DecodeParms".
struct StreamChain {
    uint32_t word;
    unsigned count;
    FilterStepParameters steps[Kestrin::kMaxFilterSteps];
};

// Reads and decodes the data of a stream whose InitStream has run. *data is
// a buffer from the memory service that the caller frees (null with length
// 0 when the stream has no data). Throws PDFInvalidPDFException,
// PDFUnsupportedPDFException, PDFFilterException or PDFMemoryException.
void ReadData(const DocumentFile& file, const Kestrin::CPDFStream* stream, unsigned char** data, unsigned* dataLength);

// Learns, without reading the data, whether ReadPlannedData can decode the
// stream later with no failure but for memory: true with *chain its steps
// and *bound the most bytes the data can decode to (below
// kMaxDecodedStreamSize); false when only ReadData at once gives the right
// answer (the data is decrypted first, or a step's decoder may fail or
// reach the cap). Throws what ReadData throws for the steps themselves
// (PDFInvalidPDFException, PDFUnsupportedPDFException, PDFFilterException),
// and PDFMemoryException.
bool PlanData(const DocumentFile& file, const Kestrin::CPDFStream* stream, StreamChain* chain, uint64_t* bound);

// The data of a stream planned by PlanData, as ReadData gives it. Throws
// only PDFMemoryException.
void ReadPlannedData(const DocumentFile& file, const Kestrin::CPDFStream* stream, const StreamChain& chain,
                     unsigned char** data, unsigned* dataLength);

// The decoded data of the streams the cross-reference reader reads itself
// (cross-reference streams and object streams): runs InitStream (with file's
// resolver), then
// ReadData. The decryption leaves "/Type /XRef" streams as stored; an object
// stream is decrypted as a whole, and the objects read from its data are not
// decrypted again. Throws what they throw.
void DecodeStreamData(const DocumentFile& file, Kestrin::CPDFStream* stream, unsigned char** data,
                      unsigned* dataLength);

#endif
