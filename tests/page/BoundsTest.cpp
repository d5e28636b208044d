// SPDX-License-Identifier: Apache-2.0
// The page layer's bounds against hostile files, each at its edge.
#include <gtest/gtest.h>

#include <string>

#include "../api/LibrarySession.h"
#include "ThrownCode.h"
#include "core/Limits.h"
#include "page/CKestrinContents.h"

using testing_support::LibrarySession;
using testing_support::OnePage;
using testing_support::ThrownCode;

namespace {

// A "Contents" array that names one 1 MiB stream times times: the page's
// decoded contents total times MiB, and kMaxPageContentSize is 256 of them.
// Stored deflated, the streams' bounds (what their bytes could inflate to)
// pass the limit before their sizes do: the sizes decide.
TEST(Bounds, PageContentsUpToTheLimitOpenAndOneByteMoreDoesNot) {
    constexpr unsigned kStreamSize = 1u << 20;
    static_assert(Kestrin::kMaxPageContentSize % kStreamSize == 0, "the limit is a whole number of streams");
    const unsigned limit = static_cast<unsigned>(Kestrin::kMaxPageContentSize / kStreamSize);
    const struct {
        bool deflated;
        std::string extra; // a stream of one byte after them
        uint32_t code;
    } cases[] = {
        {false, "", 0},
        {false, " 5 0 R", PDF_E_MEMORY},
        {true, "", 0},
        {true, " 5 0 R", PDF_E_MEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.extra.empty() ? "at the limit" : "one byte more")
                                        << (c.deflated ? ", deflated" : ""));
        std::string kids;
        for (unsigned i = 0; i < limit; ++i) kids += " 4 0 R";
        fixture::PdfBuilder pdf = OnePage("/Contents [" + kids + c.extra + " ]");
        const std::string spaces(kStreamSize, ' ');
        if (c.deflated) {
            pdf.FlateStream(4, "", spaces);
        } else {
            pdf.Stream(4, "", spaces);
        }
        pdf.Stream(5, "", "q").Trailer("/Size 6 /Root 1 0 R");
        LibrarySession session(pdf.Build());
        ASSERT_EQ(session.result, 0u);
        EXPECT_EQ(ThrownCode([&] { CKestrinContents contents(*session.Memory(), session.PageValue(1, "Contents")); }),
                  c.code);
    }
}

} // namespace
