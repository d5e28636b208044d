// SPDX-License-Identifier: Apache-2.0
// Names and operators: texts in a fixed 260-byte buffer from the memory
// service. Making and copying throw PDFMemoryException (as does SetText for
// a name that does not fit); IsEqual throws nothing.
#ifndef KESTRIN_OBJECTS_CPDFNAME_H
#define KESTRIN_OBJECTS_CPDFNAME_H

#include <cstring>

#include "objects/CPDFObject.h"

namespace Kestrin {

class CPDFName : public CPDFObjectImpl<char*> {
public:
    CPDFName(CKestrinMemory& memoryService, const char* text);
    CPDFName(const CPDFName& other);
    ~CPDFName() override;
    CPDFObject* Clone() const override;
    void InitValue() override;
    void ReleaseValue() override;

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

    CKestrinMemory& memory;

private:
    // The empty text: the constructors that fill it delegate to it, so the
    // destructor releases the buffer when filling throws.
    struct Blank {};
    CPDFName(CKestrinMemory& memoryService, Blank);
};

// A bare keyword, kept exactly as read.
class CPDFOperator : public CPDFObjectImpl<char*> {
public:
    CPDFOperator(CKestrinMemory& memoryService, const char* text);
    CPDFOperator(const CPDFOperator& other);
    ~CPDFOperator() override;
    CPDFObject* Clone() const override;
    void InitValue() override;
    void ReleaseValue() override;

    CKestrinMemory& memory;
};

} // namespace Kestrin

#endif
