// SPDX-License-Identifier: Apache-2.0
// Dictionaries (entries in insertion order, duplicate keys kept) and the
// iterator over their entries. Making, copying and adding entries allocate
// and throw PDFMemoryException (an adopted object is deleted first); Find
// and the accessors throw nothing.
#ifndef KESTRIN_OBJECTS_CPDFDICTIONARY_H
#define KESTRIN_OBJECTS_CPDFDICTIONARY_H

#include "objects/CPDFName.h"
#include "objects/CPDFObject.h"

namespace Kestrin {

typedef pair<CPDFName*, CPDFObject*> DictEntry;

// A snapshot cursor over a dictionary's entries; valid while the
// dictionary lives and receives no new entries.
template <class P>
class CPDFIterator {
public:
    CPDFIterator(unsigned int entryCount, P* entryArray) : index(0), count(entryCount), entries(entryArray) {}
    virtual ~CPDFIterator() {}
    virtual unsigned int Count() { return count; }
    virtual void First() { index = 0; }
    virtual void Next() { ++index; }
    // Throws PDFOutOfRangeException when index is not below count.
    virtual P Current();
    // Throws PDFOutOfRangeException for an empty dictionary.
    virtual P Last();

    unsigned int index;
    unsigned int count;
    P* entries;
};

// The sole owner of one iterator; handed out by value, never copied.
template <class P>
class CPDFIteratorPtr {
public:
    explicit CPDFIteratorPtr(CPDFIterator<P>* it) : iterator(it) {}
    CPDFIteratorPtr(CPDFIteratorPtr&& other) noexcept : iterator(other.iterator) { other.iterator = nullptr; }
    CPDFIteratorPtr(const CPDFIteratorPtr&) = delete;
    CPDFIteratorPtr& operator=(const CPDFIteratorPtr&) = delete;
    virtual ~CPDFIteratorPtr() { delete iterator; }
    CPDFIterator<P>* operator->() const { return iterator; }

    CPDFIterator<P>* iterator;
};

class CPDFDictionary : public CPDFObjectImpl<DictEntry*> {
public:
    explicit CPDFDictionary(CKestrinMemory& memoryService);
    CPDFDictionary(const CPDFDictionary& other);
    ~CPDFDictionary() override;
    CPDFObject* Clone() const override;
    void InitValue() override;
    void ReleaseValue() override;

    // Appends a new key made from the text and a clone of value (which stays
    // the caller's); no check for a key already present.
    void AddEntry(const char* key, const CPDFObject* value);
    void AddEntry(const CPDFName* key, const CPDFObject* value);
    // The same, taking ownership of value without a copy.
    void AdoptEntry(const char* key, CPDFObject* value);
    // Takes ownership of key and value, neither copied.
    void AdoptEntry(CPDFName* key, CPDFObject* value);
    // Takes the entries, length and offset of other without a copy, in place
    // of this dictionary's own; other is left without entries, to be
    // destroyed. Does not throw.
    void TakeEntries(CPDFDictionary& other);
    // The value of the first entry whose key is exactly text (borrowed), or null.
    CPDFObject* Find(const char* text) const;
    // Where the entry whose value is entryValue holds it, to replace it
    // there; null when no entry holds it.
    CPDFObject** SlotOf(const CPDFObject* entryValue);
    CPDFIteratorPtr<DictEntry> GetIterator() const;

    CKestrinMemory& memory;
    DictEntry*& entries;
    unsigned int count;
    unsigned int capacity;
    int length; // a stream's raw data length
    int offset; // a stream's data offset in the file

protected:
    struct Taking {};
    // Takes the entries, length and offset of other without a copy, as
    // TakeEntries does; allocates nothing and does not throw.
    CPDFDictionary(CPDFDictionary& other, Taking);
    // Copies the entries, length and offset of other into this (empty) dictionary.
    void CopyFrom(const CPDFDictionary& other);

private:
    void Grow();
    void Append(std::unique_ptr<CPDFName> key, std::unique_ptr<CPDFObject> entryValue);
};

} // namespace Kestrin

#endif
