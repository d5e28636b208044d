// SPDX-License-Identifier: Apache-2.0
#include "page/CPDFDocumentImpl.h"

#include "core/Errors.h"
#include "document/CKestrinXref.h"
#include "document/FetchObject.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "page/CKestrinContents.h"
#include "page/CKestrinResources.h"
#include "page/CKestrinResourcesCache.h"

using namespace Kestrin;

CPDFDocumentImpl::CPDFDocumentImpl(const DocumentFile& file, const PageEntry* entry, CKestrinResourcesCache* shared)
    : memory(*file.memory), page(nullptr), contents(nullptr), resources(nullptr), boxes(), hasBox(), heldResources() {
    const uint32_t result = TrapErrors([&] {
        if (!entry) ThrowInvalidPDF();
        // The page tree read the dictionary already when it kept the page's
        // own values; else it is read here.
        const CPDFDictionary* dictionary = nullptr;
        if (!entry->own) {
            page = FetchObject(file, entry->page.Get(), 1, 1).release();
            // A page that is not a dictionary cannot be read as one.
            dictionary = AsDictionary(page);
            if (!dictionary) ThrowInvalidPDF();
        }
        // "Contents" is optional: a page without it (or whose value is or
        // names the null object) is a blank page, whose walk ends at once.
        const CPDFIndirect ownContents(entry->contents.Get());
        const CPDFObject* contentsValue = !entry->own              ? dictionary->Find(g_pdfKeys[KEY_Contents])
                                          : entry->contents.number ? &ownContents
                                                                   : nullptr;
        contents = new CKestrinContents(file, contentsValue);

        // "/MediaBox [0 0 612 792]", its own or its nearest ancestor's; a box
        // that is not an array of at least four numbers is taken as absent,
        // leaving the host's record as it was. Corners are kept as stored.
        const int boxAttributes[2] = {INHERIT_MEDIABOX, INHERIT_CROPBOX};
        for (int b = 0; b < 2; ++b) {
            if (entry->own && entry->boxState[b] != OWN_BOX_ABSENT) {
                hasBox[b] = entry->boxState[b] == OWN_BOX_READ;
                for (int i = 0; hasBox[b] && i < 4; ++i) boxes[b][i] = entry->boxes[b][i];
                continue;
            }
            CPDFResolved value(file.resolver);
            hasBox[b] = ReadBoxResolved(file.resolver, Attribute(*entry, boxAttributes[b], value), boxes[b]);
        }
        // The page's own "Resources" unless it is or names nothing, else the
        // one it inherits, as for every attribute.
        if (!OpenResources(file, Stored(*entry, INHERIT_RESOURCES), shared)) {
            OpenResources(file, entry->inherited[INHERIT_RESOURCES], shared);
        }
    });
    if (result != 0) {
        Release();
        // Memory running out stays what it is; any other failure means a
        // page that cannot be read.
        if (result == PDF_E_MEMORY) ThrowMemory();
        ThrowInvalidPDF();
    }
}

CPDFDocumentImpl::~CPDFDocumentImpl() { Release(); }

void CPDFDocumentImpl::Release() {
    delete contents;
    contents = nullptr;
    resources = nullptr;
    heldResources.Release();
    delete page;
    page = nullptr;
}

// As the page tree kept it (it keeps no box that the open must read), or
// from the page's dictionary.
const CPDFObject* CPDFDocumentImpl::Stored(const PageEntry& entry, int attribute) const {
    if (!entry.own) return AsDictionary(page)->Find(InheritedKey(attribute));
    return attribute == INHERIT_RESOURCES ? entry.resources : nullptr;
}

// The page's own value wins; else the value of the "Pages" node that the
// tree walk found nearest above the page with one.
const CPDFObject* CPDFDocumentImpl::Attribute(const PageEntry& entry, int attribute, CPDFResolved& value) {
    if (const CPDFObject* own = value.Reset(Stored(entry, attribute))) return own;
    return value.Reset(entry.inherited[attribute]);
}

// "/Resources 4 0 R" names what every page naming it reads alike: the
// resources built from it once are shared. A reference reads its object
// whole (followed along a chain); a direct dictionary is read where it
// stands.
bool CPDFDocumentImpl::OpenResources(const DocumentFile& file, const CPDFObject* value,
                                     CKestrinResourcesCache* shared) {
    const CPDFIndirect* reference = AsReference(value);
    const SmartPtr<CKestrinResources>* kept = reference && shared ? shared->Find(reference->GetValue()) : nullptr;
    if (kept) {
        heldResources = *kept;
    } else {
        CPDFResolved read(file.resolver);
        const CPDFObject* resolved = read.Reset(value);
        if (!resolved) return false;
        std::unique_ptr<CPDFObject> taken = reference ? read.Take() : nullptr;
        heldResources = SmartPtr<CKestrinResources>(taken ? new CKestrinResources(file, std::move(taken))
                                                          : new CKestrinResources(file, resolved));
        if (reference && shared) shared->Keep(reference->GetValue(), heldResources);
    }
    resources = heldResources.Get();
    return true;
}

// A box found nowhere leaves its record as the caller filled it; a missing
// "CropBox" is not replaced by the media box.
void CPDFDocumentImpl::GetBoxes(float* mediaBox, float* cropBox) {
    float* records[2] = {mediaBox, cropBox};
    for (int b = 0; b < 2; ++b) {
        if (!records[b] || !hasBox[b]) continue;
        for (int i = 0; i < 4; ++i) records[b][i] = boxes[b][i];
    }
}
