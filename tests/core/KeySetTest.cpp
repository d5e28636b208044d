// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdint>

#include "ThrownCode.h"
#include "api/HostTables.h"
#include "core/CKestrinMemory.h"
#include "core/KeySet.h"

using Kestrin::KeySet;

namespace {

// The installed allocator as the memory service, for the test's lifetime.
class KeySetTest : public ::testing::Test {
protected:
    void SetUp() override { InstallAllocatorTable(&table); }

    HostAllocatorTable table{};
    CKestrinMemoryImpl memory{&table, nullptr};
};

} // namespace

// Keys that collide in the low bits (multiples of a large power of two), the
// key 0 (the empty-slot mark), the largest key, and enough keys to grow the
// table many times: each is found after every later insert.
TEST_F(KeySetTest, KeepsEveryKeyThroughGrowth) {
    KeySet set(memory);
    EXPECT_FALSE(set.Contains(0));
    EXPECT_TRUE(set.Insert(0));
    EXPECT_FALSE(set.Insert(0));
    EXPECT_TRUE(set.Insert(UINT64_MAX));
    constexpr uint64_t kKeys = 50000;
    for (uint64_t i = 1; i <= kKeys; ++i) {
        EXPECT_TRUE(set.Insert(i << 32)) << i;
        EXPECT_TRUE(set.Insert(i)) << i;
    }
    for (uint64_t i = 1; i <= kKeys; ++i) {
        EXPECT_FALSE(set.Insert(i << 32)) << i;
        EXPECT_TRUE(set.Contains(i)) << i;
    }
    EXPECT_TRUE(set.Contains(0));
    EXPECT_TRUE(set.Contains(UINT64_MAX));
    EXPECT_FALSE(set.Contains(kKeys + 1));
    EXPECT_FALSE(set.Contains((kKeys + 1) << 32));
    EXPECT_EQ(set.Count(), 2 * kKeys + 2);
}

TEST_F(KeySetTest, AnExhaustedAllocatorThrowsMemory) {
    table.alloc = [](unsigned, void*) -> void* { return nullptr; };
    KeySet set(memory);
    EXPECT_EQ(testing_support::ThrownCode<Kestrin::PDFMemoryException>([&] { set.Insert(7); }), PDF_E_MEMORY);
    EXPECT_FALSE(set.Contains(7));
    EXPECT_TRUE(set.Insert(0)); // needs no table
}
