// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinText.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/Limits.h"
#include "core/Numbers.h"
#include "core/TextFields.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFString.h"
#include "objects/ObjectCasts.h"
#include "page/CKestrinContents.h"

using namespace Kestrin;

namespace {

// The first count operands as floats; false unless each is a number. The
// page contents already checked the types: this only keeps every cast
// behind its type code.
bool Numbers(const CPDFArray* operands, unsigned first, unsigned count, float* out) {
    for (unsigned i = 0; i < count; ++i) {
        if (!ReadNumber(operands->GetItem(first + i), &out[i])) return false;
    }
    return true;
}

// The bytes that operand shows, at most limit of them, copied to out when
// it is not null; their number. Tj's operand is a string; TJ's an array
// whose strings show in order, while its numbers (and anything else, which
// does not belong there) show nothing.
unsigned ShownBytes(const CPDFObject* operand, unsigned limit, char* out) {
    const CPDFArray* array = AsArray(operand);
    const unsigned elements = array ? array->count : 1;
    unsigned total = 0;
    for (unsigned i = 0; i < elements && total < limit; ++i) {
        const CPDFString* string = AsString(array ? array->GetItem(i) : operand);
        if (!string || string->length <= 0) continue;
        const unsigned rest = limit - total;
        const unsigned n = static_cast<unsigned>(string->length) < rest ? static_cast<unsigned>(string->length) : rest;
        if (out) std::memcpy(out + total, string->data, n);
        total += n;
    }
    return total;
}

} // namespace

CKestrinText::CKestrinText(CKestrinMemory& memoryService, CKestrinContents* pageContents)
    : memory(memoryService), textBuffer(nullptr), textState(), contents(pageContents) {
    Reset();
    if (contents) contents->Rewind();
}

CKestrinText::~CKestrinText() {
    if (textBuffer) memory.Free(textBuffer);
}

void CKestrinText::Reset() {
    std::memset(&textState, 0, sizeof textState);
    textState.horizontalScaling = 100.0f;
    textState.matrix[0] = 1.0f;
    textState.matrix[3] = 1.0f;
}

void CKestrinText::Show(const CPDFObject* operand, char** text, int* length) {
    // One string is far shorter than the bound (the tokenizer's buffer
    // holds it); TJ's joined strings may not be.
    const unsigned limit = kMaxShownTextBytes;
    const unsigned n = ShownBytes(operand, limit, nullptr);
    // Nothing shown (an empty string, a TJ of numbers) leaves the caller's
    // pointer and the old copy alone.
    if (n == 0) return;
    if (textBuffer) memory.Free(textBuffer);
    textBuffer = nullptr;
    textBuffer = static_cast<char*>(memory.Allocate(n + 1));
    // The bytes as the strings hold them, NULs included, and one NUL more.
    ShownBytes(operand, limit, textBuffer);
    textBuffer[n] = 0;
    if (text) *text = textBuffer;
    if (length) *length = static_cast<int>(n);
}

int CKestrinText::Next(char** text, int* length, TextStateRecord* out) {
    std::unique_ptr<CPDFArray> operands(new CPDFArray(memory));
    if (length) *length = 0;
    const int code = contents ? contents->NextOperator(operands.get()) : OP_END;

    float v[6];
    switch (code) {
    case OP_cm:
    case OP_Tm:
        // The new matrix replaces the old one; nothing is multiplied.
        if (Numbers(operands.get(), 0, 6, v)) std::memcpy(textState.matrix, v, sizeof textState.matrix);
        break;
    case OP_BT: Reset(); break;
    case OP_TStar:
        textState.lineX = 0.0f;
        textState.lineY = textState.leading;
        break;
    case OP_TD:
        if (Numbers(operands.get(), 0, 2, v)) {
            textState.leading = -v[1];
            textState.lineX = v[0];
            textState.lineY = v[1];
        }
        break;
    case OP_Td:
        if (Numbers(operands.get(), 0, 2, v)) {
            textState.lineX = v[0];
            textState.lineY = v[1];
        }
        break;
    case OP_TL:
        if (Numbers(operands.get(), 0, 1, v)) textState.leading = v[0];
        break;
    case OP_Tc:
        if (Numbers(operands.get(), 0, 1, v)) textState.charSpacing = v[0];
        break;
    case OP_Tf: {
        const CPDFName* name = AsName(operands->GetItem(0));
        if (!name || !Numbers(operands.get(), 1, 1, v)) break;
        // "/F1 12 Tf": a name of up to 259 bytes is cut to fit the 128-byte
        // field with its NUL; the rest of the field is zero, so no byte of an
        // earlier, longer name stays behind.
        std::memset(textState.fontName, 0, sizeof textState.fontName);
        CopyTextField(textState.fontName, sizeof textState.fontName, name->GetValue());
        textState.fontSize = v[0];
        break;
    }
    case OP_Tj:
    case OP_TJ: Show(operands->GetItem(0), text, length); break;
    case OP_Tr:
        // 2.9 gives 2; values beyond the int range saturate.
        if (Numbers(operands.get(), 0, 1, v)) textState.renderMode = TruncateToInt32(v[0]);
        break;
    case OP_Ts:
        if (Numbers(operands.get(), 0, 1, v)) textState.rise = v[0];
        break;
    case OP_Tw:
        if (Numbers(operands.get(), 0, 1, v)) textState.wordSpacing = v[0];
        break;
    case OP_Tz:
        if (Numbers(operands.get(), 0, 1, v)) textState.horizontalScaling = v[0];
        break;
    default: break; // q, Q, ET, OP_NONE and OP_END change nothing
    }

    if (out) std::memcpy(out, &textState, sizeof textState);
    return code;
}
