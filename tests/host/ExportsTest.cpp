// SPDX-License-Identifier: Apache-2.0
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

// Calls the exports with no file open and expects zero or null from each, then a harmless
// KestrinDispose.
TEST(Exports, AnswerZeroOrNullWithNothingOpen) {
    EXPECT_EQ(KestrinCountPage(), 0);
    EXPECT_EQ(KestrinOpenDocument(1), nullptr);
    EXPECT_EQ(KestrinCloseDocument(nullptr), 0);
    EXPECT_EQ(CreateEncryption(), nullptr);
    EXPECT_EQ(CreateFontInformation(1), nullptr);
    KestrinDispose();
}
