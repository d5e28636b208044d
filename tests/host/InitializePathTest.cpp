// SPDX-License-Identifier: Apache-2.0
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <string>

#include "PdfBuilder.h"

// A path of 260 bytes or more is refused with the input code rather than cut
// to its first 259 bytes, which here name a readable PDF.
TEST(InitializePath, PathOf260BytesIsRefusedNotCut) {
    const fixture::TempFile probe("");
    const size_t directory = probe.Path().rfind('/') + 1;
    if (directory >= 259 || 259 - directory > 255) GTEST_SKIP() << "temporary directory too long";
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
        .Trailer("/Size 4 /Root 1 0 R");
    const fixture::TempFile file(pdf.Build(), std::string(259 - directory, 'p'));
    ASSERT_EQ(file.Path().size(), 259u);

    EXPECT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    EXPECT_EQ(KestrinCountPage(), 1);
    KestrinDispose();
    EXPECT_EQ(static_cast<unsigned>(KestrinInitialize((file.Path() + "x").c_str())), PDF_E_INPUT);
    EXPECT_EQ(KestrinCountPage(), 0);
    KestrinDispose();
}
