// SPDX-License-Identifier: Apache-2.0
// Streams: a dictionary plus where the raw data lies and which filters
// encode it. The data itself is read by ReadData (document/StreamData.h).
// InitStream throws the library's exceptions; the constructors that run it
// throw what it throws.
#ifndef KESTRIN_OBJECTS_CPDFSTREAM_H
#define KESTRIN_OBJECTS_CPDFSTREAM_H

#include "objects/CPDFDictionary.h"
#include "objects/ObjectResolver.h"

namespace Kestrin {

class CPDFStream : public CPDFDictionary {
public:
    // Selects the constructor that the object reader uses: entries copied,
    // no InitStream.
    struct Parsed {};

    explicit CPDFStream(CKestrinMemory& memoryService); // empty, then InitStream
    // A copy, then InitStream with resolver.
    CPDFStream(const CPDFDictionary& source, CPDFResolver* resolver);
    CPDFStream(const CPDFDictionary& source, Parsed); // copy, no InitStream
    // The entries of a dictionary just read taken over, not copied (source
    // is left empty), no InitStream: what the object reader makes.
    struct Read {};
    CPDFStream(CPDFDictionary& source, Read);
    CPDFStream(const CPDFStream& other); // copy, no InitStream
    ~CPDFStream() override;
    CPDFObject* Clone() const override;

    // Sets length from "Length" (a reference resolved through resolver; it
    // names nothing without one) and filters from "Filter". Throws on forms
    // it does not accept.
    virtual void InitStream(CPDFResolver* resolver);
    virtual void ReleaseStream() {}

    unsigned int filters;
    // The indirect object the stream was read as ("12 0 obj"), which keys
    // the decryption of its data; 0 0 when it was not read by number.
    ObjectRef objectRef;
};

} // namespace Kestrin

#endif
