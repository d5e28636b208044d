// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinObjectStreams.h"

#include <cstdlib>
#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CharClasses.h"
#include "core/Errors.h"
#include "core/MemoryOwner.h"
#include "core/Numbers.h"
#include "document/CKestrinXref.h"
#include "document/FetchObject.h"
#include "document/StreamData.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFTokenizer.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// Names of the object stream dictionary.
constexpr const char kN[] = "N";
constexpr const char kFirst[] = "First";
constexpr const char kExtends[] = "Extends";

// A direct integer that is not negative, as its exact value.
bool Count(const CPDFObject* object, int64_t* value) { return ExactNumber(object, value) && *value >= 0; }

// Clears the decoding mark on every path out of a decoding.
struct DecodingMark {
    explicit DecodingMark(bool* flag) : mark(flag) { *mark = true; }
    ~DecodingMark() { *mark = false; }
    bool* mark;
};

} // namespace

CKestrinObjectStreams::CKestrinObjectStreams(CKestrinXrefImpl& reader, const DocumentFile& source)
    : xref(reader), file(source), memory(*source.memory), slots(), clock(0), decoding(false) {}

CKestrinObjectStreams::~CKestrinObjectStreams() { Clear(); }

void CKestrinObjectStreams::Clear() {
    for (Decoded& slot : slots) Evict(&slot);
}

void CKestrinObjectStreams::Evict(Decoded* slot) {
    MemoryServiceFree free(memory);
    free(slot->data);
    free(slot->pairs);
    *slot = Decoded();
}

std::unique_ptr<CPDFObject> CKestrinObjectStreams::Read(unsigned number, unsigned stream, unsigned index,
                                                        const char* type) {
    if (decoding) return nullptr;
    const Pair* found = nullptr;
    const Decoded* decoded = Get(stream);
    // Look in the stream the entry names, then along "Extends"; a chain that
    // comes back to a stream ends at the bound.
    for (int hops = 0; decoded; ++hops) {
        found = Find(*decoded, number, index);
        if (found || decoded->extends == 0 || hops >= kMaxObjectStreamExtends) break;
        decoded = Get(decoded->extends);
    }
    if (!found) return nullptr;

    // The object itself, read from the decoded data as from the file. It is
    // not decrypted: the object stream's data was, as a whole.
    const unsigned char* bytes = decoded->data + found->offset;
    const unsigned count = decoded->length - found->offset;
    if (type) {
        MemoryByteSource source(bytes, count);
        CPDFTokenizer tokenizer(memory, &source);
        if (tokenizer.IsOtherDictionary(type)) return nullptr;
    }
    MemoryByteSource source(bytes, count);
    std::unique_ptr<CPDFObject> object;
    {
        CPDFTokenizer tokenizer(memory, &source);
        object = tokenizer.ReadObject();
    }
    // An object stream holds no streams: a stream here is no object.
    if (AsStream(object.get())) return nullptr;
    return object;
}

// The pair of the object: the one at index when it carries the number, else
// the one that carries it.
const CKestrinObjectStreams::Pair* CKestrinObjectStreams::Find(const Decoded& decoded, unsigned number,
                                                               unsigned index) {
    if (index < decoded.count && decoded.pairs[index].number == number) return &decoded.pairs[index];
    const Pair* sorted = decoded.pairs + decoded.count;
    unsigned low = 0;
    unsigned high = decoded.count;
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (sorted[middle].number < number) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < decoded.count && sorted[low].number == number ? &sorted[low] : nullptr;
}

// The decoded stream from the cache, or decoded into the slot used least
// recently. Kept streams beyond the byte bound are given back, the one just
// decoded excepted.
CKestrinObjectStreams::Decoded* CKestrinObjectStreams::Get(unsigned stream) {
    Decoded* oldest = &slots[0];
    for (Decoded& slot : slots) {
        if (slot.number == stream && slot.data) {
            slot.lastUse = ++clock;
            return &slot;
        }
        if (slot.lastUse < oldest->lastUse) oldest = &slot;
    }
    Evict(oldest);
    Decode(stream, oldest);
    oldest->lastUse = ++clock;
    for (;;) {
        uint64_t total = 0;
        Decoded* victim = nullptr;
        for (Decoded& slot : slots) {
            total += slot.length;
            if (&slot != oldest && slot.data && (!victim || slot.lastUse < victim->lastUse)) victim = &slot;
        }
        if (total <= kMaxObjectStreamCacheSize || !victim) break;
        Evict(victim);
    }
    return oldest;
}

// The header as writers lay it out, runs of digits between single bytes of
// white space, read straight from its bytes into count pairs: what the
// tokenizer would read from it. Anything else (a comment, a sign, a point,
// a run of more than 18 digits, a value out of bounds, too few numbers)
// gives false, for the tokenizer to read the header and judge it.
bool CKestrinObjectStreams::ReadPlainHeader(const unsigned char* header, unsigned first, unsigned length, Pair* pairs,
                                            unsigned count) {
    const unsigned char* p = header;
    const unsigned char* end = header + first;
    for (unsigned i = 0; i < 2 * count; ++i) {
        while (p != end && IsWhiteSpace(*p)) ++p;
        uint64_t value = 0;
        if (!ReadDigitRun(p, end, 18, &value) || (p != end && !IsWhiteSpace(*p))) return false;
        if (i % 2 == 0) {
            if (value > UINT32_MAX) return false;
            pairs[i / 2].number = static_cast<uint32_t>(value);
        } else {
            if (value > length - first) return false;
            pairs[i / 2].offset = static_cast<uint32_t>(first + value);
        }
    }
    return true;
}

void CKestrinObjectStreams::Decode(unsigned stream, Decoded* slot) {
    // The object stream itself must lie in the file: an object stream in an
    // object stream is not one.
    const XrefEntry* entry = xref.GetEntry(stream);
    if (!entry || entry->kind != XREF_IN_FILE) ThrowInvalidPDF();
    std::unique_ptr<CPDFObject> object(
        FetchObject(file, ObjectRef(stream, static_cast<unsigned short>(entry->second)), 1, 0));
    CPDFStream* objects = AsStream(object.get());
    if (!objects) ThrowInvalidPDF();
    if (!HasType(objects, g_pdfKeys[KEY_ObjStm])) ThrowInvalidPDF();
    int64_t count = 0;
    int64_t first = 0;
    if (!Count(objects->Find(kN), &count) || !Count(objects->Find(kFirst), &first)) {
        ThrowInvalidPDF();
    }
    unsigned extends = 0;
    if (const CPDFIndirect* extended = AsReference(objects->Find(kExtends))) {
        extends = extended->GetValue().first;
    }
    unsigned char* raw = nullptr;
    unsigned length = 0;
    {
        DecodingMark mark(&decoding);
        DecodeStreamData(file, objects, &raw, &length);
    }
    MemoryOwner<unsigned char> data = OwnBlock(memory, raw);
    // "First" lies within the data, and the header before it holds "N"
    // pairs of numbers: each pair takes four bytes at least ("5 0 "), so
    // "N" is bounded before anything of its size is made. Each object has
    // an entry of its own, so "N" cannot exceed the objects the table lists.
    if (first > static_cast<int64_t>(length) || count > (first + 1) / 4) ThrowInvalidPDF();
    if (count == 0 || count > static_cast<int64_t>(xref.GetCount())) ThrowInvalidPDF();
    if (!BlockFits(static_cast<uint64_t>(count) * 2, sizeof(Pair))) ThrowInvalidPDF();
    const unsigned pairBytes = static_cast<unsigned>(count) * 2 * sizeof(Pair);
    MemoryOwner<Pair> pairs = OwnBlock(memory, static_cast<Pair*>(memory.Allocate(pairBytes)));

    // "5 0 6 11": object number and offset from First, N times.
    if (!ReadPlainHeader(data.get(), static_cast<unsigned>(first), length, pairs.get(), static_cast<unsigned>(count))) {
        MemoryByteSource header(data.get(), static_cast<unsigned>(first));
        CPDFTokenizer tokenizer(memory, &header);
        char token[kTokenBufferSize];
        int tokenLength = 0;
        for (int64_t i = 0; i < count; ++i) {
            int64_t values[2];
            for (int64_t& value : values) {
                if (!tokenizer.GetToken(token, sizeof token, &tokenLength) || !CPDFTokenizer::IsNumber(token) ||
                    std::strchr(token, '.') || token[0] == '-' || token[0] == '+') {
                    ThrowInvalidPDF();
                }
                value = ParseInteger(token);
            }
            if (values[0] > UINT32_MAX || values[1] > static_cast<int64_t>(length) - first) ThrowInvalidPDF();
            pairs.get()[i] = Pair{static_cast<uint32_t>(values[0]), static_cast<uint32_t>(first + values[1])};
        }
    }
    // Writers list the objects by number: then the sorted copy needs no sort.
    Pair* sorted = pairs.get() + count;
    std::memcpy(sorted, pairs.get(), static_cast<size_t>(count) * sizeof(Pair));
    bool inOrder = true;
    for (int64_t i = 1; i < count && inOrder; ++i) inOrder = sorted[i - 1].number <= sorted[i].number;
    if (!inOrder) {
        std::qsort(sorted, static_cast<size_t>(count), sizeof(Pair), [](const void* a, const void* b) {
            const uint32_t x = static_cast<const Pair*>(a)->number;
            const uint32_t y = static_cast<const Pair*>(b)->number;
            return x < y ? -1 : x > y ? 1 : 0;
        });
    }

    slot->number = stream;
    slot->length = length;
    slot->count = static_cast<unsigned>(count);
    slot->extends = extends == stream ? 0 : extends;
    slot->data = data.release();
    slot->pairs = pairs.release();
}
