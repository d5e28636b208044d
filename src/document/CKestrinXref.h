// The cross-reference reader: where every object of the file begins, the
// trailer values, and FetchObject, the one way to read an object by its
// reference.
#ifndef KESTRIN_DOCUMENT_CKESTRINXREF_H
#define KESTRIN_DOCUMENT_CKESTRINXREF_H

#include <cstdint>
#include <memory>

#include "objects/CPDFObject.h"

namespace Kestrin {
class CKestrinXrefScan;
}

enum ReferenceKind { REF_ROOT = 0, REF_INFO = 1, REF_ENCRYPT = 2 };

class CKestrinXref {
public:
    virtual ~CKestrinXref() {}
    virtual unsigned GetCount() = 0;
    virtual unsigned GetOffset(Kestrin::ObjectRef reference) = 0; // 0 when there is none
    virtual Kestrin::ObjectRef GetReference(int which) = 0;
    virtual unsigned char* GetFileId(unsigned char* buffer) = 0;  // 16 bytes
};

class CKestrinXrefImpl : public CKestrinXref {
public:
    // Reads every cross-reference section and trailer, or rebuilds the table
    // from a scan of the file when they cannot be read; throws
    // PDFInvalidPDFException, PDFUnsupportedPDFException or PDFMemoryException.
    CKestrinXrefImpl();
    ~CKestrinXrefImpl() override;
    unsigned GetCount() override;
    unsigned GetOffset(Kestrin::ObjectRef reference) override;
    Kestrin::ObjectRef GetReference(int which) override;
    unsigned char* GetFileId(unsigned char* buffer) override;

    Kestrin::ObjectRef** entries;
    unsigned listed;
    unsigned size;
    Kestrin::ObjectRef root;
    Kestrin::ObjectRef info;
    Kestrin::ObjectRef encrypt;
    unsigned char fileId[16];

    // Repair (CKestrinXrefRepair.cpp). The offset of the newest "N G obj" of
    // reference's number that the scan of the file found, for an entry whose
    // offset does not lead there; false when there is none, when it is the
    // offset already tried, and for a free entry that deleted the
    // reference's generation. Runs the scan on first need; may throw
    // PDFMemoryException.
    bool Relocate(Kestrin::ObjectRef reference, unsigned tried, unsigned* offset);

private:
    void Load();
    int32_t FindStartxref();
    void ReadSection();
    int32_t ApplyTrailer(const Kestrin::CPDFObject* trailer);
    void Release();
    // The table and trailer values from the scan alone; throws
    // PDFInvalidPDFException when it finds no object.
    void Rebuild();
    Kestrin::CKestrinXrefScan* Scan();

    std::unique_ptr<Kestrin::CKestrinXrefScan> scan; // null until first needed

    // Values of a subsection header, kept from one header to the next.
    int64_t subsectionFirst;
    int64_t subsectionCount;
};

extern CKestrinXref* theXref;

// Reads the object of reference from the file: a new object that the caller
// owns, or null. byNumber 0 reads at the current position (a trailer);
// resolve follows a reference that the object is to its target.
Kestrin::CPDFObject* FetchObject(Kestrin::ObjectRef reference, int byNumber, int resolve);

// Line helpers of the cross-reference parser.
void StripWhitespace(char* text);
void TrimTrailingWhitespace(char* text);

#endif
