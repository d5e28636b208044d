// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ObjectTestSupport.h"
#include "core/Limits.h"
#include "objects/ShellPool.h"

using namespace Kestrin;
using testing_support::Describe;

namespace {

struct Tracked {
    explicit Tracked(int* counter) : deaths(counter) {}
    ~Tracked() { ++*deaths; }
    int* deaths;
};

} // namespace

TEST(CPDFScalar, TypeCodesAndClones) {
    const std::unique_ptr<CPDFObject> objects[] = {
        std::unique_ptr<CPDFObject>(new CPDFBoolean(1)),
        std::unique_ptr<CPDFObject>(new CPDFNull()),
        std::unique_ptr<CPDFObject>(new CPDFInteger(2.5f)),
        std::unique_ptr<CPDFObject>(new CPDFIndirect(ObjectRef(12, 3))),
    };
    const int types[] = {PDF_BOOLEAN, PDF_NULL, PDF_INTEGER, PDF_INDIRECT};
    const char* described[] = {"true", "null", "2.5", "12 3 R"};
    for (int i = 0; i < 4; ++i) {
        const std::unique_ptr<CPDFObject> clone(objects[i]->Clone());
        EXPECT_NE(clone.get(), objects[i].get());
        EXPECT_EQ(objects[i]->type, types[i]);
        EXPECT_EQ(clone->type, types[i]);
        EXPECT_EQ(Describe(clone.get()), described[i]);
    }
    EXPECT_EQ(CPDFNull().GetValue(), 0);
}

// The float stays what every reader sees; the exact integer is kept beside
// it only for integer tokens, and survives a clone.
TEST(CPDFScalar, ExactIntegerBesideTheFloat) {
    const CPDFInteger big(16777217.0f, 16777217);
    EXPECT_EQ(big.GetValue(), 16777216.0f);
    EXPECT_EQ(big.ExactInteger(), 16777217);
    const std::unique_ptr<CPDFInteger> clone(static_cast<CPDFInteger*>(big.Clone()));
    EXPECT_EQ(clone->ExactInteger(), 16777217);

    EXPECT_EQ(CPDFInteger(12.7f).ExactInteger(), 12);
    EXPECT_EQ(CPDFInteger(-12.7f).ExactInteger(), -12);
    EXPECT_EQ(CPDFInteger(1e30f).ExactInteger(), INT64_MAX);
}

TEST(CPDFObjectImpl, SetAndAssignValueStoreWithoutOwning) {
    CPDFIndirect reference(ObjectRef(1, 0));
    reference.SetValue(ObjectRef(7, 2));
    EXPECT_EQ(reference.GetValue().first, 7u);
    ObjectRef& stored = reference.AssignValue(ObjectRef(9, 4));
    EXPECT_EQ(&stored, &reference.value);
    EXPECT_EQ(stored.second, 4);
}

TEST(SmartPtr, SharesOneCountAndDeletesOnce) {
    int deaths = 0;
    {
        SmartPtr<Tracked> first(new Tracked(&deaths));
        {
            std::vector<SmartPtr<Tracked>> copies(2, first);
            copies.emplace_back();
            copies[2] = copies[1];
            EXPECT_EQ(*first.refCount, 4);
            EXPECT_EQ(copies[2].Get(), first.Get());
            copies[2] = copies[2]; // assignment to itself changes nothing
            EXPECT_EQ(*first.refCount, 4);
        }
        EXPECT_EQ(*first.refCount, 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);

    SmartPtr<Tracked> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    ASSERT_NE(empty.refCount, nullptr); // a null pointer still has a count
    EXPECT_EQ(*empty.refCount, 1);
}

TEST(SmartPtr, ResetGivesUpTheShareAndTakesTheNewObject) {
    int deaths = 0;
    SmartPtr<Tracked> a(new Tracked(&deaths));
    SmartPtr<Tracked> b(a);
    a.Reset(new Tracked(&deaths));
    EXPECT_EQ(deaths, 0); // b still holds the first object
    EXPECT_EQ(*a.refCount, 1);
    EXPECT_EQ(*b.refCount, 1);
    b.Reset(nullptr);
    EXPECT_EQ(deaths, 1);
    a.Reset(nullptr);
    EXPECT_EQ(deaths, 2);
}

TEST(Pair, IsAPlainValue) {
    DictEntry entry(nullptr, nullptr);
    EXPECT_EQ(entry.first, nullptr);
    ObjectRef reference(5, 65535);
    ObjectRef copy = reference;
    copy.first = 6;
    EXPECT_EQ(reference.first, 5u);
    EXPECT_EQ(copy.second, 65535);
}

// A freed shell serves the next object of a size in its step of 8 bytes,
// and every byte asked for is the object's (the sanitizer build, which
// poisons kept shells, reports any shell smaller than its object or used
// while kept).
using ShellPoolTest = testing_support::MemoryTest;

TEST_F(ShellPoolTest, AFreedShellServesTheNextObjectOfItsSize) {
    void* first = AllocateShell(17);
    std::memset(first, 0x11, 17);
    FreeShell(first, 17);
    void* second = AllocateShell(24);
    EXPECT_EQ(second, first);
    std::memset(second, 0x22, 24);
    // Past the sizes kept, the heap serves the shell itself.
    void* large = AllocateShell(kMaxPooledShellSize + 1);
    std::memset(large, 0x33, kMaxPooledShellSize + 1);
    FreeShell(large, kMaxPooledShellSize + 1);
    FreeShell(second, 24);
    // Objects come through the pool: a deleted name's shell is the next one's.
    CPDFObject* name = new CPDFName(*memory, "A");
    const void* shell = name;
    delete name;
    name = new CPDFName(*memory, "B");
    EXPECT_EQ(static_cast<const void*>(name), shell);
    delete name;
    ReleaseShells();
}
