// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ThrownCode.h"
#include "api/HostTables.h"
#include "core/CKestrinMemory.h"
#include "core/Errors.h"

using testing_support::ThrownCode;

namespace {

// An allocator over malloc that records the client data it is given and
// answers null once its budget of successful calls is spent.
struct Budget {
    int remaining = 1 << 30;
    void* lastClient = nullptr;
    int frees = 0;
};

void* BudgetAlloc(unsigned size, void* client) {
    Budget* budget = static_cast<Budget*>(client);
    budget->lastClient = client;
    if (budget->remaining-- <= 0) return nullptr;
    return std::malloc(size);
}
void* BudgetRealloc(void* block, unsigned size, void* client) {
    Budget* budget = static_cast<Budget*>(client);
    if (budget->remaining-- <= 0) return nullptr;
    return std::realloc(block, size);
}
int BudgetReserved(void*) { return 42; }
void BudgetFree(void* block, void* client) {
    ++static_cast<Budget*>(client)->frees;
    std::free(block);
}

HostAllocatorTable budgetTable = {BudgetAlloc, BudgetRealloc, BudgetReserved, BudgetFree};

} // namespace

TEST(CKestrinMemory, ForwardsToTheInstalledTable) {
    HostAllocatorTable table{};
    InstallAllocatorTable(&table);
    CKestrinMemoryImpl memory(&table, nullptr);

    void* empty = memory.Allocate(0); // a page tree with "Count" 0 asks for this
    ASSERT_NE(empty, nullptr);
    memory.Free(empty);

    char* block = static_cast<char*>(memory.Allocate(4));
    std::memcpy(block, "abcd", 4);
    block = static_cast<char*>(memory.Reallocate(block, 1 << 20));
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    memory.Free(block);
    memory.Free(nullptr);
    EXPECT_EQ(memory.Reserved(), -1);
}

TEST(CKestrinMemory, NullFromTheHostThrowsMemoryException) {
    Budget budget;
    budget.remaining = 1;
    CKestrinMemoryImpl memory(&budgetTable, &budget);

    void* block = memory.Allocate(16);
    EXPECT_EQ(budget.lastClient, &budget);
    EXPECT_EQ(ThrownCode<Kestrin::PDFMemoryException>([&] { memory.Allocate(8); }), PDF_E_MEMORY);

    // A failed reallocation leaves the old block with the caller, still valid.
    std::memset(block, 7, 16);
    EXPECT_EQ(ThrownCode<Kestrin::PDFMemoryException>([&] { memory.Reallocate(block, 64); }), PDF_E_MEMORY);
    EXPECT_EQ(static_cast<unsigned char*>(block)[15], 7);
    memory.Free(block);
    EXPECT_EQ(budget.frees, 1);
    EXPECT_EQ(memory.Reserved(), 42);
}

TEST(CKestrinMemory, ClientDataCanBeSetLater) {
    Budget first;
    Budget second;
    CKestrinMemoryImpl memory(&budgetTable, &first);
    memory.SetClientData(&second);
    memory.Free(memory.Allocate(1));
    EXPECT_EQ(second.lastClient, &second);
    EXPECT_EQ(second.frees, 1);
    EXPECT_EQ(first.frees, 0);
}

// Blocks stay below 2 GiB: kMaxByteSize bytes fit, one more does not, in
// elements of any size.
TEST(CKestrinMemory, BlockFitsUpToTheByteBound) {
    const uint64_t bound = Kestrin::kMaxByteSize;
    EXPECT_TRUE(BlockFits(bound, 1));
    EXPECT_FALSE(BlockFits(bound + 1, 1));
    EXPECT_TRUE(BlockFits(bound / 8, 8));
    EXPECT_FALSE(BlockFits(bound / 8 + 1, 8));
    EXPECT_FALSE(BlockFits(UINT64_MAX, 8));
}
