// SPDX-License-Identifier: Apache-2.0
#include "page/CKestrinResources.h"

#include <kestrin/kestrin.h>

#include "core/Errors.h"
#include "document/CKestrinXref.h"
#include "document/FetchObject.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinResource_Font.h"
#include "page/CKestrinResource_XObj.h"

using namespace Kestrin;

namespace {

// The kinds that RESOURCE_ANY tries, in order.
constexpr int kFirstKind = 1;
constexpr int kLastKind = 7;

// Resources' sub-dictionary key, given directly or by reference (holder
// keeps what it reads). Any other value gives the page no such resources.
const CPDFDictionary* SubDictionary(const CPDFDictionary* resources, int key, CPDFResolved& holder) {
    return AsPlainDictionary(FindResolved(resources, g_pdfKeys[key], holder));
}

} // namespace

CKestrinResources::CKestrinResources(const DocumentFile& source, const CPDFObject* resourcesValue)
    : fonts(nullptr), xobjects(nullptr), file(source), fetchedResources(), fontsRead(source.resolver),
      xobjectsRead(source.resolver) {
    // "/Resources << /Font << /F1 5 0 R >> >>" or "/Resources 4 0 R".
    const CPDFDictionary* resources = AsPlainDictionary(resourcesValue);
    if (!resources) {
        const CPDFIndirect* reference = AsReference(resourcesValue);
        if (!reference) ThrowInvalidPDF();
        fetchedResources = FetchObject(file, reference->GetValue(), 1, 1);
        // A reference to nothing readable is a missing object: the page
        // then has no fonts and no XObjects, but still opens.
        if (!fetchedResources) return;
        resources = AsPlainDictionary(fetchedResources.get());
        if (!resources) ThrowInvalidPDF();
    }
    ReadDictionaries(resources);
}

CKestrinResources::CKestrinResources(const DocumentFile& source, std::unique_ptr<CPDFObject> read)
    : fonts(nullptr), xobjects(nullptr), file(source), fetchedResources(std::move(read)), fontsRead(source.resolver),
      xobjectsRead(source.resolver) {
    const CPDFDictionary* resources = AsPlainDictionary(fetchedResources.get());
    if (!resources) ThrowInvalidPDF();
    ReadDictionaries(resources);
}

void CKestrinResources::ReadDictionaries(const CPDFDictionary* resources) {
    fonts = SubDictionary(resources, KEY_Font, fontsRead);
    xobjects = SubDictionary(resources, KEY_XObject, xobjectsRead);
}

// A sub-dictionary given directly stands in the resources, counted with
// them; one given by reference is held here.
unsigned CKestrinResources::CountHeldObjects(unsigned limit) const {
    const CPDFDictionary* resources = AsPlainDictionary(fetchedResources.get());
    unsigned size = CountObjects(resources, limit);
    const int keys[2] = {KEY_Font, KEY_XObject};
    const CPDFDictionary* read[2] = {fonts, xobjects};
    for (int i = 0; i < 2; ++i) {
        if (read[i] && resources && AsReference(resources->Find(g_pdfKeys[keys[i]]))) {
            size += CountObjects(read[i], limit);
        }
    }
    return size;
}

CKestrinResources::~CKestrinResources() {}

const CPDFDictionary* CKestrinResources::Dictionary(int kind) const {
    if (kind == RESOURCE_FONT) return fonts;
    if (kind == RESOURCE_XOBJECT) return xobjects;
    return nullptr;
}

unsigned CKestrinResources::Count(int kind) const {
    const CPDFDictionary* dictionary = Dictionary(kind);
    return dictionary ? dictionary->count : 0;
}

CPDFIteratorPtr<DictEntry> CKestrinResources::GetIterator(int kind) const {
    if (kind != RESOURCE_FONT && kind != RESOURCE_XOBJECT) ThrowOutOfRange();
    const CPDFDictionary* dictionary = Dictionary(kind);
    if (dictionary) return dictionary->GetIterator();
    // No such dictionary: an iterator over no entries, whose Current throws.
    return CPDFIteratorPtr<DictEntry>(new CPDFIterator<DictEntry>(0, nullptr));
}

CKestrinResource* CKestrinResources::GetResource(const char* name, int kind) const {
    if (kind == RESOURCE_ANY) {
        for (int k = kFirstKind; k <= kLastKind; ++k) {
            if (CKestrinResource* resource = GetResource(name, k)) return resource;
        }
        return nullptr;
    }
    const CPDFDictionary* dictionary = Dictionary(kind);
    if (!dictionary || !name) return nullptr;
    // "/F1 5 0 R": the object read from the file; an entry that refers to
    // nothing readable, or to something other than a dictionary or a
    // stream, gives no resource, like any other type of entry.
    CPDFResolved value(file.resolver);
    if (!AsDictionary(FindResolved(dictionary, name, value))) return nullptr;
    if (kind == RESOURCE_FONT) {
        // A font read from the file for this request gives its entries up
        // (Take hands it over); one written in the resources is copied.
        std::unique_ptr<CPDFObject> font = value.Take();
        return new CKestrinResource_Font(file.resolver, AsDictionary(font.get()), CKestrinResource::TakeEntries());
    }
    return new CKestrinResource_XObj(dictionary->memory);
}
