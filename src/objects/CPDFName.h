// SPDX-License-Identifier: Apache-2.0
// Names and operators: a text of up to kOwnTextSize - 1 bytes (nearly every
// name and operator) is kept in the object itself, a longer one in a block
// of its size from the memory service. Making and copying throw
// PDFMemoryException (as does SetText for a name that does not fit in
// kTokenBufferSize bytes); IsEqual throws nothing.
#ifndef KESTRIN_OBJECTS_CPDFNAME_H
#define KESTRIN_OBJECTS_CPDFNAME_H

#include <cstddef>
#include <cstring>

#include "objects/CPDFObject.h"

namespace Kestrin {

// The bytes of text an object holds itself, its NUL included.
constexpr size_t kOwnTextSize = 24;

// The text of a name or an operator. value is the text, NUL-terminated: own
// when it fits there, else a block from the memory service.
class CPDFText : public CPDFObjectImpl<char*> {
public:
    ~CPDFText() override;
    void InitValue() override;
    void ReleaseValue() override;

    // Where a longer text's block comes from (borrowed).
    CKestrinMemory& memory;

protected:
    CPDFText(CKestrinMemory& memoryService, int objectType);
    CPDFText(const CPDFText&) = delete;
    // Replaces the text by the first length bytes of text (which may not
    // lie in the text held now). Throws PDFMemoryException.
    void Store(const char* text, size_t length);
    // Store of a text that code supplies, cut at kTokenBufferSize - 1
    // bytes rather than read past its bound.
    void Copy(const char* text);

    // Store of a text shorter than kOwnTextSize whose NUL follows its
    // length bytes: copied with the NUL, and nothing can fail.
    void StoreShort(const char* text, size_t length);

private:
    char own[kOwnTextSize];
};

class CPDFName : public CPDFText {
public:
    CPDFName(CKestrinMemory& memoryService, const char* text);
    // From a name token "/Type" of length bytes, as the tokenizer read it:
    // what SetText stores from it.
    CPDFName(CKestrinMemory& memoryService, const char* token, int length);
    CPDFName(const CPDFName& other);
    CPDFObject* Clone() const override;

    // A text beginning with "/" is a name token: the slash is dropped and
    // "#xx" escapes are decoded. Any other text is copied as it stands.
    void SetText(const char* text);
    // The text of the name token "/..." into text (kTokenBufferSize bytes),
    // as SetText stores it; throws PDFMemoryException as SetText does.
    static void DecodeToken(const char* token, char* text);
    // 1 when the text has the same length and bytes, else 0.
    int IsEqual(const char* text) const {
        // Most keys a look-up passes differ in their first byte.
        if (!text || value[0] != text[0]) return 0;
        return std::strcmp(value, text) == 0 ? 1 : 0;
    }
};

// A bare keyword, kept exactly as read.
class CPDFOperator : public CPDFText {
public:
    CPDFOperator(CKestrinMemory& memoryService, const char* text);
    CPDFOperator(const CPDFOperator& other);
    CPDFObject* Clone() const override;
};

} // namespace Kestrin

#endif
