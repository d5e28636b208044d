// SPDX-License-Identifier: Apache-2.0
// Strings: arbitrary bytes decoded from a literal or hexadecimal token.
// Making and copying allocate and throw PDFMemoryException.
#ifndef KESTRIN_OBJECTS_CPDFSTRING_H
#define KESTRIN_OBJECTS_CPDFSTRING_H

#include "objects/CPDFObject.h"

namespace Kestrin {

class CPDFString : public CPDFObjectImpl<unsigned char*> {
public:
    // token: "(...)" or "<...>" as the tokenizer gives it.
    CPDFString(CKestrinMemory& memoryService, const char* token, int tokenLength);
    CPDFString(const CPDFString& other);
    ~CPDFString() override;
    CPDFObject* Clone() const override;
    void InitValue() override;
    void ReleaseValue() override;

    CKestrinMemory& memory;
    unsigned char*& data; // the bytes and one NUL that is not counted
    int length;
    unsigned int capacity;

private:
    // An empty string with room for capacity bytes: the token constructor
    // delegates to it, so the destructor releases the bytes when decoding
    // throws.
    CPDFString(CKestrinMemory& memoryService, unsigned int initialCapacity);
    void DecodeHex(const char* body, const char* end);
    void DecodeLiteral(const char* body, const char* end);
    void Append(unsigned char byte);
};

} // namespace Kestrin

#endif
