// Placeholder implementation: no content.
#include "page/CKestrinContents.h"

const ContentOperator g_contentOperators[18] = {};

CKestrinContents::CKestrinContent::CKestrinContent() : data(nullptr), dataLength(0) {}
CKestrinContents::CKestrinContent::CKestrinContent(const Kestrin::CPDFDictionary& stream)
    : Kestrin::CPDFStream(stream), data(nullptr), dataLength(0) {}
CKestrinContents::CKestrinContent::~CKestrinContent() {}

CKestrinContents::CKestrinContents(const Kestrin::CPDFObject*)
    : count(0), streams(nullptr), tokenizer(nullptr), streamIndex(0), streamPosition(0) {}
CKestrinContents::~CKestrinContents() {}
void CKestrinContents::Rewind() { streamIndex = streamPosition = 0; }
int CKestrinContents::NextOperator(Kestrin::CPDFArray*) { return -1; }
int CKestrinContents::ReadContentByte(void*) { return -1; }
