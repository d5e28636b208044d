// SPDX-License-Identifier: Apache-2.0
// The resolving reader over a resolver of a few numbered objects: direct
// values lent, references followed, the null object and references to
// nothing read as null, box and number readers through references.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ObjectTestSupport.h"
#include "objects/ObjectResolver.h"
#include "objects/ResolvedValue.h"

using namespace Kestrin;
using testing_support::Describe;
using testing_support::ReadOne;

namespace {

// Objects by number, each read from its text; a chain of references is
// followed here as the file's resolver follows it, up to eight hops.
class TableResolver : public CPDFResolver {
public:
    std::map<unsigned, std::string> objects;
    int calls = 0;
    CPDFObject* Resolve(ObjectRef reference) override {
        ++calls;
        for (int hop = 0; hop < 8; ++hop) {
            auto found = objects.find(reference.first);
            if (found == objects.end()) return nullptr;
            CPDFObject* object = ReadOne(found->second).release();
            const CPDFIndirect* next = AsReference(object);
            if (!next) return object;
            reference = next->GetValue();
            delete object;
        }
        return nullptr;
    }
};

class ResolvedValueTest : public testing_support::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        resolver.objects = {
            {1, "[0 0 612 792]"},     {2, "null"},  {3, "595"},  {4, "[0 3 0 R 612.5 792]"}, {5, "6 0 R"},
            {6, "<< /Type /Font >>"}, {7, "8 0 R"}, {8, "7 0 R"}};
        theResolver = &resolver;
    }
    void TearDown() override {
        theResolver = nullptr;
        MemoryTest::TearDown();
    }
    TableResolver resolver;
};

TEST_F(ResolvedValueTest, DictionaryEntriesAreFollowed) {
    std::unique_ptr<CPDFObject> object(
        ReadOne("<< /Direct 12 /Ref 5 0 R /Null null /ToNull 2 0 R /Missing 99 0 R /Cycle 7 0 R >>"));
    const CPDFDictionary* dictionary = AsDictionary(object.get());
    ASSERT_NE(dictionary, nullptr);
    CPDFResolved holder;
    // A direct value is the dictionary's own object, lent.
    EXPECT_EQ(FindResolved(dictionary, "Direct", holder), dictionary->Find("Direct"));
    EXPECT_EQ(resolver.calls, 0);
    // A chain of references reaches the dictionary at its end.
    const std::unique_ptr<CPDFObject> font(ReadOne("<< /Type /Font >>"));
    EXPECT_EQ(Describe(FindResolved(dictionary, "Ref", holder)), Describe(font.get()));
    // Null, a reference to null, to nothing, a cycle, an absent key: null.
    for (const char* key : {"Null", "ToNull", "Missing", "Cycle", "Absent"}) {
        EXPECT_EQ(FindResolved(dictionary, key, holder), nullptr) << key;
    }
    EXPECT_EQ(FindResolved(nullptr, "Direct", holder), nullptr);
}

TEST_F(ResolvedValueTest, ArrayElementsKeepTheirPlace) {
    std::unique_ptr<CPDFObject> object(ReadOne("[1 99 0 R 3 0 R null]"));
    const CPDFArray* array = AsArray(object.get());
    CPDFResolved holder;
    float value = -1;
    EXPECT_TRUE(ReadNumber(ItemResolved(array, 0, holder), &value));
    EXPECT_EQ(ItemResolved(array, 1, holder), nullptr);
    EXPECT_TRUE(ReadNumber(ItemResolved(array, 2, holder), &value));
    EXPECT_EQ(value, 595);
    EXPECT_EQ(ItemResolved(array, 3, holder), nullptr);
    EXPECT_EQ(ItemResolved(array, 4, holder), nullptr);
}

TEST_F(ResolvedValueTest, BoxesAndNumbersThroughReferences) {
    struct Case {
        const char* text;
        bool read;
        float x1;
    } cases[] = {
        {"[0 0 612 792]", true, 612},
        {"1 0 R", true, 612},
        {"4 0 R", true, 612.5f},
        {"[0 0 3 0 R 792]", true, 595},
        {"[0 0 99 0 R 792]", false, 0},
        {"[0 0 612]", false, 0},
        {"2 0 R", false, 0},
        {"99 0 R", false, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPDFObject> value(ReadOne(c.text));
        float box[4] = {-1, -1, -1, -1};
        EXPECT_EQ(ReadBoxResolved(value.get(), box), c.read) << c.text;
        EXPECT_EQ(box[2], c.read ? c.x1 : -1) << c.text;
    }
    std::unique_ptr<CPDFObject> reference(ReadOne("3 0 R"));
    float number = 0;
    EXPECT_TRUE(ReadNumberResolved(reference.get(), &number));
    EXPECT_EQ(number, 595);
}

TEST_F(ResolvedValueTest, TakeGivesAnOwnedCopy) {
    std::unique_ptr<CPDFObject> object(ReadOne("<< /Direct [1 2] /Ref 1 0 R >>"));
    const CPDFDictionary* dictionary = AsDictionary(object.get());
    CPDFResolved holder;
    FindResolved(dictionary, "Direct", holder);
    std::unique_ptr<CPDFObject> copy = holder.Take();
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), dictionary->Find("Direct"));
    FindResolved(dictionary, "Ref", holder);
    const CPDFObject* held = holder.Get();
    std::unique_ptr<CPDFObject> taken = holder.Take();
    EXPECT_EQ(taken.get(), held);
    EXPECT_EQ(holder.Get(), nullptr);
}

TEST_F(ResolvedValueTest, InPlaceLeavesDirectValuesAndNullsInTheirPlaces) {
    std::unique_ptr<CPDFObject> object(ReadOne("<< /Box 4 0 R /Gone 99 0 R /Kept 5 0 R /Direct 7 >>"));
    CPDFDictionary* dictionary = AsDictionary(object.get());
    CPDFResolveBudget budget(1000);
    // The box, then its elements: "[0 595 612.5 792]".
    CPDFArray* box = ResolveItemsInPlace(ResolveEntryInPlace(dictionary, "Box", budget), budget);
    ASSERT_NE(box, nullptr);
    std::unique_ptr<CPDFObject> expected(ReadOne("[0 595 612.5 792]"));
    EXPECT_EQ(Describe(box), Describe(expected.get()));
    // A reference to nothing: the null object in the entry, read as absent.
    EXPECT_EQ(ResolveEntryInPlace(dictionary, "Gone", budget), nullptr);
    EXPECT_EQ(dictionary->Find("Gone")->type, PDF_NULL);
    CPDFResolved holder;
    EXPECT_EQ(FindResolved(dictionary, "Gone", holder), nullptr);
    // A direct value and an absent key stay as they are; no entry is read
    // twice.
    EXPECT_EQ(ResolveEntryInPlace(dictionary, "Direct", budget), dictionary->Find("Direct"));
    EXPECT_EQ(ResolveEntryInPlace(dictionary, "Absent", budget), nullptr);
    EXPECT_EQ(ResolveEntryInPlace(nullptr, "Box", budget), nullptr);
    const int calls = resolver.calls;
    ResolveEntryInPlace(dictionary, "Box", budget);
    EXPECT_EQ(resolver.calls, calls);
    EXPECT_EQ(dictionary->Find("Kept")->type, PDF_INDIRECT);
}

TEST_F(ResolvedValueTest, BudgetBoundsWhatReferencesRead) {
    // "[0 0 612 792]" is five objects: the array and four numbers.
    std::unique_ptr<CPDFObject> object(ReadOne("[1 0 R 1 0 R 99 0 R 1 0 R 3 0 R]"));
    CPDFResolveBudget budget(11);
    CPDFArray* array = ResolveItemsInPlace(object.get(), budget);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->items[0]->type, PDF_ARRAY);
    EXPECT_EQ(array->items[1]->type, PDF_ARRAY);
    // A reference to nothing costs one; the third box is larger than the
    // one object left and spends it; nothing is read after that.
    EXPECT_EQ(array->items[2]->type, PDF_NULL);
    EXPECT_EQ(array->items[3]->type, PDF_NULL);
    EXPECT_EQ(array->items[4]->type, PDF_NULL);
    EXPECT_EQ(budget.left, 0u);
    const int calls = resolver.calls;
    CPDFResolved holder;
    std::unique_ptr<CPDFObject> reference(ReadOne("3 0 R"));
    EXPECT_EQ(holder.Reset(reference.get(), budget), nullptr);
    EXPECT_EQ(resolver.calls, calls);
    // Without a budget the same reference is read.
    EXPECT_NE(holder.Reset(reference.get()), nullptr);
    // A key counts as one object; counting stops at the limit.
    std::unique_ptr<CPDFObject> dictionary(ReadOne("<< /A [1 2] >>"));
    EXPECT_EQ(CountObjects(dictionary.get(), 100), 5u);
    std::unique_ptr<CPDFObject> numbers(ReadOne("[1 2 3 4 5 6]"));
    EXPECT_EQ(CountObjects(numbers.get(), 3), 3u);
}

} // namespace
