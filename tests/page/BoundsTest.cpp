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
TEST(Bounds, PageContentsUpToTheLimitOpenAndOneByteMoreDoesNot) {
    constexpr unsigned kStreamSize = 1u << 20;
    static_assert(Kestrin::kMaxPageContentSize % kStreamSize == 0, "the limit is a whole number of streams");
    const unsigned limit = static_cast<unsigned>(Kestrin::kMaxPageContentSize / kStreamSize);
    const struct {
        unsigned times;
        std::string extra; // a stream of one byte after them
        uint32_t code;
    } cases[] = {
        {limit, "", 0},
        {limit, " 5 0 R", PDF_E_MEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? "at the limit" : "one byte more");
        std::string kids;
        for (unsigned i = 0; i < c.times; ++i) kids += " 4 0 R";
        fixture::PdfBuilder pdf = OnePage("/Contents [" + kids + c.extra + " ]");
        pdf.Stream(4, "", std::string(kStreamSize, ' ')).Stream(5, "", "q").Trailer("/Size 6 /Root 1 0 R");
        LibrarySession session(pdf.Build());
        ASSERT_EQ(session.result, 0u);
        EXPECT_EQ(ThrownCode([&] { CKestrinContents contents(session.PageValue(1, "Contents")); }), c.code);
    }
}

} // namespace
