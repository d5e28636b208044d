#include "objects/CPDFStream.h"

namespace Kestrin {

CPDFStream::CPDFStream() : filters(0) {
    type = PDF_STREAM;
    CPDFStream::InitStream();
}

CPDFStream::CPDFStream(const CPDFDictionary& source) : CPDFDictionary(source), filters(0) {
    type = PDF_STREAM;
    CPDFStream::InitStream();
}

CPDFStream::CPDFStream(const CPDFDictionary& source, Parsed) : CPDFDictionary(source), filters(0) {
    type = PDF_STREAM;
}

CPDFStream::CPDFStream(const CPDFStream& other) : CPDFDictionary(other), filters(other.filters) { type = PDF_STREAM; }

CPDFStream::~CPDFStream() { CPDFStream::ReleaseStream(); }

CPDFObject* CPDFStream::Clone() const { return new CPDFStream(*this); }

// InitStream is defined with the reading of stream data, in
// streams/StreamData.cpp: it needs the cross-reference reader and the filter
// names, which live above this layer.

} // namespace Kestrin
