// SPDX-License-Identifier: Apache-2.0
// The tokenizer's character classes agree with the one documented set of
// white space (core/CharClasses.h), byte for byte.
#include <gtest/gtest.h>

#include "core/CharClasses.h"
#include "objects/CPDFTokenizer.h"

TEST(CharClasses, TokenizerWhiteSpaceIsTheFileFormats) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Kestrin::g_charClass[c] == Kestrin::CHAR_WHITESPACE, Kestrin::IsWhiteSpace(c));
    }
    EXPECT_FALSE(Kestrin::IsWhiteSpace(-1));
}
