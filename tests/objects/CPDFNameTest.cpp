// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ObjectTestSupport.h"

using namespace Kestrin;

using CPDFNameTest = testing_support::MemoryTest;

TEST_F(CPDFNameTest, SetTextDecodesNameTokensAndCopiesOtherTexts) {
    const struct {
        const char* text;
        std::string stored;
    } cases[] = {
        {"/Type", "Type"},    {"/A#20B", "A B"},   {"/", ""},     {"Type", "Type"},
        {"/#2Fa", "/a"},      {"/a#2fb", "a/b"},   {"/A#", "A#"}, // a "#" without two hex digits is kept ...
        {"/A#4", "A#4"},      {"/A#G1B", "A#G1B"},                // ... and the bytes after it are read normally
        {"/A##41", "A#A"},    {"/A#00B", "A"},                    // the escaped NUL is stored; the text ends there
        {"/A\xE9Z", "A\xE9"},                                     // an unescaped byte outside 0x21..0x7E ends the name
        {"/A#E9Z", "A\xE9Z"},                                     // escaped, it does not
        {"/#41#42", "AB"},    {"A#20B", "A#20B"},                 // no slash: no decoding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CPDFName name(*memory, c.text);
        EXPECT_EQ(name.type, PDF_NAME);
        EXPECT_EQ(std::string(name.value), c.stored);
    }
}

TEST_F(CPDFNameTest, IsEqualComparesExactBytes) {
    CPDFName name(*memory, "/Type");
    EXPECT_EQ(name.IsEqual("Type"), 1);
    for (const char* other : {"type", "Typ", "Types", "/Type", ""}) EXPECT_EQ(name.IsEqual(other), 0) << other;
    EXPECT_EQ(name.IsEqual(nullptr), 0);
    EXPECT_EQ(CPDFName(*memory, "/").IsEqual(""), 1);
}

TEST_F(CPDFNameTest, CloneHasItsOwnBufferAndIsNotDecodedAgain) {
    CPDFName name(*memory, "/#2Fa#20b");
    CPDFObject* clone = name.Clone();
    CPDFName* copy = static_cast<CPDFName*>(clone);
    EXPECT_NE(copy->value, name.value);
    EXPECT_STREQ(copy->value, "/a b");
    name.SetText("/Other");
    EXPECT_STREQ(copy->value, "/a b");
    delete clone;
}

// Texts of 23 bytes stay in the object, longer ones take a block: each
// length is read, copied and replaced by one of every other length.
TEST_F(CPDFNameTest, TextsInTheObjectAndInABlockAreCopiedAndReplaced) {
    const size_t lengths[] = {0, 1, kOwnTextSize - 2, kOwnTextSize - 1, kOwnTextSize, 100, kTokenBufferSize - 2};
    for (size_t first : lengths) {
        for (size_t second : lengths) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            const std::string a(first, 'a');
            const std::string b(second, 'b');
            CPDFName name(*memory, ("/" + a).c_str());
            std::unique_ptr<CPDFObject> clone(name.Clone());
            name.SetText(("/" + b).c_str());
            EXPECT_EQ(std::string(name.value), b);
            EXPECT_EQ(std::string(static_cast<CPDFName*>(clone.get())->value), a);
            CPDFOperator op(*memory, b.c_str());
            std::unique_ptr<CPDFObject> opClone(op.Clone());
            EXPECT_EQ(std::string(static_cast<CPDFOperator*>(opClone.get())->value), b);
        }
    }
}

TEST_F(CPDFNameTest, NullTextLeavesTheBufferAsItWas) {
    CPDFName name(*memory, "/Kept");
    name.SetText(nullptr);
    EXPECT_STREQ(name.value, "Kept");
}

// 259 bytes and the NUL fill the buffer: a name that would store 260 bytes
// throws instead of writing past it.
TEST_F(CPDFNameTest, NameOf260StoredBytesThrowsMemoryException) {
    const std::string longest = "/" + std::string(258, 'a');
    EXPECT_EQ(std::string(CPDFName(*memory, longest.c_str()).value), longest.substr(1));
    try {
        CPDFName name(*memory, ("/" + std::string(259, 'a')).c_str());
        ADD_FAILURE() << "no exception";
    } catch (const exception& e) {
        EXPECT_EQ(e.code, PDF_E_MEMORY);
    }
    // A plain text is cut at 259 bytes rather than overrunning.
    EXPECT_EQ(std::string(CPDFName(*memory, std::string(400, 'b').c_str()).value), std::string(259, 'b'));
}

TEST_F(CPDFNameTest, OperatorKeepsItsTextUndecoded) {
    CPDFOperator op(*memory, "/A#20");
    EXPECT_EQ(op.type, PDF_OPERATOR);
    EXPECT_STREQ(op.value, "/A#20");
    CPDFObject* clone = op.Clone();
    EXPECT_STREQ(static_cast<CPDFOperator*>(clone)->value, "/A#20");
    delete clone;
    EXPECT_STREQ(CPDFOperator(*memory, nullptr).value, "");
}
