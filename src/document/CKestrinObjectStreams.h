// SPDX-License-Identifier: Apache-2.0
// Object streams: many objects stored in the decoded data of one stream,
// which the cross-reference reader decodes once and keeps in a small cache.
//
//   12 0 obj
//   << /Type /ObjStm /N 2 /First 10 /Length 60 /Filter /FlateDecode >>
//   stream
//   ...  decoded: "5 0 6 11 " (number and offset of each object, offsets
//        counted from First) then "<< /A 1 >> [1 2 3]"
//   endstream
//
// Objects read from here are never decrypted one by one: the object stream
// was decrypted as a whole when its data was decoded.
#ifndef KESTRIN_DOCUMENT_CKESTRINOBJECTSTREAMS_H
#define KESTRIN_DOCUMENT_CKESTRINOBJECTSTREAMS_H

#include <cstdint>
#include <memory>

#include "core/Limits.h"
#include "document/DocumentFile.h"
#include "objects/CPDFObject.h"

class CKestrinMemory;
class CKestrinXrefImpl;

class CKestrinObjectStreams {
public:
    // The object streams of the file whose table reader holds them: its
    // entries place the streams, which are read and decoded through file.
    CKestrinObjectStreams(CKestrinXrefImpl& reader, const DocumentFile& file);
    ~CKestrinObjectStreams(); // gives the kept data back to the memory service
    CKestrinObjectStreams(const CKestrinObjectStreams&) = delete;
    CKestrinObjectStreams& operator=(const CKestrinObjectStreams&) = delete;

    // Object number, which its entry places at index of the object stream
    // with object number stream, or null
    // when it is not there (looked for by index, then by number in that
    // stream and the streams it "Extends"). Throws PDFInvalidPDFException
    // for an object stream that is not one (not a stream of /Type /ObjStm,
    // "N" or "First" beyond its data, itself in an object stream, or the
    // object's own number), PDFMemoryException, and what decoding throws.
    // With a type, a dictionary whose "Type" is not that name is not made
    // and null comes back (see FetchObjectIfType).
    std::unique_ptr<Kestrin::CPDFObject> Read(unsigned number, unsigned stream, unsigned index,
                                              const char* type = nullptr);

    // Gives every kept stream back. Throws nothing.
    void Clear();

private:
    struct Pair {
        uint32_t number;
        uint32_t offset; // from the start of the decoded data
    };
    struct Decoded {
        unsigned number;     // the object stream's object number; 0 for an empty slot
        unsigned char* data; // decoded bytes, from the memory service
        unsigned length;
        Pair* pairs;      // "N" pairs in header order, then the same sorted by number
        unsigned count;   // "N"
        unsigned extends; // object number of the stream named by "Extends", or 0
        uint64_t lastUse;
    };

    Decoded* Get(unsigned stream);
    void Decode(unsigned stream, Decoded* slot);
    void Evict(Decoded* slot);
    static const Pair* Find(const Decoded& decoded, unsigned number, unsigned index);
    static bool ReadPlainHeader(const unsigned char* header, unsigned first, unsigned length, Pair* pairs,
                                unsigned count);

    CKestrinXrefImpl& xref;
    const DocumentFile& file; // lent with the table reader
    CKestrinMemory& memory;   // file's
    Decoded slots[Kestrin::kMaxCachedObjectStreams];
    uint64_t clock;
    // Set while an object stream's data is being decoded: its dictionary
    // (an indirect "Length") cannot be read from an object stream, which
    // could be itself.
    bool decoding;
};

#endif
