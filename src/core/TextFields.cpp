// SPDX-License-Identifier: Apache-2.0
#include "core/TextFields.h"

#include <cstring>

namespace Kestrin {

void CopyTextField(char* field, size_t fieldSize, const char* text) {
    if (!field || fieldSize == 0) return;
    // A null text leaves an empty field; "abcdef" in a field of 4 becomes "abc" and the NUL.
    const size_t length = text ? strnlen(text, fieldSize - 1) : 0;
    if (length) std::memcpy(field, text, length);
    field[length] = 0;
}

void CopyTextField(char* field, size_t fieldSize, const char* text, size_t textLength) {
    if (!field || fieldSize == 0) return;
    // The smaller bound keeps strnlen inside both buffers: 10 bytes for a field of 4 give 3.
    const size_t limit = textLength < fieldSize - 1 ? textLength : fieldSize - 1;
    const size_t length = text ? strnlen(text, limit) : 0;
    if (length) std::memcpy(field, text, length);
    field[length] = 0;
}

} // namespace Kestrin
