// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFName.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Limits.h"

namespace Kestrin {

namespace {

// Copies at most 259 bytes and a NUL: texts that code supplies are never
// longer, and a longer one is cut rather than overrunning the buffer.
void CopyText(char* buffer, const char* text) {
    const size_t length = strnlen(text, kTokenBufferSize - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}

char* NewTextBuffer(CKestrinMemory& memory) {
    char* buffer = static_cast<char*>(memory.Allocate(kTokenBufferSize));
    buffer[0] = 0;
    return buffer;
}

} // namespace

CPDFName::CPDFName(CKestrinMemory& memoryService, Blank) : CPDFObjectImpl<char*>(PDF_NAME), memory(memoryService) {
    CPDFName::InitValue();
}

CPDFName::CPDFName(CKestrinMemory& memoryService, const char* text) : CPDFName(memoryService, Blank()) {
    SetText(text);
}

CPDFName::CPDFName(const CPDFName& other) : CPDFName(other.memory, Blank()) { CopyText(value, other.value); }

CPDFName::~CPDFName() { CPDFName::ReleaseValue(); }

CPDFObject* CPDFName::Clone() const { return new CPDFName(*this); }

void CPDFName::InitValue() { value = NewTextBuffer(memory); }

void CPDFName::ReleaseValue() {
    if (value) memory.Free(value);
    value = nullptr;
}

// "/A#20B" holds the three bytes A, space, B.
void CPDFName::SetText(const char* text) {
    if (!text) return;
    if (text[0] != '/') {
        CopyText(value, text);
        return;
    }
    DecodeToken(text, value);
}

void CPDFName::DecodeToken(const char* token, char* text) {
    unsigned stored = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(token) + 1;
    // Most names are printable bytes without "#": copied as they stand,
    // short of the bound, and the loop below takes the rest.
    while (stored < kTokenBufferSize - 1 && p[stored] >= 0x21 && p[stored] <= 0x7E && p[stored] != '#') {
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

CPDFOperator::CPDFOperator(CKestrinMemory& memoryService, const char* text)
    : CPDFObjectImpl<char*>(PDF_OPERATOR), memory(memoryService) {
    CPDFOperator::InitValue();
    if (text) CopyText(value, text);
}

CPDFOperator::CPDFOperator(const CPDFOperator& other) : CPDFObjectImpl<char*>(PDF_OPERATOR), memory(other.memory) {
    CPDFOperator::InitValue();
    CopyText(value, other.value);
}

CPDFOperator::~CPDFOperator() { CPDFOperator::ReleaseValue(); }

CPDFObject* CPDFOperator::Clone() const { return new CPDFOperator(*this); }

void CPDFOperator::InitValue() { value = NewTextBuffer(memory); }

void CPDFOperator::ReleaseValue() {
    if (value) memory.Free(value);
    value = nullptr;
}

} // namespace Kestrin
