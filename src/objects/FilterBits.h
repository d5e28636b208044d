// SPDX-License-Identifier: Apache-2.0
// The filter bits (codecs/FilterKinds.h) of the names a stream's "Filter"
// gives. FilterBit and ForEachFilter throw the library's exceptions.
#ifndef KESTRIN_OBJECTS_FILTERBITS_H
#define KESTRIN_OBJECTS_FILTERBITS_H

#include "codecs/FilterKinds.h"
#include "core/Errors.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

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
