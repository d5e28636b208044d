#include "page/CKestrinText.h"

#include <cstring>

#include "core/CKestrinMemory.h"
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

} // namespace

CKestrinText::CKestrinText(CKestrinContents* pageContents) : textBuffer(nullptr), textState(), contents(pageContents) {
    Reset();
    if (contents) contents->Rewind();
}

CKestrinText::~CKestrinText() {
    if (textBuffer) theMemory->Free(textBuffer);
}

void CKestrinText::Reset() {
    std::memset(&textState, 0, sizeof textState);
    textState.horizontalScaling = 100.0f;
    textState.matrix[0] = 1.0f;
    textState.matrix[3] = 1.0f;
}

int CKestrinText::Next(char** text, int* length, TextStateRecord* out) {
    std::unique_ptr<CPDFArray> operands(new CPDFArray());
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
    case OP_Tj: {
        const CPDFString* string = AsString(operands->GetItem(0));
        if (!string) break;
        // An empty string leaves the caller's pointer and the old copy alone.
        if (string->length <= 0) break;
        const unsigned n = static_cast<unsigned>(string->length);
        if (textBuffer) theMemory->Free(textBuffer);
        textBuffer = nullptr;
        textBuffer = static_cast<char*>(theMemory->Allocate(n + 1));
        // The bytes as the string holds them, NULs included, and one NUL more.
        std::memcpy(textBuffer, string->data, n);
        textBuffer[n] = 0;
        if (text) *text = textBuffer;
        if (length) *length = static_cast<int>(n);
        break;
    }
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
    default: break; // q, Q, ET, TJ, OP_NONE and OP_END change nothing
    }

    if (out) std::memcpy(out, &textState, sizeof textState);
    return code;
}
