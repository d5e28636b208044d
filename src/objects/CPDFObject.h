// SPDX-License-Identifier: Apache-2.0
// The object model's base classes: the type codes, CPDFObject,
// CPDFObjectImpl<T>, the value pair and the shared-ownership pointer.
#ifndef KESTRIN_OBJECTS_CPDFOBJECT_H
#define KESTRIN_OBJECTS_CPDFOBJECT_H

#include <cstddef>
#include <memory>

#include "objects/ShellPool.h"

// Strings, names, operators, arrays and dictionaries keep the memory service
// their buffers come from, and give them back to it.
class CKestrinMemory;

namespace Kestrin {

// Type codes carried in CPDFObject::type. Not consecutive: keep them exactly.
enum ObjectType {
    PDF_BOOLEAN = 1,
    PDF_INTEGER = 2, // every number, integer or real
    PDF_STRING = 3,
    PDF_NAME = 4,
    PDF_ARRAY = 5,
    PDF_DICTIONARY = 6,
    PDF_NULL = 7,
    PDF_INDIRECT = 8,
    PDF_STREAM = 16,
    PDF_OPERATOR = 32,
    // Results of CPDFTokenizer::GetObject for "]" and ">>"; never an object's type.
    PDF_ARRAY_END = 64,
    PDF_DICTIONARY_END = 128
};

class CPDFObject {
public:
    explicit CPDFObject(int objectType) : type(objectType) {}
    virtual ~CPDFObject() {}
    virtual CPDFObject* Clone() const = 0; // a deep copy; the caller owns it

    // Shells of every object class come through the shell pool.
    static void* operator new(size_t size) { return AllocateShell(size); }
    static void operator delete(void* block, size_t size) noexcept { FreeShell(block, size); }

    int type;

protected:
    CPDFObject(const CPDFObject&) = default;
    CPDFObject& operator=(const CPDFObject&) = delete;
};

template <class T>
class CPDFObjectImpl : public CPDFObject {
public:
    explicit CPDFObjectImpl(int objectType) : CPDFObject(objectType), value() {}
    virtual T GetValue() const { return value; }
    virtual void SetValue(T v) { value = v; }
    virtual T& AssignValue(const T& v) {
        SetValue(v);
        return value;
    }
    virtual void InitValue() {}
    virtual void ReleaseValue() {}

    T value;

protected:
    CPDFObjectImpl(const CPDFObjectImpl&) = default;
};

// A value class of two fields; owns nothing that it points to.
template <class A, class B>
class pair {
public:
    pair() : first(), second() {}
    pair(A a, B b) : first(a), second(b) {}
    pair(const pair&) = default;
    pair& operator=(const pair&) = default;
    virtual ~pair() {}

    A first;
    B second;
};

// An object number and generation.
typedef pair<unsigned int, unsigned short> ObjectRef;

// Shared ownership with an external count. Share only by copying another
// SmartPtr: a second SmartPtr made from the same raw pointer starts a second
// count. Making one allocates the count (and throws when memory runs out, the
// object then deleted); a sole owner is std::unique_ptr.
template <class T>
class SmartPtr {
public:
    SmartPtr() : ptr(nullptr), refCount(new int(1)) {}
    explicit SmartPtr(T* object) : ptr(object), refCount(nullptr) {
        std::unique_ptr<T> owner(object); // until the count exists
        refCount = new int(1);
        owner.release();
    }
    SmartPtr(const SmartPtr& other) : ptr(other.ptr), refCount(other.refCount) { AddRef(); }
    SmartPtr& operator=(const SmartPtr& other) {
        if (this == &other) return *this;
        Release();
        ptr = other.ptr;
        refCount = other.refCount;
        AddRef();
        return *this;
    }
    virtual ~SmartPtr() { Release(); }

    virtual void AddRef() {
        if (refCount) ++*refCount;
    }
    virtual void Release() {
        if (!refCount) return;
        if (--*refCount == 0) {
            delete ptr;
            ptr = nullptr;
            delete refCount;
        }
        refCount = nullptr;
    }

    // Gives up this pointer's share and takes sole ownership of object.
    void Reset(T* object) {
        SmartPtr fresh(object);
        Release();
        ptr = fresh.ptr;
        refCount = fresh.refCount;
        fresh.ptr = nullptr;
        fresh.refCount = nullptr;
    }

    T* Get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }

    T* ptr;
    int* refCount;
};

} // namespace Kestrin

#endif
