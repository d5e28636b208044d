// SPDX-License-Identifier: Apache-2.0
// What the open file built from one object, kept by that object's reference,
// so that the pages that name the same object build it once: fonts
// (page/CKestrinFontCache.h) and page resources
// (page/CKestrinResourcesCache.h). What is kept is built from its objects
// alone, so it answers as a new build. Bounded by Slots entries and by
// MaxObjects objects in all; the oldest go first. Nothing here throws.
#ifndef KESTRIN_PAGE_SHAREDBYREFERENCE_H
#define KESTRIN_PAGE_SHAREDBYREFERENCE_H

#include <new>

#include "objects/CPDFObject.h"

template <class T, unsigned Slots, unsigned MaxObjects>
class SharedByReference {
public:
    // The count at which the objects of one build need no longer be counted:
    // a build of this many objects or more is not kept.
    static constexpr unsigned kCountLimit = MaxObjects + 1;

    SharedByReference() : entries(), next(0), objects(0) {}
    ~SharedByReference() {
        for (unsigned i = 0; i < Slots; ++i) Drop(i);
    }
    SharedByReference(const SharedByReference&) = delete;
    SharedByReference& operator=(const SharedByReference&) = delete;

    // What is kept for reference (valid until the next Keep), or null.
    const Kestrin::SmartPtr<T>* Find(const Kestrin::ObjectRef& reference) const {
        for (const Entry* entry : entries) {
            if (entry && entry->reference.first == reference.first && entry->reference.second == reference.second) {
                return &entry->built;
            }
        }
        return nullptr;
    }

    // Keeps built (not null), which holds size objects, unless it alone
    // exceeds the bound or memory for the entry runs out.
    void Keep(const Kestrin::ObjectRef& reference, const Kestrin::SmartPtr<T>& built, unsigned size) {
        if (size > MaxObjects) return;
        Entry* entry = new (std::nothrow) Entry(reference, built, size);
        if (!entry) return;
        // The oldest make room, for a free slot and for the objects.
        Drop(next);
        for (unsigned k = 1; k < Slots && objects + size > MaxObjects; ++k) Drop((next + k) % Slots);
        entries[next] = entry;
        objects += size;
        next = (next + 1) % Slots;
    }

private:
    struct Entry {
        Entry(const Kestrin::ObjectRef& from, const Kestrin::SmartPtr<T>& object, unsigned size)
            : reference(from), built(object), objects(size) {}
        Kestrin::ObjectRef reference;
        Kestrin::SmartPtr<T> built;
        unsigned objects;
    };

    void Drop(unsigned slot) {
        if (!entries[slot]) return;
        objects -= entries[slot]->objects;
        delete entries[slot];
        entries[slot] = nullptr;
    }

    Entry* entries[Slots];
    unsigned next;    // the oldest slot, replaced next
    unsigned objects; // objects held by all entries
};

#endif
