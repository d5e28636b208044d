// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinContents.h"

#include <cstring>

#include "core/CharClasses.h"
#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"

using namespace Kestrin;

namespace {

constexpr int N = PDF_INTEGER;

// Byte order of two NUL-terminated texts, as unsigned bytes (like strcmp).
constexpr int CompareNames(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<int>(static_cast<unsigned char>(*b));
}

} // namespace

// Sorted by the bytes of the name, for the binary search of FindOperator.
constexpr ContentOperator g_contentOperators[18] = {
    {"BT", 0, {}, OP_BT},
    {"ET", 0, {}, OP_ET},
    {"Q", 0, {}, OP_Q},
    {"T*", 0, {}, OP_TStar},
    {"TD", 2, {N, N}, OP_TD},
    {"TJ", 1, {PDF_ARRAY}, OP_TJ},
    {"TL", 1, {N}, OP_TL},
    {"Tc", 1, {N}, OP_Tc},
    {"Td", 2, {N, N}, OP_Td},
    {"Tf", 2, {PDF_NAME, N}, OP_Tf},
    {"Tj", 1, {PDF_STRING}, OP_Tj},
    {"Tm", 6, {N, N, N, N, N, N}, OP_Tm},
    {"Tr", 1, {N}, OP_Tr},
    {"Ts", 1, {N}, OP_Ts},
    {"Tw", 1, {N}, OP_Tw},
    {"Tz", 1, {N}, OP_Tz},
    {"cm", 6, {N, N, N, N, N, N}, OP_cm},
    {"q", 0, {}, OP_q},
};

// The quote operators, as the format defines them: ' (operand s) is T*
// then Tj with s; " (aw ac s) is Tw with aw, Tc with ac, then ' with s.
// Each is handed out as those operators, so that the text state follows.
struct CKestrinContents::QuoteOperator {
    // One operator that the quote operator stands for, and the position of
    // its one operand among the quote operator's (-1: it has none).
    struct Step {
        int operatorCode;
        int operand;
    };
    ContentOperator row; // operatorCode unused
    Step steps[4];
    unsigned stepCount;
};

namespace {

constexpr CKestrinContents::QuoteOperator kQuoteOperators[] = {
    {{"\"", 3, {N, N, PDF_STRING}, OP_NONE}, {{OP_Tw, 0}, {OP_Tc, 1}, {OP_TStar, -1}, {OP_Tj, 2}}, 4},
    {{"'", 1, {PDF_STRING}, OP_NONE}, {{OP_TStar, -1}, {OP_Tj, 0}}, 2},
};

constexpr unsigned kOperatorCount = sizeof g_contentOperators / sizeof g_contentOperators[0];

constexpr bool TableIsSorted() {
    for (unsigned i = 1; i < kOperatorCount; ++i) {
        if (CompareNames(g_contentOperators[i - 1].name, g_contentOperators[i].name) >= 0) return false;
    }
    return true;
}
static_assert(TableIsSorted(), "g_contentOperators must be sorted by the bytes of its names");

// The row of the operator whose whole text is text, or null.
const ContentOperator* FindOperator(const char* text) {
    unsigned low = 0;
    unsigned high = kOperatorCount;
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        const int order = CompareNames(text, g_contentOperators[middle].name);
        if (order == 0) return &g_contentOperators[middle];
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

const CKestrinContents::QuoteOperator* FindQuoteOperator(const char* text) {
    for (const auto& quote : kQuoteOperators) {
        if (std::strcmp(text, quote.row.name) == 0) return &quote;
    }
    return nullptr;
}

typedef CKestrinContents::CKestrinContent Content;

// The content for one element of a "Contents" array, "[4 0 R 5 0 R]".
// Content streams are indirect objects by the file format, so an element
// that is not a reference (a number, a string, a nested array, a direct
// dictionary or stream) names no content stream: it contributes no bytes,
// and nested arrays are not followed.
Content* ContentOfElement(const DocumentFile& file, const CPDFObject* element) {
    if (!AsReference(element)) return new Content(*file.memory);
    CPDFResolved resolved(file.resolver, element);
    std::unique_ptr<CPDFObject> fetched(resolved.Take());
    // Nothing there, or not a stream: no bytes either, and no failure.
    CPDFStream* stream = AsStream(fetched.get());
    if (!stream) return new Content(*file.memory);
    return new Content(file, stream);
}

// The objects read before an operator; deleted on every way out.
struct ObjectsRead {
    CPDFObject* items[kMaxOperatorObjects] = {};
    int count = 0;

    ~ObjectsRead() {
        for (int i = 0; i < count; ++i) delete items[i];
    }

    // Whether the objects fit the row: the first operandCount objects are
    // the operands, of the row's types; any further ones are dropped.
    bool Fit(const ContentOperator& row) const {
        if (count < row.operandCount) return false;
        for (int i = 0; i < row.operandCount; ++i) {
            if (items[i]->type != row.operandTypes[i]) return false;
        }
        return true;
    }
};

} // namespace

CKestrinContents::CKestrinContent::CKestrinContent(CKestrinMemory& memoryService)
    : Kestrin::CPDFStream(memoryService), data(nullptr), dataLength(0), pending(false), chain(), bound(0) {}

// The entries, "Length" and offset of the stream and the object it was read
// as, then InitStream, as a copy would have them.
CKestrinContents::CKestrinContent::CKestrinContent(const DocumentFile& source, Kestrin::CPDFStream* stream)
    : Kestrin::CPDFStream(*stream, Read()), data(nullptr), dataLength(0), pending(false), chain(), bound(0) {
    objectRef = stream->objectRef;
    CPDFStream::InitStream(source.resolver);
    if (PlanData(source, this, &chain, &bound)) {
        pending = true;
        return;
    }
    ReadData(source, this, &data, &dataLength);
}

void CKestrinContents::CKestrinContent::Settle(const DocumentFile& source) {
    if (!pending) return;
    ReadPlannedData(source, this, chain, &data, &dataLength);
    pending = false;
}

CKestrinContents::CKestrinContent::~CKestrinContent() {
    if (data) memory.Free(data);
}

CKestrinContents::CKestrinContents(const DocumentFile& source)
    : memory(*source.memory), count(0), streams(nullptr), tokenizer(nullptr), streamIndex(0), streamPosition(0),
      file(source), quote(nullptr), quoteStep(0), quoteOperands() {}

// Made when the walk first reads: a page opened for its boxes or fonts
// needs none.
CPDFTokenizer& CKestrinContents::Tokenizer() {
    if (!tokenizer) tokenizer = new CPDFTokenizer(memory, this);
    return *tokenizer;
}

// When Load throws, the destructor frees the contents made so far; the
// failure goes to the page handle.
CKestrinContents::CKestrinContents(const DocumentFile& source, const Kestrin::CPDFObject* contentsValue)
    : CKestrinContents(source) {
    Load(contentsValue);
}

CKestrinContents::~CKestrinContents() { Release(); }

void CKestrinContents::Release() {
    DropQuote();
    if (streams) {
        for (unsigned i = 0; i < count; ++i) delete streams[i];
        memory.Free(streams);
    }
    streams = nullptr;
    count = 0;
    delete tokenizer;
    tokenizer = nullptr;
}

// "/Contents 4 0 R" or "/Contents [4 0 R 5 0 R]"; a reference may also lead
// to an array of references. "Contents" is optional: without it, or when it
// is or names the null object (a reference to nothing), the page has no
// content and the walk ends at once.
void CKestrinContents::Load(const CPDFObject* contentsValue) {
    // Content streams are indirect objects: a direct dictionary is none.
    if (AsDictionary(contentsValue)) ThrowInvalidPDF();
    CPDFResolved resolved(file.resolver, contentsValue);
    std::unique_ptr<CPDFObject> value(resolved.Take());
    if (!value) return;

    if (const CPDFArray* array = AsArray(value.get())) {
        if (array->count == 0) return; // no streams: the walk ends at once
        if (!BlockFits(array->count, sizeof(Content*))) ThrowMemory();
        streams = static_cast<Content**>(memory.Allocate(static_cast<unsigned>(array->count * sizeof(Content*))));
        std::memset(streams, 0, array->count * sizeof(Content*));
        count = array->count;
        // Every stream is held decoded: one stream named many times must
        // not multiply the memory without bound. A waiting stream counts
        // with the most it can decode to; when that passes the bound, the
        // streams not yet decoded are, to count their real sizes.
        uint64_t total = 0;
        unsigned settled = 0; // the streams before it are decoded
        for (unsigned i = 0; i < count; ++i) {
            streams[i] = ContentOfElement(file, array->GetItem(i));
            total += streams[i]->Size();
            if (total <= kMaxPageContentSize) continue;
            for (; settled <= i; ++settled) {
                total -= streams[settled]->Size();
                streams[settled]->Settle(file);
                total += streams[settled]->Size();
            }
            if (total > kMaxPageContentSize) ThrowMemory();
        }
        return;
    }
    CPDFStream* stream = AsStream(value.get());
    // A stream dictionary without "Length" is read as a plain dictionary:
    // one content without bytes.
    if (!stream && !AsPlainDictionary(value.get())) ThrowInvalidPDF();
    streams = static_cast<Content**>(memory.Allocate(sizeof(Content*)));
    streams[0] = nullptr;
    count = 1;
    streams[0] = stream ? new Content(file, stream) : new Content(memory);
}

// "BI /W 8 /H 8 /BPC 1 /CS /G ID <bytes> EI": the data of an inline image
// is bytes, not tokens, and read as tokens it could swallow the operators
// after it. It is passed over up to an "EI" with white space before it and
// white space, a delimiter or the end after it.
void CKestrinContents::SkipInlineImage() {
    int beforeLast = -1;
    int last = -1;
    for (;;) {
        const int c = tokenizer->GetChar();
        if (c == -1) return;
        if (c == 'I' && last == 'E' && IsWhiteSpace(beforeLast)) {
            const int next = tokenizer->PeekChar();
            if (next == -1 || g_charClass[next] != CHAR_REGULAR) return;
        }
        beforeLast = last;
        last = c;
    }
}

// Nothing left: every stream read, and no byte waiting in the tokenizer.
bool CKestrinContents::AtEnd() const { return streamIndex >= count && (!tokenizer || tokenizer->Drained()); }

// The block at hand goes with the position: its bytes count as not read.
void CKestrinContents::Rewind() {
    streamIndex = 0;
    streamPosition = 0;
    if (tokenizer) tokenizer->DropBlock();
    DropQuote();
}

void CKestrinContents::DropQuote() {
    for (CPDFObject*& operand : quoteOperands) {
        delete operand;
        operand = nullptr;
    }
    quote = nullptr;
    quoteStep = 0;
}

int CKestrinContents::NextQuoteStep(Kestrin::CPDFArray* operands) {
    const QuoteOperator::Step& step = quote->steps[quoteStep];
    if (++quoteStep == quote->stepCount) quote = nullptr;
    if (step.operand >= 0) {
        CPDFObject* operand = quoteOperands[step.operand];
        quoteOperands[step.operand] = nullptr;
        if (operands) {
            operands->Adopt(operand);
        } else {
            delete operand;
        }
    }
    return step.operatorCode;
}

const CKestrinContents::CKestrinContent* CKestrinContents::StreamAt(unsigned index) {
    CKestrinContent* stream = streams[index];
    if (stream) stream->Settle(file);
    return stream;
}

// The streams' bytes one after the other. After each stream that has bytes
// comes one line feed: streams divide the content only between tokens, so
// "q" ending one stream and "Q" starting the next are two operators, not
// "qQ", and a comment at the end of one stream does not swallow the first
// line of the next. Streams without bytes are passed over.
unsigned CKestrinContents::Next(const unsigned char** data) {
    static const unsigned char kLineFeed = '\n';
    while (streamIndex < count) {
        const CKestrinContent* stream = StreamAt(streamIndex);
        const unsigned length = stream ? stream->dataLength : 0;
        if (streamPosition < length) {
            *data = stream->data + streamPosition;
            const unsigned rest = length - streamPosition;
            streamPosition = length;
            return rest;
        }
        if (length > 0 && streamPosition == length) {
            ++streamPosition;
            *data = &kLineFeed;
            return 1;
        }
        ++streamIndex;
        streamPosition = 0;
    }
    return 0;
}

// "BT /F1 12 Tf (Hi) Tj ET": the objects up to the next operator are read,
// then the operator is checked against its row of g_contentOperators.
int CKestrinContents::NextOperator(Kestrin::CPDFArray* operands) {
    if (quote) return NextQuoteStep(operands);
    ObjectsRead read;
    std::unique_ptr<CPDFObject> keyword;
    CPDFTokenizer& reader = Tokenizer();
    for (;;) {
        CPDFObject* object = reader.ReadObject().release();
        if (!object) {
            // The end of the bytes, or a "]", ">>" or ">" outside any
            // container, which the read consumed. A stray delimiter (binary
            // data of an inline image holds them) must not end the walk of
            // the rest of the page: only the end of the bytes does.
            return AtEnd() ? OP_END : OP_NONE;
        }
        if (AsOperator(object)) {
            keyword.reset(object);
            break;
        }
        read.items[read.count++] = object;
        // At most kMaxOperatorObjects - 1 operands: a longer run of objects
        // is given up, and the next call continues after it.
        if (read.count == kMaxOperatorObjects) return OP_NONE;
    }

    const char* text = AsOperator(keyword.get())->GetValue();
    if (std::strcmp(text, "ID") == 0) {
        SkipInlineImage();
        return OP_NONE;
    }
    if (const QuoteOperator* found = FindQuoteOperator(text)) {
        // Operands that do not fit (a " whose spacings are not numbers)
        // make the whole operator unrecognised, as for any other: none of
        // the operators it stands for is handed out.
        if (!read.Fit(found->row)) return OP_NONE;
        for (int i = 0; i < found->row.operandCount; ++i) {
            quoteOperands[i] = read.items[i];
            read.items[i] = nullptr;
        }
        quote = found;
        quoteStep = 0;
        return NextQuoteStep(operands);
    }
    const ContentOperator* row = FindOperator(text);
    if (!row || !read.Fit(*row)) return OP_NONE;
    if (operands) {
        // Handed over without a copy (Adopt deletes one it cannot keep).
        for (int i = 0; i < row->operandCount; ++i) {
            CPDFObject* operand = read.items[i];
            read.items[i] = nullptr;
            operands->Adopt(operand);
        }
    }
    return row->operatorCode;
}
