// SPDX-License-Identifier: Apache-2.0
// The page contents: the page's content streams, parsed as one byte
// sequence, operator by operator. A stream is decoded when the page opens,
// or, when only memory can stop its decoding, when its bytes are first read
// (CKestrinContent below).
#ifndef KESTRIN_PAGE_CKESTRINCONTENTS_H
#define KESTRIN_PAGE_CKESTRINCONTENTS_H

#include "core/Limits.h"
#include "document/StreamData.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFTokenizer.h"

// One row of the table of the operators that NextOperator recognises.

struct ContentOperator {
    char name[4];
    int operandCount;
    int operandTypes[Kestrin::kMaxOperatorObjects];
    int operatorCode;
};

extern const ContentOperator g_contentOperators[18];

class CKestrinContents : public Kestrin::ByteSource {
public:
    // One content stream's decoded bytes. Both constructors may throw (the
    // failures of InitStream and ReadData).
    //
    // A stream whose decoding nothing but memory can stop is decoded when
    // its bytes are first read, not when the page opens: a page whose
    // content is never walked costs no inflation. Every other stream is
    // decoded at once, so a page whose content cannot be decoded still
    // fails to open.
    class CKestrinContent : public Kestrin::CPDFStream {
    public:
        explicit CKestrinContent(CKestrinMemory& memoryService); // empty: no data
        // From a stream read for this content, whose entries it takes over
        // (stream is left empty); reads and decodes through source, or
        // plans to.
        CKestrinContent(const DocumentFile& source, Kestrin::CPDFStream* stream);
        ~CKestrinContent() override;

        // Decodes a planned stream's data now, through the file it was
        // planned with. Throws PDFMemoryException.
        void Settle(const DocumentFile& source);
        // The decoded size, or while the stream waits the most it can be.
        uint64_t Size() const { return pending ? bound : dataLength; }

        unsigned char* data;
        unsigned dataLength;

    private:
        bool pending; // planned, not decoded yet
        StreamChain chain;
        uint64_t bound;
    };

    // contentsValue: the page's "Contents" value, unresolved (borrowed);
    // the streams are read through file, which outlives the contents.
    // Throws PDFInvalidPDFException, or the failures of reading the data.
    CKestrinContents(const DocumentFile& file, const Kestrin::CPDFObject* contentsValue);
    ~CKestrinContents() override;

    // Resets the byte source to the first stream; meant for the start, as
    // the tokenizer's look-ahead is kept.
    void Rewind();
    // The next operator's code (1..18), OP_NONE (0) or OP_END (-1, only once
    // every byte is read); the operands of a recognised operator are
    // appended to operands as copies. The quote operators come as the
    // operators they stand for, one per call: ' (operand s) as T* and Tj
    // with s, " (aw ac s) as Tw with aw, Tc with ac, T* and Tj with s.
    // Throws only when memory runs out.
    int NextOperator(Kestrin::CPDFArray* operands);
    // The tokenizer's byte source over all streams, in blocks: the rest of a
    // stream, then its line feed; 0 at the end. Giving back is not needed
    // (the tokenizer lives as long as this object), and the bytes have no
    // file position. Throws PDFMemoryException (a stream decoded when it is
    // reached).
    unsigned Next(const unsigned char** data) override;
    void GiveBack(unsigned) override {}
    int32_t Position() override { return -1; }

    CKestrinMemory& memory; // file's
    unsigned count;
    CKestrinContent** streams;
    Kestrin::CPDFTokenizer* tokenizer; // null until the walk first reads
    unsigned streamIndex;
    unsigned streamPosition;

    // The row of a quote operator and the operators it stands for.
    struct QuoteOperator;

private:
    explicit CKestrinContents(const DocumentFile& file); // no streams yet
    Kestrin::CPDFTokenizer& Tokenizer();                 // made on first use
    void Load(const Kestrin::CPDFObject* contentsValue);
    void Release();
    bool AtEnd() const;
    const CKestrinContent* StreamAt(unsigned index); // decoded when it waits
    void SkipInlineImage();
    // The next of the operators that the quote operator read last stands
    // for, with its operand handed over.
    int NextQuoteStep(Kestrin::CPDFArray* operands);
    void DropQuote();

    const DocumentFile& file;
    // A quote operator whose operators are being handed out (null when
    // none is), the next of them, and its operands not yet handed out.
    const QuoteOperator* quote;
    unsigned quoteStep;
    Kestrin::CPDFObject* quoteOperands[3];
};

#endif
