// Reading and decoding a stream's bytes. CPDFStream::InitStream, which learns
// a stream's length and filters, is defined with them.
#ifndef KESTRIN_STREAMS_STREAMDATA_H
#define KESTRIN_STREAMS_STREAMDATA_H

#include "document/StreamDecoder.h"
#include "objects/CPDFStream.h"

// The bit of a filter name (text without "/"); throws
// PDFUnsupportedPDFException for a name it does not know.
unsigned FilterBit(const char* name);

// Reads and decodes the data of a stream whose InitStream has run. *data is
// a buffer from the memory service that the caller frees (null with length
// 0 when the stream has no data).
void ReadData(const Kestrin::CPDFStream* stream, unsigned char** data, unsigned* dataLength);

// The decoder of the document layer's own streams (StreamDecoder): runs
// InitStream, then ReadData. Throws what they throw.
void DecodeStreamData(Kestrin::CPDFStream* stream, StreamUse use, unsigned char** data, unsigned* dataLength);

#endif
