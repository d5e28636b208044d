// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"

using namespace Kestrin;
using testing_support::BlockSource;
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
        for (size_t block : {size_t{0}, size_t{1}}) {
            TextTokenizer tokenizer(c.input, block);
            EXPECT_EQ(tokenizer.Tokens(), c.tokens) << "blocks of " << block;
        }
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

// Without strings, as the repair scan reads: every delimiter but "/" is a
// token of its one byte, and "%" a comment only while comments are on.
// Offset says where the next byte lies, whatever the blocks.
TEST(CPDFTokenizer, BareTokensWithAndWithoutComments) {
    const struct {
        std::string input;
        bool comments;
        Tokens tokens;
    } cases[] = {
        {"<</A(b c)[1]>>{}", true, {"<", "<", "/A", "(", "b", "c", ")", "[", "1", "]", ">", ">", "{", "}"}},
        {"/A/B// x/", true, {"/A", "/B", "/", "/", "x", "/"}},
        {"1%c (\n2", true, {"1", "2"}},
        {"1%c (\n2", false, {"1", "%", "c", "(", "2"}},
        {"% only", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        for (size_t block : {size_t{0}, size_t{1}}) {
            BlockSource source(c.input, block);
            CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
            tokenizer.SetComments(c.comments);
            Tokens tokens;
            char token[kTokenBufferSize];
            int length = 0;
            while (tokenizer.GetBareToken(token, sizeof token, &length)) tokens.emplace_back(token, length);
            EXPECT_EQ(tokens, c.tokens) << "blocks of " << block;
        }
    }
    for (size_t block : {size_t{0}, size_t{1}, size_t{3}}) {
        BlockSource source("ab /Cd (x", block, 100);
        CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
        char token[kTokenBufferSize];
        int length = 0;
        std::vector<int32_t> ends;
        while (tokenizer.GetBareToken(token, sizeof token, &length)) ends.push_back(tokenizer.Offset());
        EXPECT_EQ(ends, (std::vector<int32_t>{102, 106, 108, 109})) << "blocks of " << block;
        tokenizer.Restart();
        EXPECT_TRUE(tokenizer.Drained());
    }
}

TEST(CPDFTokenizer, EndOfSourceGivesZeroAndAnEmptyBuffer) {
    TextTokenizer tokenizer("  % only a comment");
    char buffer[Kestrin::kTokenBufferSize] = "junk";
    int length = 99;
    EXPECT_EQ(tokenizer.tokenizer.GetToken(buffer, sizeof buffer, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "");
}

// The byte that ends a name, number or keyword is taken from the source with
// it, and is the next byte the tokenizer hands out.
TEST(CPDFTokenizer, TheByteEndingARegularTokenComesNext) {
    for (size_t block : {size_t{0}, size_t{1}}) {
        TextTokenizer tokenizer("obj\nx", block);
        EXPECT_EQ(tokenizer.Token(), "obj");
        EXPECT_EQ(tokenizer.tokenizer.PeekChar(), '\n');
        EXPECT_EQ(tokenizer.tokenizer.GetChar(), '\n');
        EXPECT_EQ(tokenizer.tokenizer.GetChar(), 'x');
        EXPECT_EQ(tokenizer.tokenizer.GetChar(), -1);

        BlockSource source("obj\nx", block);
        {
            CPDFTokenizer reader(testing_support::TestMemory(), &source);
            char token[kTokenBufferSize];
            int length = 0;
            EXPECT_EQ(reader.GetToken(token, sizeof token, &length), 1);
        }
        EXPECT_EQ(source.at, 4u);
    }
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

// After a number the reader looks up to 130 bytes ahead for "0 R", across
// as many blocks as that takes. What it looked at is not consumed: it is
// read next, in order, and what is left of it at the end goes back to the
// source.
TEST(CPDFTokenizer, TheReferenceLookaheadConsumesNothing) {
    const std::string rest = " 0 x" + std::string(300, 'b');
    for (size_t block : {size_t{1}, size_t{7}, size_t{130}, size_t{0}}) {
        SCOPED_TRACE("blocks of " + std::to_string(block));
        BlockSource source("7" + rest, block);
        {
            CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
            const std::unique_ptr<CPDFObject> number(tokenizer.ReadObject());
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->type, PDF_INTEGER);
            for (size_t i = 0; i < 10; ++i) EXPECT_EQ(tokenizer.GetChar(), static_cast<unsigned char>(rest[i]));
        }
        EXPECT_EQ(source.at, 11u); // "7" and ten bytes, the space after it the first
    }
    // A look that reaches the end of the source leaves it there.
    BlockSource source("7 abc", 1);
    {
        CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
        EXPECT_NE(tokenizer.ReadObject(), nullptr);
        EXPECT_EQ(tokenizer.GetChar(), ' ');
        EXPECT_EQ(tokenizer.GetChar(), 'a');
        EXPECT_EQ(tokenizer.GetChar(), 'b');
    }
    EXPECT_EQ(source.at, 4u);
    EXPECT_EQ(source.givenBack, 1u);
}
