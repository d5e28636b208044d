// Placeholder: the font-information object handed to the host.
#ifndef KESTRIN_PAGE_CKESTRINFONTINFORMATION_H
#define KESTRIN_PAGE_CKESTRINFONTINFORMATION_H

#include <kestrin/kestrin.h>

class CPDFDocumentImpl;

class CKestrinFontInformationImpl : public CKestrinFontInformation {
public:
    CKestrinFontInformationImpl();
    ~CKestrinFontInformationImpl() override;
    // Takes ownership of the page handle (null when the page could not be opened).
    void SetDocument(CPDFDocumentImpl* handle);

    CPDFDocument* GetDocument() override;
    int CountFont() override;
    int GetResourceName(unsigned index, char* name) override;
    int GetCharRange(const char* font, int* firstChar, int* lastChar) override;
    int GetWidths(const char* font, short* widths) override;
    int GetFontBBox(const char* font, float* box) override;
    int GetBaseFont(const char* font, char* name) override;
    int GetFontInfo(const char* font, FontInfoRecord* record) override;
    int GetCIDWidths(const char* font, int* values, unsigned* count, unsigned index) override;
    int NextText(char** text, int* length, TextStateRecord* state) override;

    CPDFDocumentImpl* document;
};

#endif
