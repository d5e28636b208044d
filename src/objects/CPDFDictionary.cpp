// SPDX-License-Identifier: Apache-2.0
#include "objects/CPDFDictionary.h"

#include <new>

#include "core/CKestrinMemory.h"
#include "core/Errors.h"

namespace Kestrin {

namespace {
constexpr unsigned kInitialEntries = 16;

DictEntry* AllocateEntries(CKestrinMemory& memory, unsigned n) {
    return static_cast<DictEntry*>(memory.Allocate(static_cast<unsigned>(n * sizeof(DictEntry))));
}
} // namespace

template <class P>
P CPDFIterator<P>::Current() {
    // Next moves index without a bound, so the end is checked here.
    if (index >= count) ThrowOutOfRange();
    // A copy of the pair: assigning to its fields leaves the dictionary unchanged, though its
    // pointers still lead to the objects the dictionary owns.
    return entries[index];
}

template <class P>
P CPDFIterator<P>::Last() {
    if (count == 0) ThrowOutOfRange();
    return entries[count - 1];
}

// Current and Last are defined in this file, so an iterator over another entry type needs its own
// instantiation here.
template class CPDFIterator<DictEntry>;

CPDFDictionary::CPDFDictionary(CKestrinMemory& memoryService)
    : CPDFObjectImpl<DictEntry*>(PDF_DICTIONARY), memory(memoryService), entries(value), count(0), capacity(0),
      length(0), offset(0) {
    CPDFDictionary::InitValue();
}

// Made empty first, so that a copy that fails part way is released by the
// destructor.
CPDFDictionary::CPDFDictionary(const CPDFDictionary& other) : CPDFDictionary(other.memory) { CopyFrom(other); }

void CPDFDictionary::CopyFrom(const CPDFDictionary& other) {
    for (unsigned i = 0; i < other.count; ++i) AddEntry(other.entries[i].first, other.entries[i].second);
    // The delegated constructor set both fields to zero, and AddEntry touches neither.
    length = other.length;
    offset = other.offset;
}

CPDFDictionary::CPDFDictionary(CPDFDictionary& other, Taking)
    : CPDFObjectImpl<DictEntry*>(PDF_DICTIONARY), memory(other.memory), entries(value), count(0), capacity(0),
      length(0), offset(0) {
    // entries is still null here, so the release in TakeEntries has nothing to free.
    TakeEntries(other);
}

CPDFDictionary::~CPDFDictionary() { CPDFDictionary::ReleaseValue(); }

CPDFObject* CPDFDictionary::Clone() const { return new CPDFDictionary(*this); }

void CPDFDictionary::InitValue() {
    count = 0;
    capacity = kInitialEntries;
    length = 0;
    offset = 0;
    entries = AllocateEntries(memory, kInitialEntries);
}

void CPDFDictionary::ReleaseValue() {
    if (!entries) return;
    for (unsigned i = 0; i < count; ++i) {
        // The pair's destructor deletes nothing it points to, so key and value are deleted first.
        delete entries[i].first;
        delete entries[i].second;
        entries[i].~DictEntry();
    }
    memory.Free(entries);
    entries = nullptr;
    count = 0;
}

void CPDFDictionary::TakeEntries(CPDFDictionary& other) {
    // other must be a different dictionary: this release would otherwise delete the very entries
    // to be taken.
    CPDFDictionary::ReleaseValue();
    entries = other.entries;
    count = other.count;
    capacity = other.capacity;
    length = other.length;
    offset = other.offset;
    other.entries = nullptr;
    other.count = 0;
    other.capacity = 0;
}

// Entries hold a virtual table, so they move by copy into a new block
// instead of a raw reallocation.
void CPDFDictionary::Grow() {
    if (count < capacity) return;
    if (!BlockFits(uint64_t{capacity} * 2, sizeof(DictEntry))) ThrowMemory();
    const unsigned doubled = capacity * 2;
    // Allocated before any entry moves: when that throws, the dictionary keeps its old block,
    // count and capacity.
    DictEntry* grown = AllocateEntries(memory, doubled);
    for (unsigned i = 0; i < count; ++i) {
        new (&grown[i]) DictEntry(entries[i]);
        // Ends only the old pair; its key and value live on through the copy in grown.
        entries[i].~DictEntry();
    }
    memory.Free(entries);
    entries = grown;
    capacity = doubled;
}

void CPDFDictionary::AddEntry(const char* key, const CPDFObject* entryValue) {
    AdoptEntry(key, entryValue ? entryValue->Clone() : nullptr);
}

// The key is copied as it stands: a decoded name such as "/#2Fa" (text
// "/a") must not be decoded a second time.
void CPDFDictionary::AddEntry(const CPDFName* key, const CPDFObject* entryValue) {
    // Both copies have owners until Append, so if making the name fails, the cloned value is
    // freed.
    std::unique_ptr<CPDFObject> copy(entryValue ? entryValue->Clone() : nullptr);
    std::unique_ptr<CPDFName> name(new CPDFName(*key));
    Append(std::move(name), std::move(copy));
}

void CPDFDictionary::AdoptEntry(const char* key, CPDFObject* entryValue) {
    std::unique_ptr<CPDFObject> owned(entryValue);
    std::unique_ptr<CPDFName> name(new CPDFName(memory, key));
    Append(std::move(name), std::move(owned));
}

void CPDFDictionary::AdoptEntry(CPDFName* key, CPDFObject* entryValue) {
    Append(std::unique_ptr<CPDFName>(key), std::unique_ptr<CPDFObject>(entryValue));
}

void CPDFDictionary::Append(std::unique_ptr<CPDFName> key, std::unique_ptr<CPDFObject> entryValue) {
    // Grow may throw while key and entryValue still own their objects; they are released only once
    // a slot exists.
    Grow();
    // The slot is raw memory, so the pair is constructed in place, not assigned.
    new (&entries[count]) DictEntry(key.release(), entryValue.release());
    ++count;
}

// Null also comes back for a key stored with a null value, so it does not prove the key missing.
CPDFObject* CPDFDictionary::Find(const char* text) const {
    for (unsigned i = 0; i < count; ++i) {
        if (entries[i].first->IsEqual(text)) return entries[i].second;
    }
    return nullptr;
}

CPDFObject** CPDFDictionary::SlotOf(const CPDFObject* entryValue) {
    for (unsigned i = 0; i < count; ++i) {
        // Compared by address, not content; a null entryValue finds the first entry holding null.
        if (entries[i].second == entryValue) return &entries[i].second;
    }
    return nullptr;
}

CPDFIteratorPtr<DictEntry> CPDFDictionary::GetIterator() const {
    return CPDFIteratorPtr<DictEntry>(new CPDFIterator<DictEntry>(count, entries));
}

} // namespace Kestrin
