// The page contents: every content stream of the page read and decoded at
// once, then parsed as one byte sequence, operator by operator.
#ifndef KESTRIN_PAGE_CKESTRINCONTENTS_H
#define KESTRIN_PAGE_CKESTRINCONTENTS_H

#include "objects/CPDFArray.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFTokenizer.h"

// The operators that NextOperator recognises, with their codes.
constexpr int MAX_OPERATOR_OBJECTS = 33;

struct ContentOperator {
    char name[4];
    int operandCount;
    int operandTypes[MAX_OPERATOR_OBJECTS];
    int operatorCode;
};

extern const ContentOperator g_contentOperators[18];

class CKestrinContents {
public:
    // One content stream's decoded bytes.
    class CKestrinContent : public Kestrin::CPDFStream {
    public:
        CKestrinContent();                                      // empty: no data
        explicit CKestrinContent(const Kestrin::CPDFDictionary& stream); // reads and decodes
        ~CKestrinContent() override;

        unsigned char* data;
        unsigned dataLength;
    };

    // contentsValue: the page's "Contents" value, unresolved (borrowed).
    // Throws PDFInvalidPDFException, or the failures of reading the data.
    explicit CKestrinContents(const Kestrin::CPDFObject* contentsValue);
    virtual ~CKestrinContents();

    void Rewind();
    // The next operator's code (1..18), OP_NONE (0) or OP_END (-1); the
    // operands of a recognised operator are appended to operands as copies.
    int NextOperator(Kestrin::CPDFArray* operands);
    static int ReadContentByte(void* context);

    unsigned count;
    CKestrinContent** streams;
    Kestrin::CPDFTokenizer* tokenizer;
    unsigned streamIndex;
    unsigned streamPosition;
};

#endif
