// Streams: a dictionary plus where the raw data lies and which filters
// encode it. The data itself is read by ReadData (streams/StreamData.h).
// InitStream and ForEachFilter throw the library's exceptions; the
// constructors without Parsed throw what InitStream throws.
#ifndef KESTRIN_OBJECTS_CPDFSTREAM_H
#define KESTRIN_OBJECTS_CPDFSTREAM_H

#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFName.h"
#include "objects/FilterBits.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "core/Errors.h"

namespace Kestrin {

class CPDFStream : public CPDFDictionary {
public:
    // Selects the constructor that the object reader uses: entries copied,
    // no InitStream.
    struct Parsed {};

    CPDFStream();                                  // empty, then InitStream
    explicit CPDFStream(const CPDFDictionary& source); // copy, then InitStream
    CPDFStream(const CPDFDictionary& source, Parsed);  // copy, no InitStream
    CPDFStream(const CPDFStream& other);           // copy, no InitStream
    ~CPDFStream() override;
    CPDFObject* Clone() const override;

    // Sets length from "Length" (a reference resolved through theResolver)
    // and filters from "Filter". Throws on forms it does not accept.
    virtual void InitStream();
    virtual void ReleaseStream() {}

    unsigned int filters;
    // The indirect object the stream was read as ("12 0 obj"), which keys
    // the decryption of its data; 0 0 when it was not read by number.
    ObjectRef reference;
};

// The stream that object is, or null (beside the other type-checked views of
// objects/ObjectCasts.h, which this header includes).
inline CPDFStream* AsStream(CPDFObject* object) {
    return object && object->type == PDF_STREAM ? static_cast<CPDFStream*>(object) : nullptr;
}

// Calls each with the bit of every filter that "Filter" names and its
// position in the array (0 for a lone name), in array order. A "Filter" that
// is neither a name nor an array, and an array element that is not a name,
// name no filter: refused.
template <class F>
void ForEachFilterAt(const CPDFStream* stream, F&& each) {
    const CPDFObject* filter = stream->Find(g_pdfKeys[KEY_Filter]);
    if (!filter) return;
    if (const CPDFName* name = AsName(filter)) {
        each(FilterBit(name->GetValue()), 0u);
    } else if (const CPDFArray* array = AsArray(filter)) {
        for (unsigned i = 0; i < array->count; ++i) {
            const CPDFName* element = AsName(array->items[i]);
            if (!element) ThrowInvalidPDF();
            each(FilterBit(element->GetValue()), i);
        }
    } else {
        ThrowInvalidPDF();
    }
}

// The same without the positions.
template <class F>
void ForEachFilter(const CPDFStream* stream, F&& each) {
    ForEachFilterAt(stream, [&](unsigned bit, unsigned) { each(bit); });
}

} // namespace Kestrin

#endif
