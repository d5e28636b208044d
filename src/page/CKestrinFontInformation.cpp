#include "page/CKestrinFontInformation.h"

#include <cstring>

#include "document/CPDFDocumentImpl.h"

CKestrinFontInformationImpl::CKestrinFontInformationImpl() : document(nullptr) {}
CKestrinFontInformationImpl::~CKestrinFontInformationImpl() { delete document; }
void CKestrinFontInformationImpl::SetDocument(CPDFDocumentImpl* handle) { document = handle; }
CPDFDocument* CKestrinFontInformationImpl::GetDocument() { return document; }
int CKestrinFontInformationImpl::CountFont() { return 0; }
int CKestrinFontInformationImpl::GetResourceName(unsigned, char*) { return 0; }
int CKestrinFontInformationImpl::GetCharRange(const char*, int* firstChar, int* lastChar) {
    *firstChar = 0;
    *lastChar = 0;
    return 0;
}
int CKestrinFontInformationImpl::GetWidths(const char*, short*) { return 0; }
int CKestrinFontInformationImpl::GetFontBBox(const char*, float*) { return 0; }
int CKestrinFontInformationImpl::GetBaseFont(const char*, char*) { return 0; }
int CKestrinFontInformationImpl::GetFontInfo(const char*, FontInfoRecord* record) {
    std::memset(record, 0, sizeof *record);
    return 0;
}
int CKestrinFontInformationImpl::GetCIDWidths(const char*, int*, unsigned*, unsigned) { return 0; }
int CKestrinFontInformationImpl::NextText(char**, int* length, TextStateRecord*) {
    *length = 0;
    return -1;
}
