// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFName.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Limits.h"

namespace Kestrin {

namespace {

// A byte of a name token that stands for itself: printable, and no "#"
// (which begins an escape).
inline bool StandsAsIs(unsigned char c) { return c >= 0x21 && c <= 0x7E && c != '#'; }

} // namespace

CPDFText::CPDFText(CKestrinMemory& memoryService, int objectType)
    : CPDFObjectImpl<char*>(objectType), memory(memoryService) {
    CPDFText::InitValue();
}

CPDFText::~CPDFText() { CPDFText::ReleaseValue(); }

void CPDFText::InitValue() {
    value = own;
    own[0] = 0;
}

void CPDFText::ReleaseValue() {
    if (value != own) memory.Free(value);
    InitValue();
}

void CPDFText::Store(const char* text, size_t length) {
    // Allocated first: when that throws, the text held stays.
    char* block = length < kOwnTextSize ? nullptr
                                        : static_cast<char*>(memory.Allocate(static_cast<unsigned>(length) + 1));
    if (value != own) memory.Free(value);
    value = block ? block : own;
    std::memcpy(value, text, length);
    value[length] = 0;
}

void CPDFText::StoreShort(const char* text, size_t length) {
    if (value != own) memory.Free(value);
    value = own;
    std::memcpy(own, text, length + 1);
}

void CPDFText::Copy(const char* text) { Store(text, strnlen(text, kTokenBufferSize - 1)); }

CPDFName::CPDFName(CKestrinMemory& memoryService, const char* text) : CPDFText(memoryService, PDF_NAME) {
    SetText(text);
}

CPDFName::CPDFName(CKestrinMemory& memoryService, const char* token, int length) : CPDFText(memoryService, PDF_NAME) {
    // Most name tokens are a few printable bytes without "#" (a token holds
    // no NUL): the text is the token after its slash, as SetText stores it.
    const size_t plain = static_cast<size_t>(length) - 1;
    if (length >= 1 && plain < kOwnTextSize) {
        size_t i = 0;
        while (i < plain && StandsAsIs(static_cast<unsigned char>(token[1 + i]))) ++i;
        if (i == plain) {
            StoreShort(token + 1, plain);
            return;
        }
    }
    SetText(token);
}

CPDFName::CPDFName(const CPDFName& other) : CPDFText(other.memory, PDF_NAME) { Copy(other.value); }

CPDFObject* CPDFName::Clone() const { return new CPDFName(*this); }

// "/A#20B" holds the three bytes A, space, B.
void CPDFName::SetText(const char* text) {
    if (!text) return;
    if (text[0] != '/') {
        Copy(text);
        return;
    }
    // Most names are a few printable bytes without "#": stored as they
    // stand, with no decoding.
    const char* plain = text + 1;
    size_t length = 0;
    while (length < kOwnTextSize && StandsAsIs(static_cast<unsigned char>(plain[length]))) ++length;
    if (plain[length] == 0 && length < kOwnTextSize) {
        Store(plain, length);
        return;
    }
    // Decoded apart: the text is stored up to its first NUL, as every reader
    // of it stops there.
    char decoded[kTokenBufferSize];
    DecodeToken(text, decoded);
    Store(decoded, std::strlen(decoded));
}

void CPDFName::DecodeToken(const char* token, char* text) {
    unsigned stored = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(token) + 1;
    // Most names are printable bytes without "#": copied as they stand,
    // short of the bound, and the loop below takes the rest.
    while (stored < kTokenBufferSize - 1 && StandsAsIs(p[stored])) {
        text[stored] = static_cast<char>(p[stored]);
        ++stored;
    }
    p += stored;
    // The token's end after the run: the NUL is the name's last byte.
    if (*p == 0 && stored < kTokenBufferSize - 1) {
        text[stored] = 0;
        return;
    }
    for (;;) {
        unsigned char byte = *p;
        bool escaped = false;
        if (byte == '#' && HexDigitValue(p[1]) >= 0 && HexDigitValue(p[2]) >= 0) {
            byte = static_cast<unsigned char>(HexDigitValue(p[1]) * 16 + HexDigitValue(p[2]));
            escaped = true;
            p += 3;
        } else {
            // A "#" without two hexadecimal digits is kept as it stands, and
            // the bytes after it are read normally.
            p += 1;
        }
        text[stored++] = static_cast<char>(byte);
        if (stored >= kTokenBufferSize) ThrowMemory();
        // An unescaped byte outside 0x21..0x7E (the NUL included) ends the
        // name and stays as its last byte.
        if (!escaped && (byte < 0x21 || byte > 0x7E)) break;
    }
    // The terminating NUL is the last byte stored, or comes after a byte
    // such as 0xE9 that ended the name.
    if (text[stored - 1] != 0) {
        if (stored >= kTokenBufferSize) ThrowMemory();
        text[stored] = 0;
    }
}

CPDFOperator::CPDFOperator(CKestrinMemory& memoryService, const char* text) : CPDFText(memoryService, PDF_OPERATOR) {
    if (text) Copy(text);
}

CPDFOperator::CPDFOperator(const CPDFOperator& other) : CPDFText(other.memory, PDF_OPERATOR) { Copy(other.value); }

CPDFObject* CPDFOperator::Clone() const { return new CPDFOperator(*this); }

} // namespace Kestrin
