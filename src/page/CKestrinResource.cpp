#include "page/CKestrinResource.h"

CKestrinResource::CKestrinResource() : kind(0), subtype(0) {}

CKestrinResource::CKestrinResource(const Kestrin::CPDFDictionary& source)
    : Kestrin::CPDFStream(source), kind(0), subtype(0) {}

CKestrinResource::~CKestrinResource() {}
