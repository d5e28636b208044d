// The page contents: every content stream of the page read and decoded at
// once, then parsed as one byte sequence, operator by operator.
#ifndef KESTRIN_PAGE_CKESTRINCONTENTS_H
#define KESTRIN_PAGE_CKESTRINCONTENTS_H

#include "core/Limits.h"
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

class CKestrinContents {
public:
    // One content stream's decoded bytes. Both constructors may throw (the
    // failures of InitStream and ReadData).
    class CKestrinContent : public Kestrin::CPDFStream {
    public:
        CKestrinContent();                                               // empty: no data
        explicit CKestrinContent(const Kestrin::CPDFDictionary& stream); // reads and decodes
        ~CKestrinContent() override;

        unsigned char* data;
        unsigned dataLength;
    };

    // contentsValue: the page's "Contents" value, unresolved (borrowed).
    // Throws PDFInvalidPDFException, or the failures of reading the data.
    explicit CKestrinContents(const Kestrin::CPDFObject* contentsValue);
    virtual ~CKestrinContents();

    // Resets the byte source to the first stream; meant for the start, as
    // the tokenizer's look-ahead is kept.
    void Rewind();
    // The next operator's code (1..18), OP_NONE (0) or OP_END (-1, only once
    // every byte is read); the operands of a recognised operator are
    // appended to operands as copies. Throws only when memory runs out.
    int NextOperator(Kestrin::CPDFArray* operands);
    // The tokenizer's byte source over all streams (context: this object):
    // 0..255, or -1 at the end.
    static int ReadContentByte(void* context);

    unsigned count;
    CKestrinContent** streams;
    Kestrin::CPDFTokenizer* tokenizer;
    unsigned streamIndex;
    unsigned streamPosition;

private:
    CKestrinContents(); // the tokenizer, no streams yet
    void Load(const Kestrin::CPDFObject* contentsValue);
    void Release();
    bool AtEnd() const;
    void SkipInlineImage();
};

#endif
