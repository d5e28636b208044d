// SPDX-License-Identifier: Apache-2.0
// The document layer's bounds against hostile files, each at its edge: the
// last value that passes and the first that does not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../api/LibrarySession.h"
#include "core/Limits.h"
#include "document/CKestrinXref.h"

using Kestrin::CPDFObject;
using Kestrin::ObjectRef;
using testing_support::LibrarySession;
using testing_support::OnePageDocument;

namespace {

// Object 10 refers to 11, 11 to 12, and so on for hops references; the last
// object is a string.
std::string ReferenceChain(unsigned hops) {
    fixture::PdfBuilder pdf = OnePageDocument();
    for (unsigned i = 0; i < hops; ++i) pdf.Object(10 + i, std::to_string(11 + i) + " 0 R");
    pdf.Object(10 + hops, "(end)").Trailer("/Size " + std::to_string(11 + hops) + " /Root 1 0 R");
    return pdf.Build();
}

TEST(Bounds, ReferenceChainOf32HopsResolvesAnd33DoNot) {
    const unsigned hops = static_cast<unsigned>(Kestrin::kMaxReferenceChain);
    {
        LibrarySession opened(ReferenceChain(hops));
        ASSERT_EQ(opened.result, 0u);
        std::unique_ptr<CPDFObject> end(opened.Fetch(10));
        ASSERT_TRUE(end);
        EXPECT_EQ(end->type, Kestrin::PDF_STRING);
    }
    {
        LibrarySession opened(ReferenceChain(hops + 1));
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Fetch(10), nullptr);
        std::unique_ptr<CPDFObject> shorter(opened.Fetch(11)); // 32 hops from there
        EXPECT_TRUE(shorter);
    }
}

// A page tree of levels "Pages" nodes, one inside the other (the root is
// object 2, the others 100 on), around one page.
std::string TreeOfLevels(unsigned levels) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const unsigned page = 100 + levels;
    for (unsigned level = 0; level < levels; ++level) {
        const unsigned number = level == 0 ? 2 : 99 + level;
        const unsigned child = level + 1 == levels ? page : 100 + level;
        pdf.Object(number, "<< /Type /Pages /Kids [" + std::to_string(child) + " 0 R] /Count 1 >>");
    }
    pdf.Object(page, "<< /Type /Page /Contents 3 0 R >>").Stream(3, "", "");
    pdf.Trailer("/Size " + std::to_string(page + 1) + " /Root 1 0 R");
    return pdf.Build();
}

TEST(Bounds, PageTreeOf256LevelsOpensAnd257DoNot) {
    const unsigned levels = static_cast<unsigned>(Kestrin::kMaxPageTreeDepth);
    {
        LibrarySession opened(TreeOfLevels(levels));
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
        EXPECT_EQ(opened.context.pages->GetPage(1).first, 100 + levels);
    }
    {
        LibrarySession opened(TreeOfLevels(levels + 1));
        EXPECT_EQ(opened.result, PDF_E_INVALID_PDF);
        EXPECT_EQ(opened.context.CountPage(), 0);
    }
}

// "Size" is bounded by kMaxXrefSize alone, whatever the file's length; one
// more is no table, and the table is rebuilt from the objects of the file
// instead.
TEST(Bounds, XrefSizeAtTheLimitIsReadAndOneMoreIsRebuilt) {
    fixture::PdfBuilder pdf = OnePageDocument();
    const struct {
        uint32_t size;
        uint32_t slots;
    } cases[] = {
        {Kestrin::kMaxXrefSize, Kestrin::kMaxXrefSize},
        {Kestrin::kMaxXrefSize + 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        pdf.Trailer("/Size " + std::to_string(c.size) + " /Root 1 0 R");
        LibrarySession opened(pdf.Build());
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->Size(), c.slots);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
}

// "xref\n0 6\n": the count written with 15 digits is read whole; one of 16
// digits keeps its first 15, so "0000000000000060" counts 6 entries, not 60
// (which would run into the trailer).
TEST(Bounds, SubsectionDigitRunsKeep15Digits) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(five)").Trailer("/Size 6 /Root 1 0 R");
    const std::string plain = pdf.Build();
    const std::string header = "xref\n0 6\n";
    const size_t at = plain.find(header);
    ASSERT_NE(at, std::string::npos);
    const std::string fifteen = std::string(Kestrin::kMaxSubsectionDigits - 1, '0') + "6";
    const std::string sixteen = std::string(Kestrin::kMaxSubsectionDigits - 1, '0') + "60";
    for (const std::string& count : {fifteen, sixteen}) {
        SCOPED_TRACE(count);
        std::string bytes = plain;
        bytes.replace(at, header.size(), "xref\n0 " + count + "\n");
        LibrarySession opened(bytes);
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
        std::unique_ptr<CPDFObject> five(opened.Fetch(5));
        ASSERT_TRUE(five);
        EXPECT_EQ(five->type, Kestrin::PDF_STRING);
    }
}

} // namespace
