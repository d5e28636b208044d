// The tokenizer over any byte source, and the object reader built on it.
// Reading tokens throws nothing; GetObject and ReadObject make objects and
// throw PDFMemoryException when memory runs out.
#ifndef KESTRIN_OBJECTS_CPDFTOKENIZER_H
#define KESTRIN_OBJECTS_CPDFTOKENIZER_H

#include "core/Limits.h"
#include "objects/CPDFObject.h"

namespace Kestrin {

enum CharClass { CHAR_REGULAR = 0, CHAR_WHITESPACE = 1, CHAR_DELIMITER = 2 };
extern const unsigned char g_charClass[256];

// Bytes of look-ahead that the reference check can see.
constexpr int kLookaheadSize = 130;

class CPDFTokenizer {
public:
    typedef int (*ReadFunction)(void* context);          // 0..255, or -1 when exhausted
    typedef void (*GiveBackFunction)(int count, void* context);

    CPDFTokenizer(ReadFunction readFunction, void* sourceContext, GiveBackFunction giveBackFunction);
    virtual ~CPDFTokenizer(); // gives the unconsumed look-ahead back

    int NextByte();
    int PeekChar();
    int GetChar();
    // Reads the next token into buffer (at most size - 1 bytes and a NUL;
    // longer tokens are cut and the rest consumed). 1, or 0 at the end.
    int GetToken(char* buffer, unsigned size, int* length);
    void FillLookahead();
    static int ReadLookahead(void* tokenizer);
    static int IsNumber(const char* text);

    // One direct object from one token (see the implementation); the type
    // code, PDF_ARRAY_END / PDF_DICTIONARY_END, or 0.
    int GetObject(CPDFObject** out);
    // One complete object (arrays and dictionaries filled, a dictionary
    // followed by "stream" made a stream), or null. The caller owns it.
    CPDFObject* ReadObject();

    ReadFunction read;
    int peek;
    int buffer[kLookaheadSize];
    int index;
    int fill;
    int lookIndex;
    void* context;
    GiveBackFunction giveBack;

private:
    CPDFObject* ReadObjectAt(int depth);
    // A token read after a dictionary that turned out not to be "stream":
    // kept here so that the container around the dictionary reads it next.
    void PushBack(const char* token, int length);

    char pending[kTokenBufferSize];
    int pendingLength;
    bool hasPending;
    // Set when a read reached kMaxObjectDepth or kMaxObjectsPerRead: every
    // open container stops.
    bool stopped;
    unsigned objectsRead; // objects made by the current ReadObject
};

} // namespace Kestrin

#endif
