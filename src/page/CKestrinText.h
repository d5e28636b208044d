// SPDX-License-Identifier: Apache-2.0
// The text helper: follows the text state through the page's content
// operators, one operator per call.
#ifndef KESTRIN_PAGE_CKESTRINTEXT_H
#define KESTRIN_PAGE_CKESTRINTEXT_H

#include <kestrin/kestrin.h>

class CKestrinContents;
class CKestrinMemory;
namespace Kestrin {
class CPDFObject;
}

class CKestrinText {
public:
    // contents is borrowed; rewinds it.
    // The shown text and the operands come from memory (borrowed).
    CKestrinText(CKestrinMemory& memoryService, CKestrinContents* pageContents);
    virtual ~CKestrinText();

    void Reset();
    // Takes one operator and returns its code (-1 at the end); copies the
    // text state into out; for a Tj or TJ that shows bytes sets *text and
    // *length (the bytes and a NUL belong to the helper, valid until the
    // next such operator). *length is set to 0 first. Null arguments are
    // not written. Throws PDFMemoryException when memory runs out.
    int Next(char** text, int* length, TextStateRecord* out);

    CKestrinMemory& memory;
    char* textBuffer;
    TextStateRecord textState;
    CKestrinContents* contents;

private:
    // The copy of the bytes that operand shows (Tj's string, or TJ's
    // strings joined), at most kMaxShownTextBytes of them, into textBuffer
    // and the outputs; nothing when it shows none.
    void Show(const Kestrin::CPDFObject* operand, char** text, int* length);
};

#endif
