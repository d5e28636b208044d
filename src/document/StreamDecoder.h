// SPDX-License-Identifier: Apache-2.0
// How the document layer gets the decoded data of the streams it reads
// itself (cross-reference streams and object streams). Decoding belongs to
// the stream layer, which sits above this one: it implements the function,
// and the document context hands it to the cross-reference reader it makes.
#ifndef KESTRIN_DOCUMENT_STREAMDECODER_H
#define KESTRIN_DOCUMENT_STREAMDECODER_H

namespace Kestrin {
class CPDFStream;
}

// Sets the stream's length and filters from its dictionary and gives its
// decoded data, decrypted as every stream of the file is (the decryption
// leaves "/Type /XRef" streams as stored; an object stream is decrypted as a
// whole, and the objects read from its data are not decrypted again): *data comes from the memory service and the caller frees it
// (null with length 0 when there is none). Throws what stream reading
// throws: PDFInvalidPDFException, PDFUnsupportedPDFException,
// PDFFilterException, PDFMemoryException.
typedef void (*StreamDecoder)(Kestrin::CPDFStream* stream, unsigned char** data, unsigned* dataLength);

#endif
