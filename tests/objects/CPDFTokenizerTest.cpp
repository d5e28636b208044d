// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"

using namespace Kestrin;
using testing_support::MemorySource;
using testing_support::TextTokenizer;
using Tokens = std::vector<std::string>;

TEST(CPDFTokenizer, SplitsTokens) {
    const struct {
        std::string input;
        Tokens tokens;
    } cases[] = {
        {"/Type/Pages", {"/Type", "/Pages"}},
        {"612 792]", {"612", "792", "]"}},
        {"[/A 1]", {"[", "/A", "1", "]"}},
        {"%comment line\n12", {"12"}},
        {"12 % comment at the end", {"12"}},
        {"1%c\r2", {"1", "2"}},
        {"<48 65>", {"<4865>"}},
        {"<\n4\t8>x", {"<48>", "x"}},
        {"<<", {"<<"}},
        {"<</A 1>>", {"<<", "/A", "1", ">>"}},
        {"> >", {">>"}},
        {">x>", {">x>"}},
        {"(a\\)b) c", {"(a\\)b)", "c"}},
        {"(a\\\\) x", {"(a\\\\)", "x"}},
        {"(a(b)c)", {"(a(b)", "c", ")"}}, // parentheses are not counted
        {"(a b\n)", {"(a b\n)"}},
        {"{ }", {"{", "}"}},
        {"1 0 R", {"1", "0", "R"}},
        {std::string("a\0b", 3), {"a", "b"}}, // NUL is white space
        {"a\x01\x7f\x80\xff"
         "b",
         {"a\x01\x7f\x80\xff"
          "b"}}, // all regular
        {"\t\r\n\f ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextTokenizer tokenizer(c.input);
        EXPECT_EQ(tokenizer.Tokens(), c.tokens);
    }
}

// A token longer than the buffer is cut at 259 bytes and the rest of it is
// consumed: the next token is what follows it.
TEST(CPDFTokenizer, CutsLongTokensAndConsumesTheRest) {
    const std::string literal = "(" + std::string(298, 's') + ")";
    TextTokenizer strings(literal + " next");
    EXPECT_EQ(strings.Token(), literal.substr(0, 259));
    EXPECT_EQ(strings.Token(), "next");

    TextTokenizer names("/" + std::string(400, 'n') + "/after");
    EXPECT_EQ(names.Token(), "/" + std::string(258, 'n'));
    EXPECT_EQ(names.Token(), "/after");

    TextTokenizer small("/ABCDEFGHIJ k");
    char buffer[8];
    int length = 0;
    EXPECT_EQ(small.tokenizer.GetToken(buffer, sizeof buffer, &length), 1);
    EXPECT_STREQ(buffer, "/ABCDEF");
    EXPECT_EQ(length, 7);
    EXPECT_EQ(small.Token(), "k");
}

TEST(CPDFTokenizer, EndOfSourceGivesZeroAndAnEmptyBuffer) {
    TextTokenizer tokenizer("  % only a comment");
    char buffer[Kestrin::kTokenBufferSize] = "junk";
    int length = 99;
    EXPECT_EQ(tokenizer.tokenizer.GetToken(buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "");
}

TEST(CPDFTokenizer, TheByteEndingARegularTokenStaysInPeek) {
    TextTokenizer tokenizer("obj\nx");
    EXPECT_EQ(tokenizer.Token(), "obj");
    EXPECT_EQ(tokenizer.tokenizer.peek, '\n');
    EXPECT_EQ(tokenizer.tokenizer.GetChar(), '\n');
    EXPECT_EQ(tokenizer.tokenizer.GetChar(), 'x');
    EXPECT_EQ(tokenizer.tokenizer.GetChar(), -1);
}

TEST(CPDFTokenizer, IsNumberClassifiesNumberSyntax) {
    for (const char* yes : {"0", "-5", "+3.25", ".5", "7.", "+", "-", ".", "007"}) {
        EXPECT_EQ(CPDFTokenizer::IsNumber(yes), 1) << yes;
    }
    for (const char* no : {"1e5", "1.2.3", "5-", "--5", "", "+-1", "R", "0x10", "1 "}) {
        EXPECT_EQ(CPDFTokenizer::IsNumber(no), 0) << no;
    }
    EXPECT_EQ(CPDFTokenizer::IsNumber(nullptr), 0);
}

// The look-ahead buffer is topped up to 130 bytes; the bytes not consumed
// go back to the source when the tokenizer is destroyed.
TEST(CPDFTokenizer, GivesBackTheUnconsumedLookahead) {
    MemorySource source(std::string(300, 'b'));
    {
        CPDFTokenizer tokenizer(testing_support::TestMemory(), &MemorySource::Read, &source, &MemorySource::GiveBack);
        tokenizer.FillLookahead();
        EXPECT_EQ(tokenizer.fill, kLookaheadSize);
        for (int i = 0; i < 10; ++i) tokenizer.NextByte();
        tokenizer.FillLookahead(); // moves the 120 left to the front, tops up to 130
        EXPECT_EQ(tokenizer.index, 0);
        EXPECT_EQ(tokenizer.fill, kLookaheadSize);
        for (int i = 0; i < 10; ++i) tokenizer.NextByte();
        EXPECT_EQ(source.position, 140u);
    }
    EXPECT_EQ(source.givenBack, 120);
    EXPECT_EQ(source.position, 20u);
}

TEST(CPDFTokenizer, LookaheadReaderSeesTheBufferWithoutConsumingIt) {
    MemorySource source("abc");
    CPDFTokenizer tokenizer(testing_support::TestMemory(), &MemorySource::Read, &source, nullptr);
    tokenizer.FillLookahead();
    EXPECT_EQ(tokenizer.fill, 3);
    EXPECT_EQ(CPDFTokenizer::ReadLookahead(&tokenizer), 'a');
    EXPECT_EQ(CPDFTokenizer::ReadLookahead(&tokenizer), 'b');
    EXPECT_EQ(CPDFTokenizer::ReadLookahead(&tokenizer), 'c');
    EXPECT_EQ(CPDFTokenizer::ReadLookahead(&tokenizer), -1);
    EXPECT_EQ(tokenizer.GetChar(), 'a');
}
