// SPDX-License-Identifier: Apache-2.0
// The repair scan: one pass over the whole file that finds where objects
// begin when the file's own cross-reference information cannot be trusted.
// It notes every "12 0 obj" that begins a token (the last one of a number
// wins, as writers append), every "trailer" keyword, every cross-reference
// stream ("<< /Type /XRef ... >> stream") and every object with
// "/Type /Catalog", each by its byte offset.
//
// Run may throw PDFMemoryException (the memory service); nothing else throws.
#ifndef KESTRIN_DOCUMENT_CKESTRINXREFSCAN_H
#define KESTRIN_DOCUMENT_CKESTRINXREFSCAN_H

#include <cstdint>
#include <memory>

#include "core/CKestrinStream.h"
#include "core/Limits.h"
#include "core/SparseTable.h"
#include "objects/CPDFObject.h"

namespace Kestrin {

// The newest few values of a long sequence, in a ring: the repair reads only
// the last trailers and streams a file holds, however many it holds.
template <unsigned N>
class RecentValues {
public:
    RecentValues() : values(), total(0) {}
    void Add(uint32_t value) { values[total++ % N] = value; }
    unsigned Count() const { return total < N ? total : N; }
    // i = 0 is the newest value.
    uint32_t Newest(unsigned i) const { return values[(total - 1 - i) % N]; }

private:
    uint32_t values[N];
    unsigned total;
};

class CKestrinXrefScan {
public:
    // file outlives the scan; the table of what it finds comes from memory
    // (borrowed).
    CKestrinXrefScan(CKestrinStream& file, CKestrinMemory& memory);
    ~CKestrinXrefScan();
    CKestrinXrefScan(const CKestrinXrefScan&) = delete;
    CKestrinXrefScan& operator=(const CKestrinXrefScan&) = delete;

    // Reads the file from its first byte to its last, once.
    void Run();

    // One more than the highest object number found; 0 when none was.
    unsigned Count() const { return count; }
    // The offset of the newest "N G obj" of number and its generation.
    bool Find(unsigned number, uint32_t* offset, uint16_t* generation) const;
    // A number at or after from that may have been found (Find tells), or
    // end: walks pass over the ranges where nothing was.
    unsigned NextFound(unsigned from, unsigned end) const { return table.NextStored(from, end); }

    // Offsets just after each "trailer" keyword.
    const RecentValues<kMaxRepairTrailers>& Trailers() const { return trailers; }
    // Offsets of the "N G obj" of each cross-reference stream.
    const RecentValues<kMaxRepairXrefStreams>& XrefStreams() const { return xrefStreams; }
    // Object numbers of the objects that hold "/Type /Catalog".
    const RecentValues<kMaxRepairCatalogs>& Catalogs() const { return catalogs; }

private:
    struct Found {
        uint32_t offset;
        uint16_t generation;
        uint16_t present;
    };
    struct Token {
        bool integer;
        uint32_t value;
        uint32_t start;
    };

    class Blocks;

    // A token of the file and the offset of its first byte.
    void OnToken(const char* text, unsigned length, uint32_t start);
    void Define(uint32_t number, uint32_t generation, uint32_t offset);
    // Where the scan goes on after a stream keyword: past the data, or 0
    // where the data is scanned.
    uint32_t PastStreamData(uint32_t size);
    // length bytes of the file at offset at, from the block in hand when it
    // holds them.
    bool Bytes(uint32_t at, unsigned length, unsigned char* out);

    // By object number: its memory follows the objects found, however high
    // they are numbered.
    SparseTable<Found> table;
    unsigned count;
    RecentValues<kMaxRepairTrailers> trailers;
    RecentValues<kMaxRepairXrefStreams> xrefStreams;
    RecentValues<kMaxRepairCatalogs> catalogs;

    // What the tokens so far say.
    bool inStream;        // between "stream" and "endstream"
    Token history[2];     // the two tokens before the current one
    bool afterType;       // the previous token was "/Type"
    int64_t streamLength; // the object's direct "/Length", or -1
    int lengthStep;       // tokens since "/Length": 1 none yet, 2 the value, 3 one more
    uint32_t streamAt;    // set by "stream" with a length: just after the keyword
    Blocks* blocks;       // the file's blocks while Run reads them
    bool inObject;        // after "N G obj", before "stream" / "endobj"
    uint32_t objectNumber;
    uint32_t objectOffset;
    bool objectIsXref;
    bool objectIsCatalog;
    CKestrinStream& file;
    CKestrinMemory& memory; // for the tokenizer, which makes no object here
};

// The object that begins at offset, read with a tokenizer over file; with
// framed, the "N G obj" there is read first (and not checked). Null when
// nothing is read. May throw PDFMemoryException.
std::unique_ptr<CPDFObject> ReadScannedObject(CKestrinStream& file, CKestrinMemory& memory, uint32_t offset,
                                              bool framed);

} // namespace Kestrin

#endif
