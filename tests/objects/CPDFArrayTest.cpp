// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"

using namespace Kestrin;
using testing_support::Describe;

using CPDFArrayTest = testing_support::MemoryTest;

// Sixteen adds fill the starting capacity exactly, so it is still 16 after the loop; the
// seventeenth finds no free slot and doubles it to 32.
TEST_F(CPDFArrayTest, AddStoresClonesAndGrowsByDoubling) {
    CPDFArray array(*memory);
    EXPECT_EQ(array.type, PDF_ARRAY);
    EXPECT_EQ(array.capacity, 16u);
    for (int i = 0; i < 16; ++i) {
        CPDFInteger number(static_cast<float>(i));
        CPDFObject* stored = array.Add(&number);
        // The array holds a copy, which is why number can go out of scope at the end of each pass.
        EXPECT_NE(stored, &number);
    }
    EXPECT_EQ(array.capacity, 16u);
    CPDFName seventeenth(*memory, "/Last");
    array.Add(&seventeenth);
    EXPECT_EQ(array.count, 17u);
    EXPECT_EQ(array.capacity, 32u);
    EXPECT_EQ(Describe(&array), "[0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 /Last]");
    EXPECT_EQ(array.GetItem(16), array.items[16]);
    // Index 17 equals count, so the answer is null although capacity is 32: the bound is count,
    // not capacity.
    EXPECT_EQ(array.GetItem(17), nullptr);
}

TEST_F(CPDFArrayTest, CloneIsDeepAndAdoptTakesOwnership) {
    CPDFArray inner(*memory);
    CPDFInteger three(3);
    inner.Add(&three);
    CPDFArray outer(*memory);
    outer.Add(&inner);
    // Adopt keeps the pointer itself, so the name comes from new and is not deleted here.
    outer.Adopt(new CPDFName(*memory, "/A"));
    outer.Add(nullptr); // a null element is kept as null

    CPDFObject* clone = outer.Clone();
    CPDFArray* copy = static_cast<CPDFArray*>(clone);
    EXPECT_EQ(Describe(copy), "[[3] /A ~]");
    EXPECT_NE(copy->items[0], outer.items[0]);
    // The nested element differs too; a copy sharing it would lose it to one of the two deletes.
    EXPECT_NE(static_cast<CPDFArray*>(copy->items[0])->items[0], static_cast<CPDFArray*>(outer.items[0])->items[0]);
    delete clone;
    EXPECT_EQ(Describe(&outer), "[[3] /A ~]");
}
