// SPDX-License-Identifier: Apache-2.0
// Repair of a damaged cross-reference table: the members of CKestrinXrefImpl
// that work from the scan of the whole file (document/CKestrinXrefScan.h).
#include <cstring>
#include <memory>
#include <new>

#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"
#include "document/CKestrinXrefScan.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFStream.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

typedef std::unique_ptr<CPDFObject> ObjectOwner;

// A trailer that names its catalog: "/Root 1 0 R".
bool HasRoot(const CPDFDictionary* trailer) { return trailer && AsReference(trailer->Find(g_pdfKeys[KEY_Root])); }

} // namespace

CKestrinXrefScan* CKestrinXrefImpl::Scan() {
    if (!scan) {
        // Kept only once complete: a scan cut short by the memory service
        // is not used later.
        std::unique_ptr<CKestrinXrefScan> made(new (std::nothrow) CKestrinXrefScan(byteStream, memory));
        if (!made) ThrowMemory();
        made->Run();
        scan = std::move(made);
    }
    return scan.get();
}

bool CKestrinXrefImpl::Relocate(ObjectRef reference, unsigned tried, unsigned* offset) {
    // A free entry deletes its object: a reference to it stays missing, and
    // the object's older bytes in the file are not brought back.
    const XrefEntry* entry = GetEntry(reference.first);
    if (entry && entry->kind == XREF_FREE) return false;
    uint32_t found = 0;
    uint16_t generation = 0;
    if (!Scan()->Find(reference.first, &found, &generation) || found == tried) return false;
    *offset = found;
    return true;
}

bool CKestrinXrefImpl::RecordStreamEntry(uint64_t number, XrefEntryKind kind, uint32_t first, uint32_t second) {
    if (kind != XREF_IN_STREAM) return false; // objects in the file come from the scan itself
    uint32_t offset = 0;
    uint16_t generation = 0;
    // An "N G obj" written after the stream is a newer definition.
    if (scan->Find(static_cast<unsigned>(number < UINT32_MAX ? number : UINT32_MAX), &offset, &generation) &&
        offset > repairStreamOffset) {
        return false;
    }
    return RecordEntry(number, kind, first, second);
}

void CKestrinXrefImpl::Rebuild() {
    records.Clear();
    listed = 0;
    size = 0;
    root = info = encrypt = ObjectRef(0, 0);
    fileId.reset();
    fileIdLength = 0;

    const CKestrinXrefScan* found = Scan();
    // The cross-reference streams the scan met, newest first: their objects
    // in object streams belong to the table too, so it must also hold the
    // numbers below their "Size" (within the bound of a read table's).
    const unsigned streams = found->XrefStreams().Count();
    ObjectOwner stream[kMaxRepairXrefStreams];
    const uint64_t bound = kMaxXrefSize;
    uint64_t slots = found->Count();
    for (unsigned i = 0; i < streams; ++i) {
        stream[i] = ReadScannedObject(byteStream, memory, found->XrefStreams().Newest(i), true);
        const CPDFStream* xrefStream = AsStream(stream[i].get());
        if (!xrefStream || !HasType(xrefStream, g_pdfKeys[KEY_XRef])) {
            stream[i].reset();
            continue;
        }
        const CPDFInteger* declared = AsNumber(xrefStream->Find(g_pdfKeys[KEY_Size]));
        if (declared && declared->ExactInteger() > 0 && static_cast<uint64_t>(declared->ExactInteger()) > slots) {
            slots = static_cast<uint64_t>(declared->ExactInteger());
        }
    }
    if (slots > bound) slots = bound;
    if (slots == 0) ThrowInvalidPDF();
    size = static_cast<unsigned>(slots);
    listed = size;

    // Newest stream first, and the first entry recorded for a number wins: a
    // newer stream's entry over an older one's, and an "N G obj" written
    // after a stream over the stream's entry. A stream that cannot be read
    // gives nothing.
    for (unsigned i = 0; i < streams; ++i) {
        if (!stream[i]) continue;
        repairStreamOffset = found->XrefStreams().Newest(i);
        try {
            ReadXrefStream(AsStream(stream[i].get()), &CKestrinXrefImpl::RecordStreamEntry);
        } catch (const PDFInvalidPDFException&) {
        } catch (const PDFUnsupportedPDFException&) {
        } catch (const PDFFilterException&) {
        }
    }
    const unsigned end = size < found->Count() ? size : found->Count();
    for (unsigned number = found->NextFound(1, end); number < end; number = found->NextFound(number + 1, end)) {
        uint32_t offset = 0;
        uint16_t generation = 0;
        if (found->Find(number, &offset, &generation)) RecordEntry(number, XREF_IN_FILE, offset, generation);
    }

    // The trailer: the newest "trailer" dictionary with "Root", else the
    // dictionary of the newest cross-reference stream with "Root". "Root",
    // "Info", "Encrypt" and "ID" all come from that one dictionary.
    const CPDFDictionary* chosen = nullptr;
    ObjectOwner trailer;
    for (unsigned i = 0; i < found->Trailers().Count() && !chosen; ++i) {
        trailer = ReadScannedObject(byteStream, memory, found->Trailers().Newest(i), false);
        const CPDFDictionary* dictionary = AsPlainDictionary(trailer.get());
        if (HasRoot(dictionary)) chosen = dictionary;
    }
    for (unsigned i = 0; i < streams && !chosen; ++i) {
        if (HasRoot(AsDictionary(stream[i].get()))) chosen = AsDictionary(stream[i].get());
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
        ObjectOwner catalog = ReadScannedObject(byteStream, memory, offset, true);
        if (HasType(AsDictionary(catalog.get()), "Catalog")) {
            root = ObjectRef(number, generation);
            return;
        }
    }
}
