// Placeholder implementation.
#include "page/CKestrinText.h"

#include <cstring>

#include "page/CKestrinContents.h"

CKestrinText::CKestrinText(CKestrinContents* pageContents) : textBuffer(nullptr), textState(), contents(pageContents) {
    Reset();
}
CKestrinText::~CKestrinText() {}
void CKestrinText::Reset() {
    std::memset(&textState, 0, sizeof textState);
    textState.horizontalScaling = 100;
    textState.matrix[0] = textState.matrix[3] = 1;
}
int CKestrinText::Next(char**, int* length, TextStateRecord* out) {
    *length = 0;
    *out = textState;
    return -1;
}
