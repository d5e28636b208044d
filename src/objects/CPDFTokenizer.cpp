// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFTokenizer.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/Numbers.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFString.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

namespace Kestrin {

namespace {

constexpr unsigned char W = CHAR_WHITESPACE;
constexpr unsigned char D = CHAR_DELIMITER;

bool IsRegular(int c) { return c >= 0 && g_charClass[c] == CHAR_REGULAR; }
bool IsWhite(int c) { return c >= 0 && g_charClass[c] == CHAR_WHITESPACE; }

// The number syntax, a byte at a time: digits, with "+" or "-" only as the
// first byte and at most one ".". False for a byte that makes the text no
// number.
struct NumberSyntax {
    bool point = false;
    bool Takes(unsigned char c, bool first) {
        if (c >= '0' && c <= '9') return true;
        if ((c == '+' || c == '-') && first) return true;
        if (c == '.' && !point) {
            point = true;
            return true;
        }
        return false;
    }
};

// Whether the NUL-terminated text is a number as NumberSyntax reads it, and
// in point whether it has a ".".
inline __attribute__((always_inline)) bool NumberText(const char* text, bool* point) {
    NumberSyntax syntax;
    bool number = syntax.Takes(static_cast<unsigned char>(text[0]), true);
    for (const char* p = text + 1; number && *p; ++p) number = syntax.Takes(static_cast<unsigned char>(*p), false);
    *point = syntax.point;
    return number;
}

// The white space at p, passed: where it ends, or end.
inline __attribute__((always_inline)) const unsigned char* PassWhite(const unsigned char* p, const unsigned char* end) {
    while (p != end && g_charClass[*p] == CHAR_WHITESPACE) ++p;
    return p;
}

// The comment at p ("%" to the line end, which is white space and stays),
// passed: where it ends, or null when end cuts it.
inline __attribute__((always_inline)) const unsigned char* PassComment(const unsigned char* p,
                                                                       const unsigned char* end) {
    while (++p != end) {
        if (*p == '\n' || *p == '\r') return p;
    }
    return nullptr;
}

} // namespace

// White space: NUL, TAB, LF, FF, CR, space. Delimiters: % ( ) / < > [ ] { }.
const unsigned char g_charClass[256] = {
    W, 0, 0, 0, 0, 0, 0, 0, 0, W, W, 0, W, W, 0, 0, // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x10
    W, 0, 0, 0, 0, D, 0, 0, D, D, 0, 0, 0, 0, 0, D, // 0x20  space % ( ) /
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, D, 0, D, 0, // 0x30  < >
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, D, 0, D, 0, 0, // 0x50  [ ]
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x60
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, D, 0, D, 0, 0, // 0x70  { }
};

CPDFTokenizer::CPDFTokenizer(CKestrinMemory& memoryService, ByteSource* blockSource)
    : memory(memoryService), peek(-1), index(0), fill(0), source(blockSource), cursor(nullptr), limit(nullptr),
      pendingLength(0), hasPending(false), comments(true), stopped(false), objectsRead(0) {}

CPDFTokenizer::~CPDFTokenizer() { source->GiveBack(static_cast<unsigned>(Unconsumed())); }

int CPDFTokenizer::Refill() {
    const unsigned count = source->Next(&cursor);
    if (count == 0) {
        cursor = limit = nullptr;
        return -1;
    }
    limit = cursor + count;
    return *cursor++;
}

template <bool Strings>
int CPDFTokenizer::ReadToken(char* out, unsigned size, int* length) {
    // The first step: "/Type", "612", "obj", "[", "(text)", "<<" and ">>",
    // the tokens of a file or a content stream, read where they lie whole in
    // the block at hand when nothing but white space waits before them (the
    // white space is passed). A comment, a token that begins with another
    // delimiter, one cut by the block's end and one longer than the buffer
    // are read by the general path below (-1), byte by byte across blocks.
    if (!hasPending && index == fill && (peek == -1 || g_charClass[peek] == CHAR_WHITESPACE)) {
        const int found = [&]() __attribute__((always_inline))->int {
            if (size < 2) return -1;
            const unsigned char* p = cursor;
            p = PassWhite(p, limit);
            peek = -1; // white space, passed
            cursor = p;
            if (p == limit) return -1;
            const unsigned char first = *p;
            if (g_charClass[first] == CHAR_REGULAR || first == '/') {
                out[0] = static_cast<char>(first);
                // At most size - 1 bytes are stored: a run that reaches stop still
                // going is too long, and left to the general path.
                const unsigned char* stop = static_cast<size_t>(limit - p) > size - 1 ? p + (size - 1) : limit;
                const unsigned char* end = p + 1;
                size_t n = 1;
                for (; end != stop; ++end) {
                    const unsigned char c = *end;
                    if (g_charClass[c] != CHAR_REGULAR) break;
                    out[n++] = static_cast<char>(c);
                }
                // The byte that ends the token goes to peek, as the general path leaves it.
                if (end == limit || (end == stop && g_charClass[*end] == CHAR_REGULAR)) return -1;
                out[n] = 0;
                *length = static_cast<int>(n);
                peek = *end;
                cursor = end + 1;
                return 1;
            }
            if (first == '[' || first == ']') {
                out[0] = static_cast<char>(first);
                out[1] = 0;
                *length = 1;
                cursor = p + 1;
                return 1;
            }
            // Strings, "<<" and ">>" end with a byte of their own, which is part of
            // the token: nothing is left in peek. A token longer than the buffer is
            // left to the general path.
            if constexpr (!Strings) return -1;
            if (first == '(') {
                // (a\)b) is one token: a backslash escapes the byte after it.
                const unsigned char* q = p + 1;
                for (;;) {
                    while (q != limit && *q != ')' && *q != '\\') ++q;
                    if (q == limit) return -1;
                    if (*q == ')') break;
                    if (q + 1 == limit) return -1;
                    q += 2;
                }
                ++q;
                const size_t n = static_cast<size_t>(q - p);
                if (n >= size) return -1;
                std::memcpy(out, p, n);
                out[n] = 0;
                *length = static_cast<int>(n);
                cursor = q;
                return 1;
            }
            if (first == '<' || first == '>') {
                // "<<", ">>", or a hexadecimal string with its white space removed
                // (a "<" inside it ends it too).
                out[0] = static_cast<char>(first);
                size_t n = 1;
                for (const unsigned char* q = p + 1; q != limit; ++q) {
                    const unsigned char c = *q;
                    if (g_charClass[c] == CHAR_WHITESPACE) continue;
                    if (n >= size - 1) return -1;
                    out[n++] = static_cast<char>(c);
                    if (c == '>' || (c == '<' && first == '<')) {
                        out[n] = 0;
                        *length = static_cast<int>(n);
                        cursor = q + 1;
                        return 1;
                    }
                }
                return -1;
            }
            return -1;
        }
        ();
        if (found >= 0) return found;
    }

    // The general path, out of line and given its arguments by value, so
    // that the first step stays a leaf that saves no registers and the
    // general path is entered by a jump.
    return [ this, out, size, length ]() __attribute__((noinline))->int {
        if (size == 0) {
            *length = 0;
            return 0;
        }
        if (hasPending) {
            hasPending = false;
            const unsigned n = static_cast<unsigned>(pendingLength) < size ? static_cast<unsigned>(pendingLength)
                                                                           : size - 1;
            std::memcpy(out, pending, n);
            out[n] = 0;
            *length = static_cast<int>(n);
            return 1;
        }

        // Skip white space and comments ("% to the end of the line").
        int c;
        for (;;) {
            c = GetChar();
            if (c == -1) {
                out[0] = 0;
                *length = 0;
                return 0;
            }
            if (c == '%' && comments) {
                do {
                    c = GetChar();
                } while (c != -1 && c != '\n' && c != '\r');
                continue;
            }
            if (!IsWhite(c)) break;
        }

        unsigned stored = 0;
        auto store = [&](int byte) {
            if (stored < size - 1) out[stored++] = static_cast<char>(byte);
        };
        const int first = c;
        store(first);

        if (!Strings && first != '/' && g_charClass[first] == CHAR_DELIMITER) {
            // A token of one byte.
        } else if (Strings && first == '(') {
            // (a\)b) is one token: a backslash escapes the byte after it.
            bool escaped = false;
            while ((c = PeekChar()) != -1) {
                GetChar();
                store(c);
                if (escaped) {
                    escaped = false;
                } else if (c == '\\') {
                    escaped = true;
                } else if (c == ')') {
                    break;
                }
            }
        } else if (Strings && first == '<') {
            // "<<", or a hexadecimal string with its white space removed.
            while ((c = PeekChar()) != -1) {
                GetChar();
                if (c == '<') {
                    store(c);
                    break;
                }
                if (!IsWhite(c)) store(c);
                if (c == '>') break;
            }
        } else if (Strings && first == '>') {
            while ((c = PeekChar()) != -1) {
                GetChar();
                if (!IsWhite(c)) store(c);
                if (c == '>') break;
            }
        } else if (first != '[' && first != ']') {
            // Names, numbers and keywords run to the next white space or
            // delimiter, which stays unconsumed in peek (without strings, only
            // names begin with a delimiter). The run is taken
            // straight from the block at hand where nothing waits before it.
            for (;;) {
                if (peek == -1 && index == fill && cursor != limit) {
                    const unsigned char* p = cursor;
                    while (p != limit && g_charClass[*p] == CHAR_REGULAR) store(*p++);
                    cursor = p;
                    if (p != limit) {
                        peek = *cursor++;
                        break;
                    }
                }
                if (!IsRegular(c = PeekChar())) break;
                GetChar();
                store(c);
            }
        }
        out[stored] = 0;
        *length = static_cast<int>(stored);
        return 1;
    }
    ();
}

template int CPDFTokenizer::ReadToken<true>(char*, unsigned, int*);
template int CPDFTokenizer::ReadToken<false>(char*, unsigned, int*);

void CPDFTokenizer::FillLookahead() {
    if (index == fill) {
        index = fill = 0;
    } else if (index > 0) {
        std::memmove(buffer, buffer + index, static_cast<size_t>(fill - index) * sizeof(int));
        fill -= index;
    }
    while (fill < kLookaheadSize) {
        const int c = SourceByte();
        if (c == -1) break;
        buffer[fill++] = c;
    }
    index = 0;
}

int CPDFTokenizer::IsNumber(const char* text) {
    bool point = false;
    return text && NumberText(text, &point) ? 1 : 0;
}

void CPDFTokenizer::PushBack(const char* token, int length) {
    std::memcpy(pending, token, static_cast<size_t>(length) + 1);
    pendingLength = length;
    hasPending = true;
}

// The in-block step in its classify mode, for the look-ahead: whether the
// next token in [p, end) is of the kind wanted (a number, or the keyword
// "R"), with white space passed as the step passes it, comments as the
// general path passes them, and nothing copied or consumed. Gives Want with p at the token's end (p ==
// end: the token may go on past it), kLookEnd when end comes first, or
// kLookOther as soon as the token can be no such token.
template <CPDFTokenizer::LookKind Want>
inline __attribute__((always_inline)) CPDFTokenizer::LookKind CPDFTokenizer::Classify(const unsigned char*& p,
                                                                                      const unsigned char* end) {
    for (;;) {
        p = PassWhite(p, end);
        if (p == end) return kLookEnd;
        if (*p != '%') break;
        p = PassComment(p, end);
        if (!p) return kLookEnd;
    }
    if constexpr (Want == kLookR) {
        if (*p != 'R') return kLookOther;
        ++p;
        return p == end || g_charClass[*p] != CHAR_REGULAR ? kLookR : kLookOther;
    } else {
        // A token that begins with a delimiter is none, and a run that is
        // no number stays none, however it goes on.
        if (g_charClass[*p] != CHAR_REGULAR) return kLookOther;
        const unsigned char* const start = p;
        NumberSyntax syntax;
        for (; p != end && g_charClass[*p] == CHAR_REGULAR; ++p) {
            if (!syntax.Takes(*p, p == start)) return kLookOther;
        }
        return kLookNumber;
    }
}

// What the bytes say of "0 R" at their start, read as two tokens in the
// classify mode: a number and "R" alone (kTail), or not (kNoTail); or the
// bytes end before that is known: kCut, or kCutAfterR right after an "R"
// (a look-ahead that ends there reads "R" alone).
CPDFTokenizer::ReferenceTail CPDFTokenizer::TailOf(const unsigned char* p, const unsigned char* end) {
    const LookKind generation = Classify<kLookNumber>(p, end);
    if (generation != kLookNumber) return generation == kLookEnd ? kCut : kNoTail;
    if (p == end) return kCut;
    const LookKind keyword = Classify<kLookR>(p, end);
    if (keyword != kLookR) return keyword == kLookEnd ? kCut : kNoTail;
    return p == end ? kCutAfterR : kTail;
}

CPDFTokenizer::Follows CPDFTokenizer::ReferenceFollows() {
    // The byte that ended the number waits in peek, before the look-ahead.
    // A delimiter there begins the next token, which is then no number
    // ("12/0 R" is 12, /0 and R); a comment there is white space, and is
    // looked at with the rest.
    bool comment = false;
    if (peek >= 0 && g_charClass[peek] != CHAR_WHITESPACE) {
        if (peek != '%' || !comments) return kNotFollowing;
        comment = true;
    }
    if (index == fill && !comment) {
        // The look-ahead's bytes are looked at where they are when the
        // block at hand holds them all, or holds enough to tell.
        const ReferenceTail tail = TailOf(cursor, limit - cursor >= kLookaheadSize ? cursor + kLookaheadSize : limit);
        if (tail == kTail) return kFollowsInBlock;
        if (limit - cursor >= kLookaheadSize) return tail == kCutAfterR ? kFollows : kNotFollowing;
        if (tail == kNoTail) return kNotFollowing;
    }
    FillLookahead();
    unsigned char bytes[kLookaheadSize + 1];
    int count = 0;
    if (comment) bytes[count++] = '%';
    for (int i = 0; i < fill; ++i) bytes[count++] = static_cast<unsigned char>(buffer[i]);
    // The answer over the whole look-ahead, whose end is the end of the bytes.
    const ReferenceTail tail = TailOf(bytes, bytes + count);
    return tail == kTail || tail == kCutAfterR ? kFollows : kNotFollowing;
}

// The kind of object a token makes (a number as PDF_INTEGER, whether or
// not a reference follows it), or the end markers, or 0 for none. For a
// number, point tells whether it has a ".".
inline __attribute__((always_inline)) int CPDFTokenizer::TokenKind(const char* token, bool* point) {
    switch (token[0]) {
    case '(': return PDF_STRING;
    case '/': return PDF_NAME;
    case '<': return token[1] == '<' ? PDF_DICTIONARY : PDF_STRING;
    case '>': return token[1] == '>' ? PDF_DICTIONARY_END : 0;
    case '[': return PDF_ARRAY;
    case ']': return PDF_ARRAY_END;
    default: break;
    }
    if (NumberText(token, point)) return PDF_INTEGER;
    if (std::strcmp(token, g_pdfKeys[KEY_true]) == 0 || std::strcmp(token, g_pdfKeys[KEY_false]) == 0) {
        return PDF_BOOLEAN;
    }
    if (std::strcmp(token, "null") == 0) return PDF_NULL;
    return PDF_OPERATOR;
}

// "0 R" found whole in the block at hand by the look-ahead, with a byte
// after it that is no regular byte: without a comment in it, it is consumed
// as the two reads of TakeReferenceTail would consume it, the byte after "R"
// to peek. False, with nothing consumed, when a comment lies in it.
bool CPDFTokenizer::TakeTailInBlock(char* generation) {
    // Bounded by the block's end all the same, though the look-ahead found
    // each byte read here before it.
    const unsigned char* start = PassWhite(cursor, limit);
    const unsigned char* end = start;
    while (end != limit && g_charClass[*end] == CHAR_REGULAR) ++end;
    const unsigned char* keyword = PassWhite(end, limit);
    if (start == limit || *start == '%' || limit - keyword < 2 || *keyword != 'R') return false;
    const size_t length = static_cast<size_t>(end - start);
    std::memcpy(generation, start, length);
    generation[length] = 0;
    peek = keyword[1];
    cursor = keyword + 2;
    return true;
}

// After a number token, "12 0 R": the next two tokens are looked at without
// consuming them. They must lie within the next kLookaheadSize bytes, which
// are looked at where they are when the block at hand holds them all. When
// they make a reference, they are consumed and generation gets the first.
inline bool CPDFTokenizer::TakeReferenceTail(char* generation) {
    const Follows follows = ReferenceFollows();
    if (follows == kNotFollowing) return false;
    if (follows == kFollowsInBlock && TakeTailInBlock(generation)) return true;
    char second[kTokenBufferSize];
    int generationLength = 0;
    int secondLength = 0;
    GetToken(generation, kTokenBufferSize, &generationLength);
    GetToken(second, sizeof second, &secondLength);
    return true;
}

int CPDFTokenizer::GetObject(CPDFObject** out) {
    *out = nullptr;
    char token[kTokenBufferSize];
    int length = 0;
    if (!GetToken(token, sizeof token, &length)) return 0;

    bool point = false;
    switch (TokenKind(token, &point)) {
    case PDF_STRING: *out = new CPDFString(memory, token, length); return PDF_STRING;
    case PDF_NAME: *out = new CPDFName(memory, token, length); return PDF_NAME;
    case PDF_DICTIONARY: *out = new CPDFDictionary(memory); return PDF_DICTIONARY;
    case PDF_ARRAY: *out = new CPDFArray(memory); return PDF_ARRAY;
    case PDF_DICTIONARY_END: return PDF_DICTIONARY_END;
    case PDF_ARRAY_END: return PDF_ARRAY_END;
    case 0: return 0;
    case PDF_BOOLEAN: *out = new CPDFBoolean(std::strcmp(token, g_pdfKeys[KEY_true]) == 0 ? 1 : 0); return PDF_BOOLEAN;
    case PDF_NULL: *out = new CPDFNull(); return PDF_NULL;
    case PDF_OPERATOR: *out = new CPDFOperator(memory, token); return PDF_OPERATOR;
    default: break; // a number
    }

    char generation[kTokenBufferSize];
    if (TakeReferenceTail(generation)) {
        ObjectRef reference(static_cast<unsigned int>(ParseInt32(token)),
                            static_cast<unsigned short>(ParseInt32(generation) & 0xFFFF));
        *out = new CPDFIndirect(reference);
        return PDF_INDIRECT;
    }
    // An integer of at most 15 digits is exact as a double, so its
    // double is the integer itself ("-0" and "-" give -0.0, as the
    // conversion of the text does).
    const bool integer = !point;
    const bool sign = token[0] == '+' || token[0] == '-';
    int64_t exact = 0;
    if (integer && length - (sign ? 1 : 0) <= 18) {
        // Digits alone, too few to come near the bound of ParseInteger.
        uint64_t magnitude = 0;
        for (const char* digit = token + (sign ? 1 : 0); *digit; ++digit) {
            magnitude = magnitude * 10 + static_cast<unsigned>(*digit - '0');
        }
        exact = token[0] == '-' ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    } else if (integer) {
        exact = ParseInteger(token);
    }
    double parsed = 0;
    if (integer && length - (sign ? 1 : 0) <= 15) {
        parsed = token[0] == '-' ? -static_cast<double>(-exact) : static_cast<double>(exact);
    } else {
        parsed = ParseDouble(token);
    }
    // A double beyond the float range becomes infinity explicitly: the
    // plain conversion of such a value is undefined.
    const float number = parsed > FLT_MAX ? HUGE_VALF : parsed < -FLT_MAX ? -HUGE_VALF : static_cast<float>(parsed);
    *out = integer ? new CPDFInteger(number, exact) : new CPDFInteger(number);
    return PDF_INTEGER;
}

CPDFObject* CPDFTokenizer::ReadNew() {
    stopped = false;
    objectsRead = 0;
    CPDFObject* object = NestedObject<true>(0, nullptr);
    stopped = false;
    return object;
}

// GetObject with nothing made: the kind of the object it would make, or 0
// where it makes none. A name's text goes to name when it is not null.
int CPDFTokenizer::PassToken(char* name) {
    char token[kTokenBufferSize];
    int length = 0;
    if (!GetToken(token, sizeof token, &length)) return 0;
    bool point = false;
    const int kind = TokenKind(token, &point);
    if (kind == PDF_ARRAY_END || kind == PDF_DICTIONARY_END) return 0;
    if (kind == PDF_NAME && name) CPDFName::DecodeToken(token, name);
    if (kind == PDF_INTEGER && TakeReferenceTail(token)) return PDF_INDIRECT;
    return kind;
}

// One object at depth of nesting, read (Make) or passed over. Read: a new
// object the caller owns, or null. Passed: the same tokens are consumed
// within the same bounds and nothing is made; the result is the kind of
// the object (PDF_STREAM for a stream) or 0 where reading gives null, and a
// name's text goes to name when it is not null.
template <bool Make>
CPDFTokenizer::Nested<Make> CPDFTokenizer::NestedObject(int depth, char* name) {
    CPDFObject* object = nullptr;
    const int kind = Make ? GetObject(&object) : PassToken(name);
    if (Make ? !object : kind == 0) return Nested<Make>();
    // Every object costs far more memory than its bytes in the file (an
    // empty array takes some 200 bytes for its two): one read makes at most
    // kMaxObjectsPerRead objects; the object past it is dropped and every
    // container around it ends.
    if (++objectsRead > kMaxObjectsPerRead) {
        stopped = true;
        delete object;
        return Nested<Make>();
    }
    if (kind != PDF_ARRAY && kind != PDF_DICTIONARY) return Result<Make>(object, kind);
    std::unique_ptr<CPDFObject> holder(object);
    // Deeper nesting is not followed: a container below kMaxObjectDepth
    // levels is dropped and every container around it ends, so the read
    // ends with what it has.
    if (depth >= kMaxObjectDepth) {
        stopped = true;
        return Nested<Make>(); // holder deletes it
    }

    if (kind == PDF_ARRAY) {
        CPDFArray* array = static_cast<CPDFArray*>(object);
        while (!stopped) {
            const Nested<Make> element = NestedObject<Make>(depth + 1, nullptr);
            if (!element) break;
            if constexpr (Make) array->Adopt(element);
        }
        return Result<Make>(holder.release(), PDF_ARRAY);
    }

    CPDFDictionary* dictionary = static_cast<CPDFDictionary*>(object);
    bool hasLength = false;
    while (!stopped) {
        char keyText[Make ? 1 : kTokenBufferSize];
        const Nested<Make> key = NestedObject<Make>(depth + 1, keyText);
        if (!key) break;
        if constexpr (Make) {
            std::unique_ptr<CPDFObject> keyHolder(key);
            CPDFName* keyName = AsName(key);
            if (!keyName) break; // that object is discarded
            CPDFObject* entryValue = NestedObject<true>(depth + 1, nullptr);
            if (!entryValue) break;
            // Key and value are handed over without a copy.
            keyHolder.release();
            dictionary->AdoptEntry(keyName, entryValue);
        } else {
            if (key != PDF_NAME) break;
            if (!NestedObject<false>(depth + 1, nullptr)) break;
            if (std::strcmp(keyText, g_pdfKeys[KEY_Length]) == 0) hasLength = true;
        }
    }
    if (stopped || !(Make ? dictionary->Find(g_pdfKeys[KEY_Length]) != nullptr : hasLength) || !StreamFollows()) {
        return Result<Make>(holder.release(), PDF_DICTIONARY);
    }
    if constexpr (Make) {
        // The source says where its bytes lie; decoded content is not the
        // file, and its stream data has no offset.
        const int32_t position = source->Position();
        const int dataOffset = position < 0 ? 0 : position - Unconsumed();
        CPDFStream* stream = new CPDFStream(*dictionary, CPDFStream::Read());
        stream->offset = dataOffset;
        return stream; // holder deletes the dictionary
    } else {
        return PDF_STREAM;
    }
}

// "<< /Length 12 >>\nstream\r\n": the data begins after the line end.
bool CPDFTokenizer::StreamFollows() {
    char token[kTokenBufferSize];
    int length = 0;
    if (!GetToken(token, sizeof token, &length)) return false;
    if (std::strncmp(token, g_pdfKeys[KEY_stream], static_cast<size_t>(length)) != 0) {
        // Not "stream" (nor a leading part of it): the token belongs to the
        // container around this dictionary, which reads it next.
        PushBack(token, length);
        return false;
    }
    if (GetChar() == '\r') GetChar();
    return true;
}

namespace {

// The bytes of a table run: the six white-space bytes, digits, n and f.
struct TableBytes {
    bool in[256];
    constexpr TableBytes() : in() {
        const unsigned char others[] = {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20, 'n', 'f'};
        for (unsigned char c : others) in[c] = true;
        for (int c = '0'; c <= '9'; ++c) in[c] = true;
    }
};
constexpr TableBytes kTableBytes;

} // namespace

void CPDFTokenizer::PassTableRun() {
    if (hasPending || index != fill || (peek != -1 && (peek < 0 || g_charClass[peek] != CHAR_WHITESPACE))) return;
    const unsigned char* p = cursor;
    while (p != limit && kTableBytes.in[*p]) ++p;
    // The token the run ends in may go on after it: it is read whole.
    while (p != cursor && g_charClass[p[-1]] != CHAR_WHITESPACE) --p;
    cursor = p;
}

// The dictionary is passed as ReadObject would read it, entry by entry up
// to its first "Type", with no object made.
bool CPDFTokenizer::IsOtherDictionary(const char* type) {
    stopped = false;
    objectsRead = 0;
    char token[kTokenBufferSize];
    int length = 0;
    bool point = false;
    if (!GetToken(token, sizeof token, &length) || TokenKind(token, &point) != PDF_DICTIONARY) return false;
    objectsRead = 1;
    // A key that is not a name, a missing value or a bound reached ends
    // the dictionary before any "Type".
    while (!stopped) {
        char text[kTokenBufferSize];
        if (NestedObject<false>(1, text) != PDF_NAME) return true;
        if (std::strcmp(text, g_pdfKeys[KEY_Type]) == 0) {
            // "/Type 9 0 R" names its type elsewhere: the dictionary is read
            // whole, and its reader follows the reference.
            const int kind = NestedObject<false>(1, text);
            if (kind == PDF_INDIRECT) return false;
            return kind != PDF_NAME || std::strcmp(text, type) != 0;
        }
        if (!NestedObject<false>(1, nullptr)) return true;
    }
    return true;
}

} // namespace Kestrin
