// The text helper: follows the text state through the page's content
// operators, one operator per call.
#ifndef KESTRIN_PAGE_CKESTRINTEXT_H
#define KESTRIN_PAGE_CKESTRINTEXT_H

#include <kestrin/kestrin.h>

class CKestrinContents;

class CKestrinText {
public:
    // contents is borrowed; rewinds it.
    explicit CKestrinText(CKestrinContents* pageContents);
    virtual ~CKestrinText();

    void Reset();
    // Takes one operator and returns its code (-1 at the end); copies the
    // text state into out; for Tj with a non-empty string sets *text and
    // *length (the bytes and a NUL belong to the helper, valid until the
    // next non-empty Tj). *length is set to 0 first. Null arguments are not
    // written. Throws PDFMemoryException when memory runs out.
    int Next(char** text, int* length, TextStateRecord* out);

    char* textBuffer;
    TextStateRecord textState;
    CKestrinContents* contents;
};

#endif
