#include "objects/CPDFStream.h"

#include "objects/ObjectCasts.h"

namespace Kestrin {

CPDFStream::CPDFStream() : filters(0), reference(0, 0) {
    type = PDF_STREAM;
    CPDFStream::InitStream();
}

namespace {

// A stream copied as a dictionary keeps the object it was read as.
ObjectRef ReferenceOf(const CPDFDictionary& source) {
    const CPDFStream* stream = AsStream(&source);
    return stream ? stream->reference : ObjectRef(0, 0);
}

} // namespace

CPDFStream::CPDFStream(const CPDFDictionary& source)
    : CPDFDictionary(source), filters(0), reference(ReferenceOf(source)) {
    type = PDF_STREAM;
    CPDFStream::InitStream();
}

CPDFStream::CPDFStream(const CPDFDictionary& source, Parsed)
    : CPDFDictionary(source), filters(0), reference(ReferenceOf(source)) {
    type = PDF_STREAM;
}

CPDFStream::CPDFStream(const CPDFStream& other)
    : CPDFDictionary(other), filters(other.filters), reference(other.reference) {
    type = PDF_STREAM;
}

CPDFStream::~CPDFStream() { CPDFStream::ReleaseStream(); }

CPDFObject* CPDFStream::Clone() const { return new CPDFStream(*this); }

// InitStream is defined with the reading of stream data, in
// streams/StreamData.cpp: it needs the cross-reference reader and the filter
// names, which live above this layer.

} // namespace Kestrin
