// SPDX-License-Identifier: Apache-2.0
#include "document/FetchObject.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Limits.h"
#include "core/Numbers.h"
#include "document/CKestrinXref.h"
#include "document/Decryption.h"
#include "objects/ByteSource.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFTokenizer.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// The step for an object read at its own offset in the file ("12 0 obj"):
// a stream learns the object it is, which keys its data's decryption, and
// the strings are decrypted with the object's number and generation. A
// trailer never passes here, nor may an object read out of an object
// stream: the object stream's data is decrypted as a whole, never the
// objects in it one by one.
void TakeFromFile(const DocumentFile& file, ObjectRef reference, CPDFObject* object) {
    if (CPDFStream* stream = AsStream(object)) stream->objectRef = reference;
    if (file.decryption) file.decryption->DecryptStrings(reference, object);
}

// The length of the header "12 0 obj" that bytes begin with when it is the
// plain one of reference: digits without sign (at most 9, exact as the
// tokenizer's number), white space between, and "obj" ended by white space
// or a delimiter that is at hand too. 0 for anything else (a comment, a
// sign, a header cut by the end of the bytes), which the tokenizer reads.
unsigned PlainHeaderLength(const unsigned char* bytes, unsigned count, ObjectRef reference) {
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + count;
    const uint32_t expected[2] = {reference.first, reference.second};
    for (const uint32_t number : expected) {
        uint64_t value = 0;
        if (!ReadDigitRun(p, end, 9, &value) || value != number) return 0;
        const unsigned char* const digits = p;
        while (p != end && g_charClass[*p] == CHAR_WHITESPACE) ++p;
        if (p == digits) return 0;
    }
    if (end - p < 4 || std::memcmp(p, "obj", 3) != 0) return 0;
    return g_charClass[p[3]] == CHAR_REGULAR ? 0 : static_cast<unsigned>(p + 3 - bytes);
}

// The object of an entry in the file, at its offset:
//   12 0 obj
//   << /Type /Page ... >>
// Number, generation and keyword must match; framed tells whether they did
// (a header cut by the end of the file reads as no object, as it would read
// null anyway). Strings of objects read here are the file's own bytes
// (objects read from object streams take the other path,
// ReadFromObjectStream). With a type, a dictionary whose "Type" is another
// name, or that has none, is not made (see FetchObjectIfType).
CPDFObject* ReadObjectInFile(const DocumentFile& source, ObjectRef reference, unsigned offset, bool* framed,
                             const char* type = nullptr) {
    CKestrinStream& stream = *source.stream;
    {
        FileByteSource file(&stream);
        CPDFTokenizer tokenizer(*source.memory, &file);
        char token[kTokenBufferSize];
        int length = 0;
        stream.Seek(static_cast<int32_t>(offset), ORIGIN_BEGIN);
        // Most headers are plain and in the block at hand: passed over as
        // the tokenizer would read them, without their three tokens.
        const unsigned char* bytes = nullptr;
        const unsigned count = stream.Borrow(&bytes);
        const unsigned plain = PlainHeaderLength(bytes, count, reference);
        stream.Skip(plain);
        *framed = plain != 0 ||
                  (tokenizer.GetToken(token, sizeof token, &length) &&
                   static_cast<unsigned>(ParseInt32(token)) == reference.first &&
                   tokenizer.GetToken(token, sizeof token, &length) && ParseInt32(token) == reference.second &&
                   tokenizer.GetToken(token, sizeof token, &length) && std::strcmp(token, g_pdfKeys[KEY_obj]) == 0);
        if (!*framed) return nullptr;
        if (!type) return tokenizer.ReadObject().release();
        if (tokenizer.IsOtherDictionary(type)) return nullptr;
    }
    // Read again, whole: the look at its "Type" went past the start.
    return ReadObjectInFile(source, reference, offset, framed);
}

// The object at the current position of the file: a classic section's
// trailer dictionary (the table before it is skipped) or the object that
// stands there, such as a cross-reference stream.
CPDFObject* ReadObjectHere(const DocumentFile& source) {
    FileByteSource file(source.stream);
    CPDFTokenizer tokenizer(*source.memory, &file);
    char token[kTokenBufferSize];
    int length = 0;
    if (tokenizer.GetToken(token, sizeof token, &length)) {
        if (std::strcmp(token, g_pdfKeys[KEY_xref]) == 0) {
            // Skip the table up to its trailer dictionary; runs of entries
            // hold no such keyword and are passed over without tokens.
            for (;;) {
                tokenizer.PassTableRun();
                if (!tokenizer.GetToken(token, sizeof token, &length)) break;
                if (std::strcmp(token, g_pdfKeys[KEY_trailer]) == 0) break;
            }
        } else if (tokenizer.GetToken(token, sizeof token, &length) &&
                   tokenizer.GetToken(token, sizeof token, &length) && std::strcmp(token, g_pdfKeys[KEY_obj]) != 0) {
            return nullptr;
        }
    }
    return tokenizer.ReadObject().release();
}

// With a type, see FetchObjectIfType.
CPDFObject* FetchObjectHops(const DocumentFile& file, ObjectRef reference, int byNumber, int resolve, int hops,
                            const char* type) {
    CKestrinXref* xref = file.xref;
    CPDFObject* object = nullptr;
    if (byNumber) {
        // While the table is being read there is none to look numbers up
        // in: a trailer that is a reference ("startxref" pointing at
        // "5 0 obj 6 0 R") or a trailer stream's indirect "Length".
        if (reference.first == 0 || !xref) return nullptr;
        const XrefEntry* entry = xref->GetEntry(reference.first);
        if (entry && entry->kind == XREF_IN_STREAM) {
            // Objects in object streams have generation 0.
            if (reference.second != 0) return nullptr;
            object = xref->ReadFromObjectStream(reference.first, *entry, type).release();
        } else if (entry && entry->kind == XREF_NULL) {
            // An entry of an unknown type is a reference to the null object.
            return nullptr;
        } else {
            const unsigned offset = xref->GetOffset(reference);
            bool framed = false;
            object = ReadObjectInFile(file, reference, offset, &framed, type);
            // An entry that does not lead to its object: where a scan of the
            // file found the object instead.
            unsigned found = 0;
            if (!framed && xref->Relocate(reference, offset, &found)) {
                object = ReadObjectInFile(file, reference, found, &framed, type);
            }
            if (object) TakeFromFile(file, reference, object);
        }
    } else {
        object = ReadObjectHere(file);
    }
    if (!object) return nullptr;
    if (const CPDFIndirect* link = resolve ? AsReference(object) : nullptr) {
        const ObjectRef target = link->GetValue();
        delete object;
        // A longer chain of references is taken as a loop: nothing comes back.
        if (hops >= kMaxReferenceChain) return nullptr;
        return FetchObjectHops(file, target, 1, 1, hops + 1, type);
    }
    return object;
}

} // namespace

std::unique_ptr<CPDFObject> FetchObject(const DocumentFile& file, ObjectRef reference, int byNumber, int resolve) {
    return std::unique_ptr<CPDFObject>(FetchObjectHops(file, reference, byNumber, resolve, 0, nullptr));
}

std::unique_ptr<CPDFObject> FetchObjectIfType(const DocumentFile& file, ObjectRef reference, const char* type) {
    return std::unique_ptr<CPDFObject>(FetchObjectHops(file, reference, 1, 1, 0, type));
}
