#include "document/CKestrinXref.h"

#include <cstring>
#include <set>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Numbers.h"
#include "document/Decryption.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFString.h"
#include "objects/CPDFTokenizer.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

CKestrinXref* theXref = nullptr;

namespace {

bool IsLineSpace(char c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

int ReadFileByte(void*) { return theStream->ReadByte(); }

void GiveBackFileBytes(int count, void*) {
    if (count != 0) theStream->Seek(-count, ORIGIN_CURRENT);
}

// "trailer" alone, or followed by white space or a delimiter on its line
// ("trailer << /Size 7 >>").
bool IsTrailerLine(const char* line) {
    while (IsLineSpace(*line)) ++line;
    const size_t n = std::strlen(g_pdfKeys[KEY_trailer]);
    if (std::strncmp(line, g_pdfKeys[KEY_trailer], n) != 0) return false;
    const unsigned char next = static_cast<unsigned char>(line[n]);
    return next == 0 || g_charClass[next] != CHAR_REGULAR;
}

// Offsets, counts and sizes are read as the exact integer of the number
// token: a float would round offsets above 2^24.
bool ExactNumber(const CPDFObject* object, int64_t* value) {
    if (!object || object->type != PDF_INTEGER) return false;
    *value = static_cast<const CPDFInteger*>(object)->ExactInteger();
    return true;
}

// The step for an object read at its own offset in the file ("12 0 obj"):
// a stream learns the object it is, which keys its data's decryption, and
// the strings are decrypted with the object's number and generation. A
// trailer never passes here, nor may an object read out of an object
// stream: the object stream's data is decrypted as a whole, never the
// objects in it one by one.
void TakeFromFile(ObjectRef reference, CPDFObject* object) {
    if (CPDFStream* stream = AsStream(object)) stream->reference = reference;
    if (theDecryption) theDecryption->DecryptStrings(reference, object);
}

CPDFObject* FetchObjectHops(ObjectRef reference, int byNumber, int resolve, int hops) {
    CPDFObject* object = nullptr;
    {
        CPDFTokenizer tokenizer(&ReadFileByte, nullptr, &GiveBackFileBytes);
        char token[kTokenBufferSize];
        int length = 0;
        if (byNumber) {
            // While the table is being read there is none to look numbers up
            // in: a trailer that is a reference ("startxref" pointing at
            // "5 0 obj 6 0 R") or a trailer stream's indirect "Length".
            if (reference.first == 0 || !theXref) return nullptr;
            theStream->Seek(static_cast<int32_t>(theXref->GetOffset(reference)), ORIGIN_BEGIN);
            // "12 0 obj": number, generation and keyword must match.
            if (tokenizer.GetToken(token, sizeof token, &length) &&
                static_cast<unsigned>(ParseInt32(token)) != reference.first) {
                return nullptr;
            }
            if (tokenizer.GetToken(token, sizeof token, &length) && ParseInt32(token) != reference.second) {
                return nullptr;
            }
            if (tokenizer.GetToken(token, sizeof token, &length) && std::strcmp(token, g_pdfKeys[KEY_obj]) != 0) {
                return nullptr;
            }
        } else if (tokenizer.GetToken(token, sizeof token, &length)) {
            if (std::strcmp(token, g_pdfKeys[KEY_xref]) == 0) {
                // Skip the table up to its trailer dictionary.
                while (tokenizer.GetToken(token, sizeof token, &length)) {
                    if (std::strcmp(token, g_pdfKeys[KEY_trailer]) == 0) break;
                }
            } else if (tokenizer.GetToken(token, sizeof token, &length) &&
                       tokenizer.GetToken(token, sizeof token, &length) &&
                       std::strcmp(token, g_pdfKeys[KEY_obj]) != 0) {
                return nullptr;
            }
        }
        object = tokenizer.ReadObject();
    }
    if (!object) return nullptr;
    if (byNumber) TakeFromFile(reference, object);
    if (resolve && object->type == PDF_INDIRECT) {
        const ObjectRef target = static_cast<CPDFIndirect*>(object)->GetValue();
        delete object;
        // A longer chain of references is taken as a loop: nothing comes back.
        if (hops >= kMaxReferenceChain) return nullptr;
        return FetchObjectHops(target, 1, 1, hops + 1);
    }
    return object;
}

} // namespace

CPDFObject* FetchObject(ObjectRef reference, int byNumber, int resolve) {
    return FetchObjectHops(reference, byNumber, resolve, 0);
}

void StripWhitespace(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (!IsLineSpace(*in)) *out++ = *in;
    }
    *out = 0;
}

void TrimTrailingWhitespace(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && IsLineSpace(text[n - 1])) text[--n] = 0;
}

CKestrinXrefImpl::CKestrinXrefImpl()
    : entries(nullptr), listed(0), size(0), root(0, 0), info(0, 0), encrypt(0, 0), fileId(),
      subsectionFirst(0), subsectionCount(0) {
    try {
        Load();
    } catch (...) {
        Release();
        throw;
    }
}

CKestrinXrefImpl::~CKestrinXrefImpl() { Release(); }

void CKestrinXrefImpl::Release() {
    if (!entries) return;
    for (unsigned i = 0; i < size; ++i) delete entries[i];
    theMemory->Free(entries);
    entries = nullptr;
}

unsigned CKestrinXrefImpl::GetCount() { return listed; }

unsigned CKestrinXrefImpl::GetOffset(ObjectRef reference) {
    const unsigned number = reference.first;
    if (number == 0 || number >= listed || number >= size || !entries[number]) return 0;
    return entries[number]->first;
}

ObjectRef CKestrinXrefImpl::GetReference(int which) {
    switch (which) {
    case REF_ROOT: return root;
    case REF_INFO: return info;
    case REF_ENCRYPT: return encrypt;
    default: return ObjectRef(0, 0);
    }
}

unsigned char* CKestrinXrefImpl::GetFileId(unsigned char* buffer) {
    std::memcpy(buffer, fileId, sizeof fileId);
    return buffer;
}

// The offset on the first line after "startxref" that is a number:
//   startxref
//   1234
//   %%EOF
int32_t CKestrinXrefImpl::FindStartxref() {
    const char* keyword = g_pdfKeys[KEY_startxref];
    const int keywordLength = static_cast<int>(std::strlen(keyword));
    const int32_t fileSize = theStream->Size();

    // Backward search from the last byte, matching the keyword spelled
    // backwards; a mismatch restarts the match at the next earlier byte. The
    // file is read in blocks from the end; the search ends at the start of
    // the file, and a file without "startxref" is invalid.
    unsigned char block[4096];
    int matched = 0;
    int32_t start = -1;
    for (int32_t end = fileSize; end > 0 && start < 0;) {
        const int32_t begin = end > static_cast<int32_t>(sizeof block) ? end - static_cast<int32_t>(sizeof block) : 0;
        theStream->Seek(begin, ORIGIN_BEGIN);
        if (!theStream->Read(block, static_cast<unsigned>(end - begin))) ThrowInvalidPDF();
        for (int32_t position = end - 1; position >= begin; --position) {
            if (block[position - begin] == static_cast<unsigned char>(keyword[keywordLength - 1 - matched])) {
                if (++matched == keywordLength) {
                    start = position;
                    break;
                }
            } else {
                matched = 0;
            }
        }
        end = begin;
    }
    if (start < 0) ThrowInvalidPDF();

    char line[kLineBufferSize];
    theStream->Seek(start, ORIGIN_BEGIN);
    if (theStream->ReadLine(line) == 0) return 0;
    for (;;) {
        StripWhitespace(line);
        if (CPDFTokenizer::IsNumber(line)) break;
        if (theStream->ReadLine(line) == 0) break;
    }
    const int64_t offset = ParseInteger(line);
    if (offset < 0 || offset > INT32_MAX) ThrowInvalidPDF();
    return static_cast<int32_t>(offset);
}

void CKestrinXrefImpl::Load() {
    int32_t offset = FindStartxref();
    theStream->Seek(offset, ORIGIN_BEGIN);
    SmartPtr<CPDFObject> trailer(FetchObject(ObjectRef(0, 0), 0, 1));
    const CPDFDictionary* first = AsDictionary(trailer.Get());
    int64_t declared = 0;
    if (!first || !ExactNumber(first->Find(g_pdfKeys[KEY_Size]), &declared)) ThrowInvalidPDF();
    // "Size" decides how many slots are allocated: it must be positive and
    // cannot exceed the file's length in bytes (every entry of a table takes
    // 20) nor the limit on indirect objects.
    const int64_t bound = theStream->Size() < static_cast<int32_t>(kMaxXrefSize) ? theStream->Size() : kMaxXrefSize;
    if (declared <= 0 || declared > bound) ThrowInvalidPDF();
    size = static_cast<unsigned>(declared);
    entries = static_cast<ObjectRef**>(theMemory->Allocate(static_cast<unsigned>(size * sizeof(ObjectRef*))));
    std::memset(entries, 0, size * sizeof(ObjectRef*));
    if (offset == 0) return;

    // Sections are read newest first; a "Prev" that leads back to a section
    // already read ends the chain there.
    std::set<int32_t> visited;
    while (offset != 0 && visited.insert(offset).second) {
        theStream->Seek(offset, ORIGIN_BEGIN);
        if (trailer.Get() && trailer->type == PDF_STREAM) ThrowUnsupported();
        ReadSection();
        theStream->Seek(offset, ORIGIN_BEGIN);
        trailer.Reset(FetchObject(ObjectRef(0, 0), 0, 1));
        offset = ApplyTrailer(trailer.Get());
    }
}

// One classic section from its "xref" line to its "trailer" line:
//   xref
//   0 4
//   0000000000 65535 f
//   0000000017 00000 n
//   ...
//   trailer
void CKestrinXrefImpl::ReadSection() {
    char line[kLineBufferSize];
    if (theStream->ReadLine(line) == 0) ThrowInvalidPDF();
    StripWhitespace(line);
    if (std::strcmp(line, g_pdfKeys[KEY_xref]) != 0) ThrowInvalidPDF();

    for (;;) {
        // The file must not end inside a section.
        do {
            if (theStream->ReadLine(line) == 0) ThrowInvalidPDF();
            TrimTrailingWhitespace(line);
        } while (line[0] == 0);
        if (IsTrailerLine(line)) return;

        // "0 4": digit runs; the first is the first object number, the last
        // the count. A run keeps at most 15 digits.
        int run = 0;
        for (const char* p = line; *p;) {
            if (*p < '0' || *p > '9') {
                ++p;
                continue;
            }
            char digits[16];
            int n = 0;
            for (; *p >= '0' && *p <= '9'; ++p) {
                if (n < 15) digits[n++] = *p;
            }
            digits[n] = 0;
            (run++ == 0 ? subsectionFirst : subsectionCount) = ParseInteger(digits);
        }

        int64_t number = subsectionFirst;
        for (int64_t remaining = subsectionCount; remaining > 0;) {
            if (theStream->ReadLine(line) == 0) ThrowInvalidPDF();
            StripWhitespace(line);
            if (line[0] == 0) continue; // a blank line is not an entry
            // "0000000017 00000 n": ten digits of offset, five of generation, the type.
            if (std::strlen(line) < 16) ThrowInvalidPDF();
            const char type = line[15];
            if (type != 'n' && type != 'f') ThrowInvalidPDF();
            // Entries for numbers at or above "Size" have no slot and are passed over.
            if (number < size && !entries[number]) {
                char field[11];
                std::memcpy(field, line, 10);
                field[10] = 0;
                const int64_t entryOffset = ParseInteger(field);
                std::memcpy(field, line + 10, 5);
                field[5] = 0;
                const unsigned short generation = static_cast<unsigned short>(ParseInteger(field) & 0xFFFF);
                const unsigned stored =
                    type == 'f' || entryOffset < 0 || entryOffset > INT32_MAX ? 0 : static_cast<unsigned>(entryOffset);
                entries[number] = new ObjectRef(stored, generation);
            }
            ++number;
            --remaining;
        }
        // One more than the highest number listed; numbers past "Size" have
        // no slot, so the count stops there.
        if (subsectionCount >= 0 && number > static_cast<int64_t>(listed)) {
            listed = number > static_cast<int64_t>(size) ? size : static_cast<unsigned>(number);
        }
    }
}

int32_t CKestrinXrefImpl::ApplyTrailer(const CPDFObject* object) {
    const CPDFDictionary* trailer = AsDictionary(object);
    if (!trailer) return 0;
    const struct {
        int key;
        ObjectRef* field;
    } references[] = {{KEY_Root, &root}, {KEY_Info, &info}, {KEY_Encrypt, &encrypt}};
    for (const auto& r : references) {
        const CPDFObject* value = trailer->Find(g_pdfKeys[r.key]);
        if (value && value->type == PDF_INDIRECT && r.field->first == 0) {
            *r.field = static_cast<const CPDFIndirect*>(value)->GetValue();
        }
    }
    // Every trailer of the chain may set the identifier: the oldest decides.
    // A string shorter than 16 bytes fills the rest with zeros.
    const CPDFObject* id = trailer->Find(g_pdfKeys[KEY_ID]);
    if (id && id->type == PDF_ARRAY) {
        const CPDFObject* firstId = static_cast<const CPDFArray*>(id)->GetItem(0);
        if (firstId && firstId->type == PDF_STRING) {
            const CPDFString* text = static_cast<const CPDFString*>(firstId);
            std::memset(fileId, 0, sizeof fileId);
            std::memcpy(fileId, text->data, text->length < 16 ? static_cast<size_t>(text->length) : 16);
        }
    }
    int64_t previous = 0;
    if (!ExactNumber(trailer->Find(g_pdfKeys[KEY_Prev]), &previous)) return 0;
    if (previous < 0 || previous > INT32_MAX) ThrowInvalidPDF();
    return static_cast<int32_t>(previous);
}
