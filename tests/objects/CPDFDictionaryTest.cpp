// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ObjectTestSupport.h"
#include "ThrownCode.h"
#include "objects/Keys.h"

using namespace Kestrin;
using testing_support::Describe;
using testing_support::ThrownCode;

using CPDFDictionaryTest = testing_support::MemoryTest;

namespace {

// Calls Last() or Current(), as last selects, inside ThrownCode, so a test can compare the code
// carried by the PDFOutOfRangeException with the expected one.
uint32_t OutOfRangeCode(CPDFIterator<DictEntry>* iterator, bool last) {
    return ThrownCode<PDFOutOfRangeException>([&] {
        if (last) {
            iterator->Last();
        } else {
            iterator->Current();
        }
    });
}

} // namespace

TEST_F(CPDFDictionaryTest, KeepsInsertionOrderAndDuplicateKeys) {
    CPDFDictionary dictionary(*memory);
    EXPECT_EQ(dictionary.type, PDF_DICTIONARY);
    CPDFInteger one(1);
    CPDFInteger two(2);
    dictionary.AddEntry("A", &one);
    dictionary.AddEntry("A", &two);
    // The stored key is "B C", the text Find takes below; Describe writes the space back as #20.
    dictionary.AddEntry("/B#20C", &one); // a "/" text is a name token and is decoded
    EXPECT_EQ(dictionary.count, 3u);
    EXPECT_EQ(Describe(&dictionary), "<</A 1 /A 2 /B#20C 1>>");
    EXPECT_EQ(Describe(dictionary.Find("A")), "1"); // the first entry wins
    // Find returns the dictionary's own copy, so one can be added under two keys and stay the
    // caller's.
    EXPECT_NE(dictionary.Find("A"), &one);
    EXPECT_NE(dictionary.Find("B C"), nullptr);
}

TEST_F(CPDFDictionaryTest, FindIsCaseSensitiveAndReturnsReferencesAsStored) {
    CPDFDictionary dictionary(*memory);
    CPDFName value(*memory, "/Page");
    dictionary.AddEntry("type", &value);
    EXPECT_EQ(dictionary.Find("Type"), nullptr);
    // A null key is answered with null, like a key that is absent.
    EXPECT_EQ(dictionary.Find(nullptr), nullptr);
    CPDFIndirect reference(ObjectRef(12, 0));
    dictionary.AddEntry(g_pdfKeys[KEY_Length], &reference);
    ASSERT_NE(dictionary.Find("Length"), nullptr);
    // Find does not follow the reference: a caller that needs the number itself has to resolve 12
    // 0 first.
    EXPECT_EQ(dictionary.Find("Length")->type, PDF_INDIRECT);
}

TEST_F(CPDFDictionaryTest, GrowsPastSixteenEntries) {
    CPDFDictionary dictionary(*memory);
    for (int i = 0; i < 40; ++i) {
        CPDFInteger number(static_cast<float>(i));
        // Both the key text and number are gone when the pass ends, so the lookups after the loop
        // succeed only if the entry copied them.
        dictionary.AddEntry(("K" + std::to_string(i)).c_str(), &number);
    }
    // Forty entries outgrow 16 and then 32, which leaves the capacity at 64.
    EXPECT_EQ(dictionary.capacity, 64u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Describe(dictionary.Find(("K" + std::to_string(i)).c_str())), std::to_string(i));
}

// The key of an entry is copied, not decoded again: the name token /#2Fa
// holds "/a" and keeps it in the dictionary and in its clone.
TEST_F(CPDFDictionaryTest, CopiesDecodedKeysAsTheyStand) {
    CPDFName key(*memory, "/#2Fa");
    CPDFInteger value(1);
    CPDFDictionary dictionary(*memory);
    dictionary.AddEntry(&key, &value);
    // Find compares its text as given: "/a" is not read as a name token here, or it would look for
    // "a".
    EXPECT_NE(dictionary.Find("/a"), nullptr);
    const std::unique_ptr<CPDFObject> clone(dictionary.Clone());
    EXPECT_NE(static_cast<CPDFDictionary*>(clone.get())->Find("/a"), nullptr);
    // A clone that passed the stored "/a" through the token decoding again would drop the slash
    // and be found as "a".
    EXPECT_EQ(static_cast<CPDFDictionary*>(clone.get())->Find("a"), nullptr);
}

TEST_F(CPDFDictionaryTest, CloneIsDeepAndCopiesLengthAndOffset) {
    CPDFDictionary dictionary(*memory);
    CPDFArray box(*memory);
    CPDFInteger number(612);
    box.Add(&number);
    dictionary.AddEntry("MediaBox", &box);
    // These two are fields beside the entries, so copying the entries alone would not carry them
    // over.
    dictionary.length = 12;
    dictionary.offset = 345;
    CPDFObject* clone = dictionary.Clone();
    CPDFDictionary* copy = static_cast<CPDFDictionary*>(clone);
    EXPECT_EQ(copy->type, PDF_DICTIONARY);
    EXPECT_EQ(copy->length, 12);
    EXPECT_EQ(copy->offset, 345);
    // Key and value are both compared, since deleting the clone would otherwise free a part that
    // the last check still reads from the original.
    EXPECT_NE(copy->entries[0].first, dictionary.entries[0].first);
    EXPECT_NE(copy->entries[0].second, dictionary.entries[0].second);
    delete clone;
    EXPECT_EQ(Describe(&dictionary), "<</MediaBox [612]>>");
}

TEST_F(CPDFDictionaryTest, IteratorWalksEntriesAndThrowsPastTheEnd) {
    CPDFDictionary dictionary(*memory);
    {
        CPDFIteratorPtr<DictEntry> it = dictionary.GetIterator();
        EXPECT_EQ(it->Count(), 0u);
        // With no entries there is no valid position, so Current and Last both throw.
        EXPECT_EQ(OutOfRangeCode(it.iterator, false), PDF_E_OUT_OF_RANGE);
        EXPECT_EQ(OutOfRangeCode(it.iterator, true), PDF_E_OUT_OF_RANGE);
    }
    CPDFInteger one(1);
    CPDFInteger two(2);
    dictionary.AddEntry("A", &one);
    dictionary.AddEntry("B", &two);
    CPDFIteratorPtr<DictEntry> it = dictionary.GetIterator();
    std::string walked;
    // The walk has to test index against Count before Current, which throws past the end instead
    // of returning an empty entry.
    for (it->First(); it->index < it->Count(); it->Next()) {
        const DictEntry entry = it->Current();
        walked += Describe(entry.first) + "=" + Describe(entry.second) + " ";
    }
    EXPECT_EQ(walked, "/A=1 /B=2 ");
    // The walk stopped with index at 2, equal to Count, so Current throws; Last still reaches the
    // entry B.
    EXPECT_EQ(OutOfRangeCode(it.iterator, false), PDF_E_OUT_OF_RANGE);
    EXPECT_EQ(Describe(it->Last().second), "2");
    CPDFIteratorPtr<DictEntry> moved(std::move(it));
    // The move empties its source, so only moved refers to the iterator from here on.
    EXPECT_EQ(it.iterator, nullptr);
    EXPECT_EQ(moved->Count(), 2u);
}

TEST_F(CPDFDictionaryTest, StreamFromAParsedDictionary) {
    CPDFDictionary dictionary(*memory);
    CPDFInteger length(5);
    dictionary.AddEntry("Length", &length);
    dictionary.offset = 77;
    // The stream takes over the entries and the offset 77, but its length field stays 0 although
    // the "Length" entry says 5.
    CPDFStream stream(dictionary, CPDFStream::Parsed());
    EXPECT_EQ(stream.type, PDF_STREAM);
    EXPECT_EQ(stream.filters, 0u);
    EXPECT_EQ(stream.length, 0); // until InitStream runs
    EXPECT_EQ(stream.offset, 77);
    EXPECT_NE(stream.Find("Length"), nullptr);

    // Set by hand, as InitStream is not run here; values other than 0 show that the clone copies
    // the fields rather than starting afresh.
    stream.filters = 8;
    stream.length = 5;
    const std::unique_ptr<CPDFObject> clone(stream.Clone());
    const CPDFStream* copy = static_cast<const CPDFStream*>(clone.get());
    EXPECT_EQ(copy->type, PDF_STREAM);
    EXPECT_EQ(copy->filters, 8u);
    EXPECT_EQ(copy->length, 5);
    EXPECT_EQ(copy->offset, 77);
}

TEST(Keys, TableHoldsTheKeysAtTheirPositions) {
    EXPECT_STREQ(g_pdfKeys[KEY_true], "true");
    EXPECT_STREQ(g_pdfKeys[KEY_stream], "stream");
    EXPECT_STREQ(g_pdfKeys[KEY_Length], "Length");
    EXPECT_STREQ(g_pdfKeys[KEY_EncryptLength], "Length");
    EXPECT_STREQ(g_pdfKeys[KEY_MediaBox], "MediaBox");
    // Pinning the number catches a key inserted or removed ahead of this one, which would shift
    // the positions after it.
    EXPECT_EQ(KEY_MediaBox, 31);
    EXPECT_STREQ(g_pdfKeys[KEY_DecodeParms], "DecodeParms");
    EXPECT_STREQ(g_pdfKeys[KEY_W], "W");
    EXPECT_EQ(KEY_COUNT, 83);
    // Apart from the two "Length" entries every text is distinct.
    std::set<std::string> texts;
    for (const char* key : g_pdfKeys) {
        ASSERT_NE(key, nullptr);
        // The texts carry no slash because Find compares them with decoded names, as in
        // Find("Length").
        EXPECT_NE(key[0], '/');
        texts.insert(key);
    }
    // With 83 positions and one repeated text the set holds 82; another duplicate would make it
    // smaller.
    EXPECT_EQ(texts.size(), static_cast<size_t>(KEY_COUNT) - 1);
}
