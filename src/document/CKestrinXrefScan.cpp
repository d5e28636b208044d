// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinXrefScan.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "objects/CPDFTokenizer.h"
#include "objects/Keys.h"

namespace Kestrin {

namespace {

// Bytes read from the file at a time.
constexpr unsigned kScanBlockSize = 16384;

bool Is(const char* text, unsigned length, const char* keyword) {
    return length == std::strlen(keyword) && std::memcmp(text, keyword, length) == 0;
}

} // namespace

std::unique_ptr<CPDFObject> ReadScannedObject(uint32_t offset, bool framed) {
    theStream->Seek(static_cast<int32_t>(offset), ORIGIN_BEGIN);
    FileByteSource file(theStream);
    CPDFTokenizer tokenizer(&file);
    if (framed) {
        char text[kTokenBufferSize];
        int length = 0;
        for (int i = 0; i < 3; ++i) {
            if (!tokenizer.GetToken(text, sizeof text, &length)) return nullptr;
        }
    }
    return tokenizer.ReadObject();
}

CKestrinXrefScan::CKestrinXrefScan()
    : table(), count(0), token(), tokenLength(0), tokenStart(0), inComment(false), inStream(false), history(),
      afterType(false), streamLength(-1), lengthStep(0), streamAt(0), blockData(nullptr), blockBegin(0), blockLength(0),
      inObject(false), objectNumber(0), objectOffset(0), objectIsXref(false), objectIsCatalog(false) {}

CKestrinXrefScan::~CKestrinXrefScan() {}

bool CKestrinXrefScan::Find(unsigned number, uint32_t* offset, uint16_t* generation) const {
    const Found* found = number < count ? table.Find(number) : nullptr;
    if (!found || !found->present) return false;
    *offset = found->offset;
    *generation = found->generation;
    return true;
}

void CKestrinXrefScan::Run() {
    const int32_t size = theStream->Size();
    if (size <= 0) return;
    unsigned char block[kScanBlockSize];
    for (uint32_t begin = 0; begin < static_cast<uint32_t>(size);) {
        const uint32_t left = static_cast<uint32_t>(size) - begin;
        const unsigned n = left < kScanBlockSize ? left : kScanBlockSize;
        theStream->Seek(static_cast<int32_t>(begin), ORIGIN_BEGIN);
        // A read that fails leaves what was found so far.
        if (!theStream->Read(block, n)) break;
        blockData = block;
        blockBegin = begin;
        blockLength = n;
        // Where the next block starts: after this one, or past stream data
        // beyond it.
        uint32_t next = begin + n;
        for (unsigned i = 0; i < n; ++i) {
            Feed(block[i], begin + i);
            if (streamAt == 0) continue;
            const uint32_t resume = PastStreamData(begin + i + 1, static_cast<uint32_t>(size));
            streamAt = 0;
            if (resume - begin >= n) {
                next = resume;
                break;
            }
            i = resume - begin - 1;
        }
        begin = next;
    }
    blockData = nullptr;
    EndToken();
}

bool CKestrinXrefScan::Bytes(uint32_t at, unsigned length, unsigned char* out) {
    if (blockData && at >= blockBegin && length <= blockLength && at - blockBegin <= blockLength - length) {
        std::memcpy(out, blockData + (at - blockBegin), length);
        return true;
    }
    theStream->Seek(static_cast<int32_t>(at), ORIGIN_BEGIN);
    return theStream->Read(out, length) != 0;
}

// The data of a stream with a direct "Length" is passed over when
// "endstream" stands where the length says:
//   << /Length 1234 >>
//   stream
//   ... 1234 bytes ...
//   endstream
// Otherwise (a wrong or missing length) the scan goes on through the data.
uint32_t CKestrinXrefScan::PastStreamData(uint32_t next, uint32_t size) {
    // "stream" is followed by CR LF or LF (a lone CR is taken too).
    unsigned char bytes[64];
    uint32_t data = streamAt;
    const unsigned eol = size - data < 2 ? size - data : 2;
    if (eol == 0 || !Bytes(data, eol, bytes)) return next;
    if (bytes[0] == '\r' && eol == 2 && bytes[1] == '\n') {
        data += 2;
    } else if (bytes[0] == '\n' || bytes[0] == '\r') {
        data += 1;
    } else {
        return next;
    }
    const uint64_t end = static_cast<uint64_t>(data) + streamLength;
    if (end >= size) return next;
    const unsigned n = size - end < sizeof bytes ? static_cast<unsigned>(size - end)
                                                 : static_cast<unsigned>(sizeof bytes);
    if (!Bytes(static_cast<uint32_t>(end), n, bytes)) return next;
    unsigned at = 0;
    while (at < n && g_charClass[bytes[at]] == CHAR_WHITESPACE) ++at;
    const char* keyword = g_pdfKeys[KEY_endstream];
    const unsigned keywordLength = static_cast<unsigned>(std::strlen(keyword));
    if (n - at < keywordLength || std::memcmp(bytes + at, keyword, keywordLength) != 0) return next;
    return static_cast<uint32_t>(end);
}

// Tokens as the tokenizer sees them, without their values: runs of regular
// bytes, names ("/Type"), single delimiters, and "%" comments to the line
// end. Strings are not followed: a "(" in binary stream data would swallow
// everything after it.
void CKestrinXrefScan::Feed(unsigned char byte, uint32_t position) {
    if (inComment) {
        if (byte == '\n' || byte == '\r') inComment = false;
        return;
    }
    const unsigned char kind = g_charClass[byte];
    if (kind == CHAR_REGULAR) {
        if (tokenLength == 0) tokenStart = position;
        if (tokenLength < sizeof token) token[tokenLength] = static_cast<char>(byte);
        if (tokenLength <= sizeof token) ++tokenLength;
        return;
    }
    EndToken();
    if (kind == CHAR_WHITESPACE) return;
    // Stream data is not PDF syntax: a "%" there starts no comment.
    if (byte == '%' && !inStream) {
        inComment = true;
        return;
    }
    if (byte == '/') {
        token[0] = '/';
        tokenLength = 1;
        tokenStart = position;
        return;
    }
    const char delimiter = static_cast<char>(byte);
    OnToken(&delimiter, 1, position);
}

void CKestrinXrefScan::EndToken() {
    if (tokenLength == 0) return;
    const unsigned length = tokenLength;
    tokenLength = 0;
    OnToken(token, length, tokenStart);
}

void CKestrinXrefScan::OnToken(const char* text, unsigned length, uint32_t start) {
    Token current = {false, 0, start};
    if (length <= 10) {
        uint64_t value = 0;
        unsigned i = 0;
        for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (i == length && value <= UINT32_MAX) {
            current.integer = true;
            current.value = static_cast<uint32_t>(value);
        }
    }

    // "12 0 obj" begins an object, also inside stream data: a stream without
    // "endstream" (a file cut short, a missing "Length") must not hide the
    // objects after it, and writers put the next object right after such
    // data, on its line. In compressed data the three tokens with white
    // space around them hardly ever occur by chance.
    if (Is(text, length, g_pdfKeys[KEY_obj]) && history[0].integer && history[1].integer) {
        Define(history[0].value, history[1].value, history[0].start);
    } else if (inStream) {
        if (Is(text, length, g_pdfKeys[KEY_endstream])) inStream = false;
    } else if (Is(text, length, g_pdfKeys[KEY_stream])) {
        if (inObject && objectIsXref) xrefStreams.Add(objectOffset);
        if (inObject && streamLength >= 0) streamAt = start + length; // Run passes over the data
        inObject = false;
        inStream = true;
    } else if (Is(text, length, g_pdfKeys[KEY_endobj])) {
        inObject = false;
    } else if (Is(text, length, g_pdfKeys[KEY_trailer])) {
        trailers.Add(start + length);
        inObject = false;
    } else if (afterType && inObject) {
        if (Is(text, length, "/XRef")) objectIsXref = true;
        if (Is(text, length, "/Catalog") && !objectIsCatalog) {
            objectIsCatalog = true;
            catalogs.Add(objectNumber);
        }
    }
    afterType = !inStream && Is(text, length, "/Type");
    // "/Length 1234" of the object's dictionary; "/Length 12 0 R" is no
    // length the scan can use.
    if (!inStream) {
        if (lengthStep == 1) {
            streamLength = current.integer ? current.value : -1;
            lengthStep = current.integer ? 2 : 0;
        } else if (lengthStep == 2) {
            lengthStep = current.integer ? 3 : 0;
        } else if (lengthStep == 3) {
            if (Is(text, length, "R")) streamLength = -1;
            lengthStep = 0;
        }
        if (inObject && Is(text, length, "/Length")) {
            lengthStep = 1;
            streamLength = -1;
        }
    }
    history[0] = history[1];
    history[1] = current;
}

void CKestrinXrefScan::Define(uint32_t number, uint32_t generation, uint32_t offset) {
    // Object 0 is the head of the free list and never an object; numbers and
    // generations past the limits are not object headers.
    // Numbers keep the bound a read table's "Size" keeps.
    if (number == 0 || number >= kMaxXrefSize || generation > 0xFFFF) return;
    Found* found = table.At(number);
    found->offset = offset;
    found->generation = static_cast<uint16_t>(generation);
    found->present = 1;
    if (number >= count) count = number + 1;
    inStream = false;
    inObject = true;
    objectNumber = number;
    objectOffset = offset;
    objectIsXref = false;
    objectIsCatalog = false;
    streamLength = -1;
    lengthStep = 0;
}

} // namespace Kestrin
