// SPDX-License-Identifier: Apache-2.0
// The cross-reference reader: where every object of the file is, and the
// trailer values (document/FetchObject.h reads an object by its reference
// through it). It reads classic sections, cross-reference streams and the
// "XRefStm" streams of hybrid files, and reads objects from object streams
// (document/CKestrinObjectStreams.h).
#ifndef KESTRIN_DOCUMENT_CKESTRINXREF_H
#define KESTRIN_DOCUMENT_CKESTRINXREF_H

#include <cstdint>
#include <memory>

#include "core/MemoryOwner.h"
#include "core/SparseTable.h"
#include "document/CKestrinObjectStreams.h"
#include "document/DocumentFile.h"
#include "objects/CPDFObject.h"

namespace Kestrin {
class CPDFDictionary;
class CPDFStream;
class CKestrinXrefScan;
} // namespace Kestrin

enum ReferenceKind { REF_ROOT = 0, REF_INFO = 1, REF_ENCRYPT = 2 };

// Where one object number's entry says its object is.
enum XrefEntryKind : uint8_t {
    XREF_FREE = 0,      // a free entry: first 0, second the generation
    XREF_IN_FILE = 1,   // first the byte offset of "N G obj", second the generation
    XREF_IN_STREAM = 2, // first the object stream's number, second the index within it
    XREF_NULL = 3       // an entry of a type the format does not define: the object is null
};

struct XrefEntry {
    uint32_t first;
    uint32_t second;
    uint8_t kind;     // XrefEntryKind
    uint8_t recorded; // 1 once a section gave the number an entry
};

class CKestrinXref {
public:
    virtual ~CKestrinXref() {}
    virtual unsigned GetCount() = 0;
    virtual unsigned GetOffset(Kestrin::ObjectRef reference) = 0; // 0 when there is none
    virtual Kestrin::ObjectRef GetReference(int which) = 0;
    // The bytes of the first "ID" string of the trailers, lent while the
    // reader lives, and their number in *length; null and 0 without one.
    virtual const unsigned char* GetFileId(unsigned* length) = 0;
    // The entry of an object number, or null when the table has none.
    virtual const XrefEntry* GetEntry(unsigned number) = 0;
    // The object that entry (of kind XREF_IN_STREAM) places in an object
    // stream, or null when it is not
    // there. Throws PDFInvalidPDFException for an object stream that is not
    // one, and what decoding its data throws. With a type, a dictionary of
    // another "Type" is not made (see FetchObjectIfType).
    virtual std::unique_ptr<Kestrin::CPDFObject> ReadFromObjectStream(unsigned number, const XrefEntry& entry,
                                                                      const char* type) = 0;
    // For an entry whose offset does not lead to "N G obj" of reference's
    // number: the offset of the newest such object that a scan of the file
    // found, in *offset. False when there is none, when it is the offset
    // already tried, and for a free entry. May throw PDFMemoryException.
    virtual bool Relocate(Kestrin::ObjectRef reference, unsigned tried, unsigned* offset) = 0;
};

class CKestrinXrefImpl : public CKestrinXref {
public:
    // Reads every cross-reference section and trailer, or rebuilds the table
    // from a scan of the file when they cannot be read; throws
    // PDFInvalidPDFException, PDFUnsupportedPDFException, PDFFilterException
    // or PDFMemoryException. The file is read through file's byte stream,
    // and cross-reference streams and object streams are decoded with its
    // filter service; the table, the objects it reads and the object
    // streams it keeps come from file's memory service. file (whose
    // cross-reference reader stays null while this one is made) outlives
    // the reader.
    explicit CKestrinXrefImpl(const DocumentFile& file);
    ~CKestrinXrefImpl() override;
    unsigned GetCount() override;
    unsigned GetOffset(Kestrin::ObjectRef reference) override;
    Kestrin::ObjectRef GetReference(int which) override;
    const unsigned char* GetFileId(unsigned* length) override;
    const XrefEntry* GetEntry(unsigned number) override;
    std::unique_ptr<Kestrin::CPDFObject> ReadFromObjectStream(unsigned number, const XrefEntry& entry,
                                                              const char* type) override;
    // The object numbers the table has slots for: those below it (the newest
    // "Size", or what a rebuilt table found). Throws nothing.
    unsigned Size() const { return size; }

    // Repair (CKestrinXrefRepair.cpp); runs the scan on first need.
    bool Relocate(Kestrin::ObjectRef reference, unsigned tried, unsigned* offset) override;

private:
    class Sections;
    typedef bool (CKestrinXrefImpl::*EntryRecorder)(uint64_t number, XrefEntryKind kind, uint32_t first,
                                                    uint32_t second);

    // The one way the table is built. Records the entry of an object number
    // unless a newer section already gave it one (a free entry occupies its
    // slot like any other); numbers at or above size have no slot and are
    // passed over. Gives whether the entry was recorded. Throws
    // PDFMemoryException.
    bool RecordEntry(uint64_t number, XrefEntryKind kind, uint32_t first, uint32_t second);
    // A subsection listed numbers below end: raises listed (up to size).
    // Throws nothing.
    void NoteListed(uint64_t end);

    void Load();
    int32_t FindStartxref();
    void ReadSection();
    // Each entry of the stream goes to record (RecordEntry unless the table
    // is being rebuilt).
    void ReadXrefStream(Kestrin::CPDFStream* stream, EntryRecorder record = &CKestrinXrefImpl::RecordEntry);
    void ReadHybridStream(const Kestrin::CPDFDictionary* trailer, Sections* visited);
    int32_t ApplyTrailer(const Kestrin::CPDFObject* trailer);

    // Repair (CKestrinXrefRepair.cpp). The table and trailer values from
    // the scan alone, and the object-stream entries of the cross-reference
    // streams it met; throws PDFInvalidPDFException when it finds no object,
    // and PDFMemoryException.
    void Rebuild();
    // The scan of the file, made on first need; throws PDFMemoryException.
    Kestrin::CKestrinXrefScan* Scan();
    // RecordEntry for a rebuilt table: only objects in object streams, and
    // only those that no "N G obj" after the stream being read defines.
    bool RecordStreamEntry(uint64_t number, XrefEntryKind kind, uint32_t first, uint32_t second);

    const DocumentFile& file;   // lent by the document context
    CKestrinStream& byteStream; // file's byte stream
    // The entries by object number, in blocks made as numbers in them are
    // first recorded: the memory follows the entries the file lists, not
    // "Size", so a hostile "Size" costs nothing. Whatever leaves the
    // constructor, the blocks are given back.
    CKestrinMemory& memory;
    unsigned listed;
    unsigned size;
    Kestrin::ObjectRef root;
    Kestrin::ObjectRef info;
    Kestrin::ObjectRef encrypt;
    // The first "ID" string whole (from the memory service; null without one).
    Kestrin::MemoryOwner<unsigned char> fileId;
    unsigned fileIdLength;
    Kestrin::SparseTable<XrefEntry> records;
    // Values of a subsection header, kept from one header to the next.
    int64_t subsectionFirst;
    int64_t subsectionCount;
    CKestrinObjectStreams objectStreams;
    std::unique_ptr<Kestrin::CKestrinXrefScan> scan; // null until first needed
    uint32_t repairStreamOffset;                     // the cross-reference stream Rebuild reads
};

// Line helpers of the cross-reference parser.
void StripWhitespace(char* text);
void TrimTrailingWhitespace(char* text);

#endif
