// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinXref.h"

#include <cstring>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/CharClasses.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "core/MemoryOwner.h"
#include "core/Numbers.h"
#include "document/CKestrinXrefScan.h"
#include "document/FetchObject.h"
#include "document/StreamData.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFString.h"
#include "objects/CPDFTokenizer.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// A classic entry as writers lay it out, "0000000017 00000 n" and its line
// end ("\r\n", " \n", " \r", or "\r" or "\n" alone), read straight from the
// bytes at hand: exactly what ReadLine and StripWhitespace make of it, line
// ends before it passed over as ReadLine passes lines that hold nothing
// else. Any other form, or an entry that the bytes at hand do not hold
// whole, gives false and has the line reader read it.
bool ReadPlainEntry(CKestrinStream& byteStream, int64_t* offset, uint32_t* generation, char* type) {
    const unsigned char* p = nullptr;
    const unsigned available = byteStream.Borrow(&p);
    unsigned skipped = 0;
    while (skipped < available && (p[skipped] == '\r' || p[skipped] == '\n')) ++skipped;
    if (available - skipped < 20) return false;
    const unsigned char* e = p + skipped;
    const auto digits = [e](unsigned from, unsigned to, int64_t* value) {
        *value = 0;
        for (unsigned i = from; i < to; ++i) {
            if (e[i] < '0' || e[i] > '9') return false;
            *value = *value * 10 + (e[i] - '0');
        }
        return true;
    };
    int64_t gen = 0;
    if (!digits(0, 10, offset) || e[10] != ' ' || !digits(11, 16, &gen) || e[16] != ' ') return false;
    if (e[17] != 'n' && e[17] != 'f') return false;
    unsigned length = 0;
    if (e[18] == '\r' || e[18] == '\n') {
        length = 19;
    } else if (e[18] == ' ' && (e[19] == '\r' || e[19] == '\n')) {
        length = 20;
    } else {
        return false;
    }
    *generation = static_cast<uint32_t>(gen & 0xFFFF);
    *type = static_cast<char>(e[17]);
    byteStream.Skip(skipped + length);
    return true;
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

// A stream of "/Type /XRef", or null.
CPDFStream* AsXrefStream(CPDFObject* object) {
    CPDFStream* stream = AsStream(object);
    return stream && HasType(stream, g_pdfKeys[KEY_XRef]) ? stream : nullptr;
}

} // namespace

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

CKestrinXrefImpl::CKestrinXrefImpl(const DocumentFile& source)
    : file(source), byteStream(*source.stream), memory(*source.memory), listed(0), size(0), root(0, 0), info(0, 0),
      encrypt(0, 0), fileId(OwnBlock<unsigned char>(memory, nullptr)), fileIdLength(0), records(memory),
      subsectionFirst(0), subsectionCount(0), objectStreams(*this, source), scan(), repairStreamOffset(0) {
    try {
        Load();
    } catch (const PDFInvalidPDFException&) {
        // The file's own cross-reference information cannot be read (no
        // "startxref", no section where it points, a section cut short or
        // malformed, a "Prev" that leads nowhere).
        Rebuild();
    }
}

// The owners give the blocks, the kept object streams and the scan back.
CKestrinXrefImpl::~CKestrinXrefImpl() {}

unsigned CKestrinXrefImpl::GetCount() { return listed; }

const XrefEntry* CKestrinXrefImpl::GetEntry(unsigned number) {
    if (number >= listed || number >= size) return nullptr;
    const XrefEntry* entry = records.Find(number);
    return entry && entry->recorded ? entry : nullptr;
}

unsigned CKestrinXrefImpl::GetOffset(ObjectRef reference) {
    const XrefEntry* entry = reference.first == 0 ? nullptr : GetEntry(reference.first);
    return entry && entry->kind == XREF_IN_FILE ? entry->first : 0;
}

bool CKestrinXrefImpl::RecordEntry(uint64_t number, XrefEntryKind kind, uint32_t first, uint32_t second) {
    if (number >= size) return false;
    XrefEntry* record = records.At(static_cast<unsigned>(number));
    if (record->recorded) return false;
    *record = XrefEntry{first, second, static_cast<uint8_t>(kind), 1};
    return true;
}

void CKestrinXrefImpl::NoteListed(uint64_t end) {
    if (end > listed) listed = end > size ? size : static_cast<unsigned>(end);
}

// Objects in object streams: a path of their own, since they are never
// decrypted one by one (their stream is, as a whole).
std::unique_ptr<CPDFObject> CKestrinXrefImpl::ReadFromObjectStream(unsigned number, const XrefEntry& entry,
                                                                   const char* type) {
    // An object stream cannot hold itself.
    if (entry.first == number) ThrowInvalidPDF();
    return objectStreams.Read(number, entry.first, entry.second, type);
}

ObjectRef CKestrinXrefImpl::GetReference(int which) {
    switch (which) {
    case REF_ROOT: return root;
    case REF_INFO: return info;
    case REF_ENCRYPT: return encrypt;
    default: return ObjectRef(0, 0);
    }
}

const unsigned char* CKestrinXrefImpl::GetFileId(unsigned* length) {
    *length = fileIdLength;
    return fileId.get();
}

// The offset on the first line after "startxref" that is a number:
//   startxref
//   1234
//   %%EOF
int32_t CKestrinXrefImpl::FindStartxref() {
    const char* keyword = g_pdfKeys[KEY_startxref];
    const int keywordLength = static_cast<int>(std::strlen(keyword));
    const int32_t fileSize = byteStream.Size();

    // Backward search from the last byte, matching the keyword spelled
    // backwards; a mismatch restarts the match at the next earlier byte. The
    // file is read in blocks from the end; the search ends at the start of
    // the file, and a file without "startxref" is invalid.
    unsigned char block[4096];
    int matched = 0;
    int32_t start = -1;
    for (int32_t end = fileSize; end > 0 && start < 0;) {
        const int32_t begin = end > static_cast<int32_t>(sizeof block) ? end - static_cast<int32_t>(sizeof block) : 0;
        byteStream.Seek(begin, ORIGIN_BEGIN);
        if (!byteStream.Read(block, static_cast<unsigned>(end - begin))) ThrowInvalidPDF();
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
    byteStream.Seek(start, ORIGIN_BEGIN);
    if (byteStream.ReadLine(line) == 0) return 0;
    for (;;) {
        StripWhitespace(line);
        if (CPDFTokenizer::IsNumber(line)) break;
        if (byteStream.ReadLine(line) == 0) break;
    }
    const int64_t offset = ParseInteger(line);
    if (offset < 0 || offset > kMaxByteSize) ThrowInvalidPDF();
    return static_cast<int32_t>(offset);
}

// The offsets of the sections read so far, classic ones and cross-reference
// streams alike, so that a "Prev" or "XRefStm" that leads back to one ends
// the chain. Add gives false for an offset already there and once the bound
// is reached.
class CKestrinXrefImpl::Sections {
public:
    Sections() : offsets(), count(0) {}
    bool Add(int32_t offset) {
        for (unsigned i = 0; i < count; ++i) {
            if (offsets[i] == offset) return false;
        }
        if (count == kMaxXrefSections) return false;
        offsets[count++] = offset;
        return true;
    }

private:
    int32_t offsets[kMaxXrefSections];
    unsigned count;
};

void CKestrinXrefImpl::Load() {
    int32_t offset = FindStartxref();
    byteStream.Seek(offset, ORIGIN_BEGIN);
    // The newest section: a classic section's trailer, or a cross-reference
    // stream, whose dictionary is its trailer.
    std::unique_ptr<CPDFObject> section(FetchObject(file, ObjectRef(0, 0), 0, 1));
    const CPDFDictionary* first = AsDictionary(section.get());
    int64_t declared = 0;
    if (!first || !ExactNumber(first->Find(g_pdfKeys[KEY_Size]), &declared)) ThrowInvalidPDF();
    // "Size" bounds the object numbers: it must be positive and within the
    // limit on indirect objects. It allocates nothing (the table's blocks
    // follow the entries listed), so a small file may number its objects
    // high ("5000 0 obj", a sparse "Index").
    if (declared <= 0 || declared > kMaxXrefSize) ThrowInvalidPDF();
    size = static_cast<unsigned>(declared);
    records.Clear();
    if (offset == 0) return;

    // Sections are read newest first; one chain may mix classic sections and
    // cross-reference streams. A "Prev" that leads back to a section already
    // read ends the chain there.
    Sections visited;
    while (offset != 0 && visited.Add(offset)) {
        if (!section.get()) {
            byteStream.Seek(offset, ORIGIN_BEGIN);
            section = FetchObject(file, ObjectRef(0, 0), 0, 1);
        }
        if (CPDFStream* stream = AsStream(section.get())) {
            if (!AsXrefStream(stream)) ThrowInvalidPDF(); // a stream, but no cross-reference stream
            ReadXrefStream(stream);
        } else {
            byteStream.Seek(offset, ORIGIN_BEGIN);
            ReadSection();
            ReadHybridStream(AsDictionary(section.get()), &visited);
        }
        offset = ApplyTrailer(section.get());
        section.reset();
    }
}

// A hybrid file's classic trailer names a cross-reference stream with the
// objects that its table does not give ("XRefStm 1234"); they come before
// the older sections along "Prev". Readers that know only classic tables
// read such a file without the stream, so an "XRefStm" that does not lead to
// a cross-reference stream is passed over, as is one already read.
void CKestrinXrefImpl::ReadHybridStream(const CPDFDictionary* trailer, Sections* visited) {
    int64_t at = 0;
    if (!trailer || !ExactNumber(trailer->Find(g_pdfKeys[KEY_XRefStm]), &at)) return;
    if (at <= 0 || at >= byteStream.Size() || !visited->Add(static_cast<int32_t>(at))) return;
    byteStream.Seek(static_cast<int32_t>(at), ORIGIN_BEGIN);
    std::unique_ptr<CPDFObject> object(FetchObject(file, ObjectRef(0, 0), 0, 1));
    CPDFStream* stream = AsXrefStream(object.get());
    if (stream) ReadXrefStream(stream); // its entries only: its "Prev" and "Root" are not the chain's
}

// A cross-reference stream: its decoded data is a table of entries of
// "W" bytes each (big-endian fields: type, then two values), for the
// subsections that "Index" lists as pairs of first number and count:
//   << /Type /XRef /Size 9 /W [1 2 1] /Index [0 4 7 2] ... >>
// Type 0 is free (next free number, generation), 1 in the file (offset,
// generation), 2 in an object stream (its number, index); any other type
// counts as a reference to the null object.
void CKestrinXrefImpl::ReadXrefStream(CPDFStream* stream, EntryRecorder record) {
    int64_t streamSize = 0;
    if (!ExactNumber(stream->Find(g_pdfKeys[KEY_Size]), &streamSize) || streamSize <= 0) ThrowInvalidPDF();

    const CPDFArray* widthArray = AsArray(stream->Find(g_pdfKeys[KEY_W]));
    if (!widthArray || widthArray->count != 3) ThrowInvalidPDF();
    int widths[3];
    unsigned entryWidth = 0;
    for (unsigned i = 0; i < 3; ++i) {
        int64_t width = 0;
        if (!ExactNumber(widthArray->GetItem(i), &width) || width < 0 || width > kMaxXrefFieldWidth) ThrowInvalidPDF();
        widths[i] = static_cast<int>(width);
        entryWidth += static_cast<unsigned>(width);
    }
    if (entryWidth == 0) ThrowInvalidPDF();

    // "Index": pairs of first number and count, within the stream's "Size";
    // without it, one subsection [0 Size].
    const CPDFArray* index = nullptr;
    if (const CPDFObject* value = stream->Find(g_pdfKeys[KEY_Index])) {
        index = AsArray(value);
        if (!index || index->count % 2 != 0) ThrowInvalidPDF();
    }
    const unsigned subsections = index ? index->count / 2 : 1;
    uint64_t announced = 0;
    for (unsigned i = 0; i < subsections && index; ++i) {
        int64_t start = 0;
        int64_t count = 0;
        if (!ExactNumber(index->GetItem(2 * i), &start) || !ExactNumber(index->GetItem(2 * i + 1), &count) ||
            start < 0 || count < 0 || start > streamSize || count > streamSize - start) {
            ThrowInvalidPDF();
        }
        announced += static_cast<uint64_t>(count);
        // No data holds more entries than a 32-bit length counts bytes.
        if (announced > UINT32_MAX) ThrowInvalidPDF();
    }
    if (!index) announced = static_cast<uint64_t>(streamSize);

    unsigned char* raw = nullptr;
    unsigned length = 0;
    DecodeStreamData(file, stream, &raw, &length);
    MemoryOwner<unsigned char> data = OwnBlock(memory, raw);
    // The data must hold every entry announced; bytes after them are not read.
    if (announced > length / entryWidth) ThrowInvalidPDF();

    const unsigned char* p = data.get();
    for (unsigned i = 0; i < subsections; ++i) {
        int64_t start = 0;
        int64_t count = streamSize;
        if (index) {
            ExactNumber(index->GetItem(2 * i), &start);
            ExactNumber(index->GetItem(2 * i + 1), &count);
        }
        for (int64_t n = 0; n < count; ++n) {
            uint64_t fields[3];
            for (unsigned f = 0; f < 3; ++f) {
                uint64_t value = 0;
                for (int b = 0; b < widths[f]; ++b) value = value << 8 | *p++;
                fields[f] = value;
            }
            // A type field of width 0 means type 1.
            const uint64_t type = widths[0] == 0 ? 1 : fields[0];
            const uint32_t generation = static_cast<uint32_t>(fields[2] & 0xFFFF);
            const uint64_t number = static_cast<uint64_t>(start + n);
            if (type == 0) {
                (this->*record)(number, XREF_FREE, 0, generation);
            } else if (type == 1) {
                (this->*record)(number, XREF_IN_FILE, fields[1] > kMaxByteSize ? 0 : static_cast<uint32_t>(fields[1]),
                                generation);
            } else if (type == 2 && fields[1] <= UINT32_MAX && fields[2] <= UINT32_MAX) {
                (this->*record)(number, XREF_IN_STREAM, static_cast<uint32_t>(fields[1]),
                                static_cast<uint32_t>(fields[2]));
            } else {
                (this->*record)(number, XREF_NULL, 0, 0);
            }
        }
        NoteListed(static_cast<uint64_t>(start + count));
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
    if (byteStream.ReadLine(line) == 0) ThrowInvalidPDF();
    StripWhitespace(line);
    if (std::strcmp(line, g_pdfKeys[KEY_xref]) != 0) ThrowInvalidPDF();

    for (;;) {
        // The file must not end inside a section.
        do {
            if (byteStream.ReadLine(line) == 0) ThrowInvalidPDF();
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
            char digits[kMaxSubsectionDigits + 1];
            unsigned n = 0;
            for (; *p >= '0' && *p <= '9'; ++p) {
                if (n < kMaxSubsectionDigits) digits[n++] = *p;
            }
            digits[n] = 0;
            (run++ == 0 ? subsectionFirst : subsectionCount) = ParseInteger(digits);
        }

        int64_t number = subsectionFirst;
        for (int64_t remaining = subsectionCount; remaining > 0;) {
            int64_t entryOffset = 0;
            uint32_t generation = 0;
            char type = 0;
            if (!ReadPlainEntry(byteStream, &entryOffset, &generation, &type)) {
                if (byteStream.ReadLine(line) == 0) ThrowInvalidPDF();
                StripWhitespace(line);
                if (line[0] == 0) continue; // a blank line is not an entry
                // "0000000017 00000 n": ten digits of offset, five of generation, the type.
                if (std::strlen(line) < 16) ThrowInvalidPDF();
                type = line[15];
                if (type != 'n' && type != 'f') ThrowInvalidPDF();
                char field[11];
                std::memcpy(field, line, 10);
                field[10] = 0;
                entryOffset = ParseInteger(field);
                std::memcpy(field, line + 10, 5);
                field[5] = 0;
                generation = static_cast<uint32_t>(ParseInteger(field) & 0xFFFF);
            }
            // Entries for numbers at or above "Size" have no slot and are
            // passed over (RecordEntry keeps the first entry of a number).
            if (number < size) {
                if (type == 'f') {
                    RecordEntry(static_cast<uint64_t>(number), XREF_FREE, 0, generation);
                } else {
                    const uint32_t stored = entryOffset < 0 || entryOffset > kMaxByteSize
                                                ? 0
                                                : static_cast<uint32_t>(entryOffset);
                    RecordEntry(static_cast<uint64_t>(number), XREF_IN_FILE, stored, generation);
                }
            }
            ++number;
            --remaining;
        }
        // One more than the highest number listed; numbers past "Size" have
        // no slot, so the count stops there.
        if (subsectionCount >= 0 && number > 0) NoteListed(static_cast<uint64_t>(number));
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
        const CPDFIndirect* value = AsReference(trailer->Find(g_pdfKeys[r.key]));
        if (value && r.field->first == 0) *r.field = value->GetValue();
    }
    // Every trailer of the chain may set the identifier: the oldest decides.
    // The string is kept whole, whatever its length: the file key of the
    // standard security handler hashes every byte of it.
    if (const CPDFArray* id = AsArray(trailer->Find(g_pdfKeys[KEY_ID]))) {
        if (const CPDFString* text = AsString(id->GetItem(0))) {
            fileId.reset();
            fileIdLength = 0;
            if (text->data && text->length > 0) {
                const unsigned length = static_cast<unsigned>(text->length);
                fileId.reset(static_cast<unsigned char*>(memory.Allocate(length)));
                std::memcpy(fileId.get(), text->data, length);
                fileIdLength = length;
            }
        }
    }
    int64_t previous = 0;
    if (!ExactNumber(trailer->Find(g_pdfKeys[KEY_Prev]), &previous)) return 0;
    if (previous < 0 || previous > kMaxByteSize) ThrowInvalidPDF();
    return static_cast<int32_t>(previous);
}
