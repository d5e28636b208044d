#include "page/CKestrinResources.h"

CKestrinResources::CKestrinResources(const Kestrin::CPDFObject*) {}
CKestrinResources::~CKestrinResources() {}
