// SPDX-License-Identifier: Apache-2.0
// The filters a stream's "Filter" names, one bit each. The same values are
// the decoder kinds of the filter service (streams/CKestrinFilter.h).
// FilterBit and ForEachFilter throw the library's exceptions.
#ifndef KESTRIN_OBJECTS_FILTERBITS_H
#define KESTRIN_OBJECTS_FILTERBITS_H

#include "core/Errors.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

enum FilterBits {
    FILTER_ASCIIHEX = 1,
    FILTER_ASCII85 = 2,
    FILTER_LZW = 4,
    FILTER_FLATE = 8,
    FILTER_RUNLENGTH = 16,
    FILTER_CCITTFAX = 32,
    FILTER_DCT = 64,
    FILTER_JBIG2 = 128,
    FILTER_JPX = 256,
    FILTER_CRYPT = 512
};

// The bit of a filter name (text without "/"); throws
// PDFUnsupportedPDFException for a name it does not know.
unsigned FilterBit(const char* name);

namespace Kestrin {

// Calls each with the bit of every filter that "Filter" names and its
// position in the array (0 for a lone name), in array order. A "Filter" of
// null is as if absent; one that is neither a name nor an array, and an
// array element that is not a name, name no filter: refused.
template <class F>
void ForEachFilterAt(const CPDFStream* stream, F&& each) {
    const CPDFObject* filter = stream->Find(g_pdfKeys[KEY_Filter]);
    if (!filter || IsNull(filter)) return;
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
