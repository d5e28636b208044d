// SPDX-License-Identifier: Apache-2.0
#include "objects/Keys.h"

namespace Kestrin {

const char* const g_pdfKeys[KEY_COUNT] = {
#define KESTRIN_KEY_TEXT(identifier, text) text,
    KESTRIN_KEYS(KESTRIN_KEY_TEXT)
#undef KESTRIN_KEY_TEXT
};

} // namespace Kestrin
