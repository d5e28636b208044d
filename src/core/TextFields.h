// SPDX-License-Identifier: Apache-2.0
// Copying texts into the fixed text fields of the records and buffers that
// hosts receive. A text longer than its field is cut so that the NUL still
// lies inside the field. Nothing here throws.
#ifndef KESTRIN_CORE_TEXTFIELDS_H
#define KESTRIN_CORE_TEXTFIELDS_H

#include <cstddef>

namespace Kestrin {

// Copies text up to its NUL, at most fieldSize - 1 bytes, then a NUL.
// Nothing is written when field is null or fieldSize is 0.
void CopyTextField(char* field, size_t fieldSize, const char* text);

// The same for a text of textLength bytes that need not end in a NUL (the
// bytes of a string object); the copy still stops at an embedded NUL.
void CopyTextField(char* field, size_t fieldSize, const char* text, size_t textLength);

} // namespace Kestrin

#endif
