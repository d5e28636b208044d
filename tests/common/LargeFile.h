// SPDX-License-Identifier: Apache-2.0
// The 17 MiB fixture of the cross-reference and stream-data tests: numbers
// beyond 2^24 that a float would round.
#ifndef KESTRIN_TESTS_COMMON_LARGEFILE_H
#define KESTRIN_TESTS_COMMON_LARGEFILE_H

#include <gtest/gtest.h>

#include <string>

#include "../api/LibrarySession.h"

namespace testing_support {

// Issue: a "Prev" or "Length" beyond 2^24 went through a float and was
// rounded. The older section of this file lies beyond 16 MiB, after a stream
// of 2^24 + 1 bytes; neither number is a float value.
class LargeFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        fixture::PdfBuilder pdf = testing_support::OnePageDocument();
        pdf.Stream(5, "", std::string(kPadding, 'x'));
        pdf.Trailer("/Size 6 /Root 1 0 R");
        // Floats between 2^24 and 2^25 are even, and an offset of the form
        // 4k + 3 rounds up, into the "xref" keyword, where no section starts.
        pdf.Raw(std::string(static_cast<size_t>((7 - pdf.XrefOffset(0) % 4) % 4), ' '));
        pdf.Update()
            .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] /Contents 4 0 R >>")
            .Trailer("/Size 6 /Root 1 0 R");
        olderXref = pdf.XrefOffset(0);
        pageOffset = pdf.OffsetOf(3);
        padOffset = pdf.OffsetOf(5);
        file = new fixture::TempFile(pdf.Build());
    }
    static void TearDownTestSuite() {
        delete file;
        file = nullptr;
    }

    static constexpr unsigned kPadding = (1u << 24) + 1;
    static inline fixture::TempFile* file = nullptr;
    static inline long olderXref = 0;
    static inline long pageOffset = 0;
    static inline long padOffset = 0;
};

} // namespace testing_support

#endif
