// Reading and decoding a stream's bytes, whose length and filters
// CPDFStream::InitStream has learnt.
#ifndef KESTRIN_STREAMS_STREAMDATA_H
#define KESTRIN_STREAMS_STREAMDATA_H

#include "document/StreamDecoder.h"
#include "objects/CPDFStream.h"

// Reads and decodes the data of a stream whose InitStream has run. *data is
// a buffer from the memory service that the caller frees (null with length
// 0 when the stream has no data). Throws PDFInvalidPDFException,
// PDFUnsupportedPDFException, PDFFilterException or PDFMemoryException.
void ReadData(const Kestrin::CPDFStream* stream, unsigned char** data, unsigned* dataLength);

// The decoder of the document layer's own streams (StreamDecoder): runs
// InitStream, then ReadData. Throws what they throw.
void DecodeStreamData(Kestrin::CPDFStream* stream, unsigned char** data, unsigned* dataLength);

#endif
