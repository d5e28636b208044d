// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFString.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Numbers.h"

namespace Kestrin {

namespace {

constexpr unsigned kInitialCapacity = 260;

} // namespace

CPDFString::CPDFString(CKestrinMemory& memoryService, unsigned int initialCapacity)
    : CPDFObjectImpl<unsigned char*>(PDF_STRING), memory(memoryService), data(value), length(0),
      capacity(initialCapacity) {
    CPDFString::InitValue();
    data = static_cast<unsigned char*>(memory.Allocate(capacity));
    data[0] = 0;
}

CPDFString::CPDFString(CKestrinMemory& memoryService, const char* token, int tokenLength)
    : CPDFString(memoryService, kInitialCapacity) {
    if (token && tokenLength > 0) {
        const char* end = token + tokenLength;
        if (token[0] == '<') {
            DecodeHex(token + 1, end);
        } else {
            DecodeLiteral(token + 1, end);
        }
    }
    data[length] = 0;
}

CPDFString::CPDFString(const CPDFString& other)
    : CPDFObjectImpl<unsigned char*>(PDF_STRING), memory(other.memory), data(value), length(other.length),
      capacity(other.capacity) {
    CPDFString::InitValue();
    data = static_cast<unsigned char*>(memory.Allocate(capacity));
    if (length > 0) std::memcpy(data, other.data, static_cast<size_t>(length));
    data[length] = 0;
}

CPDFString::~CPDFString() { CPDFString::ReleaseValue(); }

CPDFObject* CPDFString::Clone() const { return new CPDFString(*this); }

void CPDFString::InitValue() { value = nullptr; }

void CPDFString::ReleaseValue() {
    if (value) memory.Free(value);
    value = nullptr;
}

// Keeps room for the terminating NUL: grows by doubling before a byte would
// take the last slot.
void CPDFString::Append(unsigned char byte) {
    if (static_cast<unsigned>(length) >= capacity - 1 || !data) {
        if (!BlockFits(uint64_t{capacity} * 2, 1)) ThrowMemory();
        capacity *= 2;
        data = static_cast<unsigned char*>(data ? memory.Reallocate(data, capacity) : memory.Allocate(capacity));
    }
    data[length++] = byte;
}

// <48656C6C6F> holds "Hello"; an odd last digit takes 0 as its low half.
void CPDFString::DecodeHex(const char* body, const char* end) {
    int high = -1;
    for (const char* p = body; p < end; ++p) {
        const int digit = HexDigitValue(static_cast<unsigned char>(*p));
        if (digit < 0) break; // ">" or any other byte ends the string
        if (high < 0) {
            high = digit;
        } else {
            Append(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) Append(static_cast<unsigned char>(high * 16));
}

// (a\nb) holds a, LF, b; (\101) holds "A". Parentheses are not counted:
// the first unescaped ")" ends the string.
void CPDFString::DecodeLiteral(const char* body, const char* end) {
    const char* p = body;
    while (p < end) {
        // A run of plain bytes is stored at once where it fits before the
        // last slot, as Append would store it byte by byte.
        const char* run = p;
        while (p < end && *p != ')' && *p != '\\') ++p;
        const size_t n = static_cast<size_t>(p - run);
        if (data && static_cast<uint64_t>(length) + n <= capacity - 1) {
            std::memcpy(data + length, run, n);
            length += static_cast<int>(n);
        } else {
            for (const char* q = run; q < p; ++q) Append(static_cast<unsigned char>(*q));
        }
        if (p >= end) return;
        const unsigned char byte = static_cast<unsigned char>(*p++);
        if (byte == ')') return;
        if (p >= end) return; // a backslash as the last byte ends decoding
        const unsigned char escape = static_cast<unsigned char>(*p++);
        switch (escape) {
        case 'n': Append(0x0A); break;
        case 'r': Append(0x0D); break;
        case 't': Append(0x09); break;
        case 'b': Append(0x08); break;
        case 'f': Append(0x0C); break;
        default:
            if (escape >= '0' && escape <= '9') {
                // One to three digits read in base 8 (8 and 9 included).
                unsigned code = escape - '0';
                for (int digits = 1; digits < 3 && p < end && *p >= '0' && *p <= '9'; ++digits) {
                    code = code * 8 + static_cast<unsigned>(*p++ - '0');
                }
                Append(static_cast<unsigned char>(code & 0xFF));
            } else {
                Append(escape); // "(", ")", "\\", a line end and any other byte
            }
        }
    }
}

} // namespace Kestrin
