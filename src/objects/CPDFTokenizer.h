// SPDX-License-Identifier: Apache-2.0
// The tokenizer over any byte source, and the object reader built on it.
// Reading tokens throws nothing; GetObject and ReadObject make objects and
// throw PDFMemoryException when memory runs out.
#ifndef KESTRIN_OBJECTS_CPDFTOKENIZER_H
#define KESTRIN_OBJECTS_CPDFTOKENIZER_H

#include <memory>
#include <type_traits>

#include "core/Limits.h"
#include "objects/ByteSource.h"
#include "objects/CPDFObject.h"

namespace Kestrin {

enum CharClass { CHAR_REGULAR = 0, CHAR_WHITESPACE = 1, CHAR_DELIMITER = 2 };
extern const unsigned char g_charClass[256];

// Bytes of look-ahead that the reference check can see.
constexpr int kLookaheadSize = 130;

class CPDFTokenizer {
public:
    // The objects made come with their buffers from memory (borrowed).
    // A source of blocks (borrowed), which also says where its bytes lie.
    CPDFTokenizer(CKestrinMemory& memoryService, ByteSource* blockSource);
    ~CPDFTokenizer(); // gives the unconsumed bytes back

    int NextByte() {
        if (index != fill) return buffer[index++];
        if (cursor != limit) return *cursor++;
        return Refill();
    }
    int PeekChar() {
        if (peek == -1) peek = NextByte();
        return peek;
    }
    int GetChar() {
        const int c = PeekChar();
        peek = -1;
        return c;
    }
    // Nothing waits in the tokenizer: no byte in peek, the look-ahead or the
    // block at hand.
    bool Drained() const { return peek == -1 && index == fill && cursor == limit; }
    // Forgets the rest of the block at hand, as if its bytes had not been
    // handed out (for a source that starts again).
    void DropBlock() { cursor = limit = nullptr; }
    // Reads the next token into out (at most size - 1 bytes and a NUL;
    // longer tokens are cut and the rest consumed). 1, or 0 at the end.
    int GetToken(char* out, unsigned size, int* length) { return ReadToken<true>(out, size, length); }
    // GetToken without strings, as the repair scan reads a file whose bytes
    // may be anything: "/" and the regular bytes after it are a name, every
    // other delimiter is a token of its one byte ("(" begins no string that
    // could swallow the rest of the file, "<<" is two tokens).
    int GetBareToken(char* out, unsigned size, int* length) { return ReadToken<false>(out, size, length); }
    // Whether "%" begins a comment to the end of the line (as it does when
    // the tokenizer is made) or, off, is a token of its own byte (stream
    // data is no syntax). Only GetBareToken reads with comments off.
    void SetComments(bool on) { comments = on; }
    // The offset in the file of the next byte the tokenizer hands out (a
    // byte in peek counts as not handed out), or -1 for bytes that are not
    // the file's.
    int32_t Offset() {
        const int32_t position = source->Position();
        return position < 0 ? -1 : position - Unconsumed() - (peek != -1 ? 1 : 0);
    }
    // Forgets every byte it holds, to read on from wherever the source is
    // put next.
    void Restart() {
        peek = -1;
        index = fill = 0;
        hasPending = false;
        cursor = limit = nullptr;
    }
    // Passes over the bytes of the block at hand that can only make tokens
    // of digits and the letters n and f (a cross-reference table's entries,
    // "0000000017 00000 n") and white space, up to the start of the token
    // that may go on past them: the tokens passed are none that a search
    // for a keyword such as "trailer" could stop at. Does nothing while a
    // token or a byte other than white space waits. Throws nothing.
    void PassTableRun();
    static int IsNumber(const char* text);

    // One direct object from one token (see the implementation); the type
    // code, PDF_ARRAY_END / PDF_DICTIONARY_END, or 0.
    int GetObject(CPDFObject** out);
    // One complete object (arrays and dictionaries filled, a dictionary
    // followed by "stream" made a stream), or null.
    std::unique_ptr<CPDFObject> ReadObject() { return std::unique_ptr<CPDFObject>(ReadNew()); }

    // True when ReadObject would read here a dictionary (or stream) whose
    // first "Type" entry is not the name type: another name, something
    // else, or no "Type" at all. False for that name, for a reference (which
    // may name that type) and for an object that is no dictionary. No object
    // is made; the bytes read are consumed, so
    // nothing else is read with this tokenizer afterwards. Throws
    // PDFMemoryException only for a name that cannot be held, as ReadObject
    // would.
    bool IsOtherDictionary(const char* type);

private:
    // ReadObject, inline in it so that a caller that takes the object over
    // pays nothing for the holder.
    CPDFObject* ReadNew();
    // The byte after the block at hand, from a new block.
    int Refill();
    // Tops the look-ahead buffer up to kLookaheadSize bytes from the source.
    void FillLookahead();
    int SourceByte() { return cursor != limit ? *cursor++ : Refill(); }
    // GetToken for every token (Strings), or GetBareToken.
    template <bool Strings>
    int ReadToken(char* buffer, unsigned size, int* length);
    // Bytes handed out by the source and not consumed.
    int Unconsumed() const { return fill - index + static_cast<int>(limit - cursor); }
    bool TakeReferenceTail(char* generation);
    bool TakeTailInBlock(char* generation);
    int PassToken(char* name);
    // What NestedObject gives: the object read, or the kind of the object
    // passed over.
    template <bool Make>
    using Nested = std::conditional_t<Make, CPDFObject*, int>;
    template <bool Make>
    static Nested<Make> Result(CPDFObject* object, int kind) {
        if constexpr (Make) {
            return object;
        } else {
            return kind;
        }
    }
    // One level of ReadObject (Make) or of the pass of IsOtherDictionary.
    template <bool Make>
    Nested<Make> NestedObject(int depth, char* name);
    // After a number token: whether the next two tokens are a number and
    // "R" alone, within the next kLookaheadSize bytes; none of them is
    // consumed. kFollowsInBlock when they were found whole in the block at
    // hand, with a byte after "R" there too.
    enum Follows { kNotFollowing, kFollows, kFollowsInBlock };
    Follows ReferenceFollows();
    // The look-ahead's tokens, as the in-block step's classify mode tells
    // them (see the implementation).
    enum LookKind { kLookEnd, kLookNumber, kLookR, kLookOther };
    template <LookKind Want>
    static LookKind Classify(const unsigned char*& p, const unsigned char* end);
    enum ReferenceTail { kNoTail, kTail, kCut, kCutAfterR };
    static ReferenceTail TailOf(const unsigned char* p, const unsigned char* end);
    // After a dictionary with "Length": the keyword "stream" and its line
    // end are consumed (true), or the token read instead is pushed back.
    bool StreamFollows();
    static int TokenKind(const char* token, bool* point);
    // A token read after a dictionary that turned out not to be "stream":
    // kept here so that the container around the dictionary reads it next.
    void PushBack(const char* token, int length);

    CKestrinMemory& memory;
    int peek;
    int buffer[kLookaheadSize];
    int index;
    int fill;
    ByteSource* source;
    const unsigned char* cursor; // the block at hand: [cursor, limit)
    const unsigned char* limit;
    char pending[kTokenBufferSize];
    int pendingLength;
    bool hasPending;
    bool comments;
    // Set when a read reached kMaxObjectDepth or kMaxObjectsPerRead: every
    // open container stops.
    bool stopped;
    unsigned objectsRead; // objects made by the current ReadObject
};

} // namespace Kestrin

#endif
