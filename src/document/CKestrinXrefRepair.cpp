// Repair of a damaged cross-reference table: the members of CKestrinXrefImpl
// that work from the scan of the whole file (document/CKestrinXrefScan.h).
#include <cstring>
#include <memory>
#include <new>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "document/CKestrinXref.h"
#include "document/CKestrinXrefScan.h"
#include "objects/CPDFDictionary.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

typedef std::unique_ptr<CPDFObject> ObjectOwner;

// A trailer that names its catalog: "/Root 1 0 R".
bool HasRoot(const CPDFDictionary* trailer) {
    return trailer && AsReference(trailer->Find(g_pdfKeys[KEY_Root]));
}

} // namespace

CKestrinXrefScan* CKestrinXrefImpl::Scan() {
    if (!scan) {
        // Kept only once complete: a scan cut short by the memory service
        // is not used later.
        std::unique_ptr<CKestrinXrefScan> made(new (std::nothrow) CKestrinXrefScan());
        if (!made) ThrowMemory();
        made->Run();
        scan = std::move(made);
    }
    return scan.get();
}

bool CKestrinXrefImpl::Relocate(ObjectRef reference, unsigned tried, unsigned* offset) {
    const unsigned number = reference.first;
    // A free entry ("0000000000 00001 f", offset 0) deletes an object: the
    // generation it holds is the deleted one's plus one, so a reference to
    // the deleted object stays missing and its older bytes in the file are
    // not brought back. An "n" entry at offset 0 (its digits unreadable)
    // keeps the generation of its object and is looked up.
    const ObjectRef* entry = number < listed && number < size && entries ? entries[number] : nullptr;
    if (entry && entry->first == 0 && entry->second != reference.second) return false;
    uint32_t found = 0;
    uint16_t generation = 0;
    if (!Scan()->Find(number, &found, &generation) || found == tried) return false;
    *offset = found;
    return true;
}

void CKestrinXrefImpl::Rebuild() {
    listed = 0;
    size = 0;
    root = info = encrypt = ObjectRef(0, 0);
    std::memset(fileId, 0, sizeof fileId);

    const CKestrinXrefScan* found = Scan();
    if (found->Count() == 0) ThrowInvalidPDF();
    size = found->Count();
    entries = static_cast<ObjectRef**>(theMemory->Allocate(static_cast<unsigned>(size * sizeof(ObjectRef*))));
    std::memset(entries, 0, size * sizeof(ObjectRef*));
    listed = size;
    for (unsigned number = 1; number < size; ++number) {
        uint32_t offset = 0;
        uint16_t generation = 0;
        if (!found->Find(number, &offset, &generation)) continue;
        entries[number] = new (std::nothrow) ObjectRef(offset, generation);
        if (!entries[number]) ThrowMemory();
    }

    // The trailer: the newest "trailer" dictionary with "Root", else the
    // dictionary of the newest cross-reference stream with "Root". "Root",
    // "Info", "Encrypt" and "ID" all come from that one dictionary.
    const CPDFDictionary* chosen = nullptr;
    ObjectOwner trailer;
    for (unsigned i = 0; i < found->Trailers().Count() && !chosen; ++i) {
        trailer.reset(ReadObjectAt(found->Trailers().Newest(i), false));
        if (trailer && trailer->type == PDF_DICTIONARY && HasRoot(AsDictionary(trailer.get()))) {
            chosen = AsDictionary(trailer.get());
        }
    }
    for (unsigned i = 0; i < found->XrefStreams().Count() && !chosen; ++i) {
        trailer.reset(ReadObjectAt(found->XrefStreams().Newest(i), true));
        if (trailer && trailer->type == PDF_STREAM && HasRoot(AsDictionary(trailer.get()))) {
            chosen = AsDictionary(trailer.get());
        }
    }
    if (chosen) {
        try {
            ApplyTrailer(chosen);
        } catch (const PDFInvalidPDFException&) {
            // A "Prev" that is no offset: the chain is not followed here, and
            // the values were taken before it was read.
        }
        return;
    }

    // Else the newest object that says "/Type /Catalog" (checked again
    // where the rebuilt table puts its number) is the root. Without one the
    // root stays unset and the file has no pages, as a read table whose
    // "Root" leads nowhere.
    for (unsigned i = 0; i < found->Catalogs().Count(); ++i) {
        const unsigned number = found->Catalogs().Newest(i);
        uint32_t offset = 0;
        uint16_t generation = 0;
        if (!found->Find(number, &offset, &generation)) continue;
        ObjectOwner catalog(ReadObjectAt(offset, true));
        const CPDFDictionary* dictionary = AsDictionary(catalog.get());
        const CPDFName* type = dictionary ? AsName(dictionary->Find(g_pdfKeys[KEY_Type])) : nullptr;
        if (type && type->IsEqual("Catalog")) {
            root = ObjectRef(number, generation);
            return;
        }
    }
}
