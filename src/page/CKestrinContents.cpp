#include "page/CKestrinContents.h"

CKestrinContents::CKestrinContents(const Kestrin::CPDFObject*) {}
CKestrinContents::~CKestrinContents() {}
