// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinXrefScan.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "objects/ByteSource.h"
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

// The file in blocks of kScanBlockSize bytes, read from the offset the scan
// is at. A read that fails ends the bytes.
class CKestrinXrefScan::Blocks : public ByteSource {
public:
    Blocks(CKestrinStream& stream, uint32_t fileSize)
        : data(), begin(0), length(0), kept(0), next(0), size(fileSize), file(stream) {}
    unsigned Next(const unsigned char** out) override {
        if (kept < length) {
            *out = data + kept;
            const unsigned n = length - kept;
            kept = length;
            next = begin + length;
            return n;
        }
        length = kept = 0;
        if (next >= size) return 0;
        const uint32_t left = size - next;
        const unsigned n = left < kScanBlockSize ? left : kScanBlockSize;
        file.Seek(static_cast<int32_t>(next), ORIGIN_BEGIN);
        if (!file.Read(data, n)) {
            next = size;
            return 0;
        }
        begin = next;
        length = kept = n;
        next += n;
        *out = data;
        return n;
    }
    void GiveBack(unsigned returned) override { next -= returned; }
    int32_t Position() override { return static_cast<int32_t>(next); }
    // The next block begins at offset: the rest of the block in hand when
    // it lies there, which is not read again.
    void Seek(uint32_t offset) {
        next = offset;
        kept = offset >= begin && offset - begin < length ? offset - begin : length;
    }
    // The block in hand holds the bytes bytes at offset at.
    bool Has(uint32_t at, unsigned bytes) const {
        return at >= begin && bytes <= length && at - begin <= length - bytes;
    }

    unsigned char data[kScanBlockSize];
    uint32_t begin; // the block in hand: [begin, begin + length)
    unsigned length;
    unsigned kept; // where in it Next begins again after Seek; length: nowhere
    uint32_t next;
    uint32_t size;
    CKestrinStream& file;
};

std::unique_ptr<CPDFObject> ReadScannedObject(CKestrinStream& file, CKestrinMemory& memory, uint32_t offset,
                                              bool framed) {
    file.Seek(static_cast<int32_t>(offset), ORIGIN_BEGIN);
    FileByteSource source(&file);
    CPDFTokenizer tokenizer(memory, &source);
    if (framed) {
        char text[kTokenBufferSize];
        int length = 0;
        for (int i = 0; i < 3; ++i) {
            if (!tokenizer.GetToken(text, sizeof text, &length)) return nullptr;
        }
    }
    return tokenizer.ReadObject();
}

CKestrinXrefScan::CKestrinXrefScan(CKestrinStream& stream, CKestrinMemory& memoryService)
    : table(memoryService), count(0), inStream(false), history(), afterType(false), streamLength(-1), lengthStep(0),
      streamAt(0), blocks(nullptr), inObject(false), objectNumber(0), objectOffset(0), objectIsXref(false),
      objectIsCatalog(false), file(stream), memory(memoryService) {}

CKestrinXrefScan::~CKestrinXrefScan() {}

bool CKestrinXrefScan::Find(unsigned number, uint32_t* offset, uint16_t* generation) const {
    const Found* found = number < count ? table.Find(number) : nullptr;
    if (!found || !found->present) return false;
    *offset = found->offset;
    *generation = found->generation;
    return true;
}

// The tokens of the file as the tokenizer reads them without strings:
// a "(" in binary stream data would swallow everything after it. Stream
// data is no syntax either: a "%" there begins no comment.
void CKestrinXrefScan::Run() {
    const int32_t size = file.Size();
    if (size <= 0) return;
    Blocks source(file, static_cast<uint32_t>(size));
    blocks = &source;
    CPDFTokenizer tokenizer(memory, blocks);
    char text[kTokenBufferSize];
    int length = 0;
    while (tokenizer.GetBareToken(text, sizeof text, &length)) {
        // The offset where the token ends, less its length, is where it
        // begins: tokens without strings are their bytes (one cut at the
        // buffer's size is no number or keyword the scan looks for).
        const uint32_t start = static_cast<uint32_t>(tokenizer.Offset()) - static_cast<uint32_t>(length);
        OnToken(text, static_cast<unsigned>(length), start);
        tokenizer.SetComments(!inStream);
        if (streamAt == 0) continue;
        const uint32_t resume = PastStreamData(static_cast<uint32_t>(size));
        streamAt = 0;
        if (resume == 0) continue;
        // Past the data: the byte that ended "stream", a line end, is
        // dropped with everything else the tokenizer holds.
        blocks->Seek(resume);
        tokenizer.Restart();
    }
    blocks = nullptr;
}

bool CKestrinXrefScan::Bytes(uint32_t at, unsigned length, unsigned char* out) {
    if (blocks && blocks->Has(at, length)) {
        std::memcpy(out, blocks->data + (at - blocks->begin), length);
        return true;
    }
    file.Seek(static_cast<int32_t>(at), ORIGIN_BEGIN);
    return file.Read(out, length) != 0;
}

// The data of a stream with a direct "Length" is passed over when
// "endstream" stands where the length says:
//   << /Length 1234 >>
//   stream
//   ... 1234 bytes ...
//   endstream
// Otherwise (a wrong or missing length) the scan goes on through the data
// (0).
uint32_t CKestrinXrefScan::PastStreamData(uint32_t size) {
    // "stream" is followed by CR LF or LF (a lone CR is taken too).
    unsigned char bytes[64];
    uint32_t data = streamAt;
    const unsigned eol = size - data < 2 ? size - data : 2;
    if (eol == 0 || !Bytes(data, eol, bytes)) return 0;
    if (bytes[0] == '\r' && eol == 2 && bytes[1] == '\n') {
        data += 2;
    } else if (bytes[0] == '\n' || bytes[0] == '\r') {
        data += 1;
    } else {
        return 0;
    }
    const uint64_t end = static_cast<uint64_t>(data) + streamLength;
    if (end >= size) return 0;
    const unsigned n = size - end < sizeof bytes ? static_cast<unsigned>(size - end)
                                                 : static_cast<unsigned>(sizeof bytes);
    if (!Bytes(static_cast<uint32_t>(end), n, bytes)) return 0;
    unsigned at = 0;
    while (at < n && g_charClass[bytes[at]] == CHAR_WHITESPACE) ++at;
    const char* keyword = g_pdfKeys[KEY_endstream];
    const unsigned keywordLength = static_cast<unsigned>(std::strlen(keyword));
    if (n - at < keywordLength || std::memcmp(bytes + at, keyword, keywordLength) != 0) return 0;
    return static_cast<uint32_t>(end);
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
