// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "ObjectTestSupport.h"

using namespace Kestrin;

using CPDFStringTest = testing_support::MemoryTest;

namespace {

std::string Bytes(const CPDFString& string) {
    return std::string(reinterpret_cast<const char*>(string.data), static_cast<size_t>(string.length));
}

CPDFString FromToken(const std::string& token) {
    return CPDFString(testing_support::TestMemory(), token.data(), static_cast<int>(token.size()));
}

} // namespace

TEST_F(CPDFStringTest, DecodesHexadecimalTokens) {
    const struct {
        std::string token;
        std::string bytes;
    } cases[] = {
        {"<48656C6C6F>", "Hello"},
        {"<48656c6c6f>", "Hello"},
        {"<4>", "\x40"},
        {"<>", ""},
        {"<41G2>", "A"}, // cut short by the non-digit
        {"<414>", "A\x40"},
        {"<4142", "AB"}, // no closing bracket: the end of the token ends it
        {"<", ""},
        {std::string("<00FF>"), std::string("\x00\xFF", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        CPDFString string = FromToken(c.token);
        EXPECT_EQ(string.type, PDF_STRING);
        EXPECT_EQ(Bytes(string), c.bytes);
        EXPECT_EQ(string.data[string.length], 0);
    }
}

TEST_F(CPDFStringTest, DecodesLiteralTokens) {
    const struct {
        std::string token;
        std::string bytes;
    } cases[] = {
        {"(a\\nb)", "a\nb"},
        {"(\\r\\t\\b\\f)", "\r\t\b\f"},
        {"(\\101B)", "AB"},
        {"(\\0)", std::string(1, '\0')},
        {"(a\\)b)", "a)b"},
        {"(a(b)c)", "a(b"}, // parentheses are not counted
        {"(\\19)", "\x11"}, // 8 and 9 are taken as digits of base 8
        {"(\\7x)", "\ax"},
        {"(\\1234)", "S4"},  // three digits at most
        {"(\\777)", "\xFF"}, // low 8 bits of 511
        {"(\\(\\\\\\q)", "(\\q"},
        {"(a\\\nb)", "a\nb"}, // a backslash before a line end keeps the line end
        {"(open", "open"},    // no closing parenthesis
        {"(a\\", "a"},        // a final backslash ends decoding
        {std::string("(a\0b)", 5), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(Bytes(FromToken(c.token)), c.bytes);
    }
}

TEST_F(CPDFStringTest, CloneCopiesEveryByteIncludingNuls) {
    CPDFString string = FromToken("<00410042>");
    CPDFObject* clone = string.Clone();
    const CPDFString* copy = static_cast<const CPDFString*>(clone);
    EXPECT_EQ(copy->length, 4);
    EXPECT_EQ(Bytes(*copy), std::string("\0A\0B", 4));
    EXPECT_NE(copy->data, string.data);
    EXPECT_EQ(copy->capacity, string.capacity);
    delete clone;
}

// Tokens from the tokenizer never exceed 259 bytes, but the rule holds for
// any token: capacity doubles and a NUL always fits.
TEST_F(CPDFStringTest, GrowsByDoublingForLongTokens) {
    CPDFString fits = FromToken("(" + std::string(259, 'x') + ")");
    EXPECT_EQ(fits.length, 259);
    EXPECT_EQ(fits.capacity, 260u);

    CPDFString grown = FromToken("(" + std::string(1000, 'x') + ")");
    EXPECT_EQ(grown.length, 1000);
    EXPECT_EQ(grown.capacity, 1040u);
    EXPECT_EQ(grown.data[1000], 0);
    EXPECT_EQ(Bytes(grown), std::string(1000, 'x'));
}
