// SPDX-License-Identifier: Apache-2.0
// Damaged files whose objects lie in object streams: the table rebuilt from
// a scan of the file takes those objects from the cross-reference streams
// the scan met (the rebuilt file's page opens, hence this layer).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../api/LibrarySession.h"
#include "objects/CPDFString.h"

using Kestrin::CPDFObject;
using Kestrin::ObjectRef;
using testing_support::LibrarySession;

namespace {

// The string object number reads as, or "" when it is not a string.
std::string StringOf(const LibrarySession& opened, unsigned number) {
    std::unique_ptr<CPDFObject> object(opened.Fetch(number));
    if (!object || object->type != Kestrin::PDF_STRING) return "";
    const auto* text = static_cast<const Kestrin::CPDFString*>(object.get());
    return std::string(reinterpret_cast<const char*>(text->data), static_cast<size_t>(text->length));
}

// "startxref" of bytes pointing at offset 7, inside the first object.
std::string WrongStartxref(std::string bytes) {
    const size_t at = bytes.rfind("startxref\n") + 10;
    return bytes.replace(at, bytes.find('\n', at) - at, "7");
}

// The page tree in an object stream, the root named only by the
// cross-reference stream's dictionary.
TEST(XrefStreamRepair, ObjectsInObjectStreamsComeFromTheStreamsEntries) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .ObjectStream(5, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                          {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>"}})
        .FlateStream(4, "", "BT ET")
        .Trailer("/Size 7 /Root 1 0 R /Info 4 0 R")
        .XrefStream(6);
    const std::string bytes = WrongStartxref(pdf.Build());
    ASSERT_EQ(bytes.find("trailer"), std::string::npos);
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
    EXPECT_EQ(opened.Xref()->GetReference(REF_INFO).first, 4u);
    ASSERT_TRUE(opened.Xref()->GetEntry(3));
    EXPECT_EQ(opened.Xref()->GetEntry(3)->kind, XREF_IN_STREAM);
    EXPECT_EQ(opened.Xref()->GetEntry(3)->first, 5u);
    EXPECT_EQ(opened.Xref()->GetEntry(4)->kind, XREF_IN_FILE);
    EXPECT_EQ(opened.context.CountPage(), 1);
    EXPECT_NE(opened.OpenPage(1), nullptr);
}

// The last definition of a number wins, whichever way it is written: an
// object written directly after the stream that placed it in an object
// stream, and one placed in a newer object stream after its direct
// definition. "Size" of the newest stream covers numbers the scan never
// sees directly.
TEST(XrefStreamRepair, NewestDefinitionWinsAcrossBothKinds) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
        .Object(6, "(old six)")
        .ObjectStream(7, {{5, "(old five)"}})
        .Trailer("/Size 9 /Root 1 0 R")
        .XrefStream(8)
        .Update()
        .Object(5, "(new five)")
        .ObjectStream(9, {{6, "(new six)"}, {12, "(twelve)"}})
        .Trailer("/Size 13 /Root 1 0 R")
        .XrefStream(10);
    LibrarySession opened(WrongStartxref(pdf.Build()));
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.Xref()->GetCount(), 13u);
    EXPECT_EQ(StringOf(opened, 5), "new five");
    EXPECT_EQ(StringOf(opened, 6), "new six");
    EXPECT_EQ(StringOf(opened, 12), "twelve");
    EXPECT_EQ(opened.context.CountPage(), 1);
}

// A cross-reference stream that cannot be decoded gives no entries; the
// objects written directly are still found.
TEST(XrefStreamRepair, UnreadableStreamGivesNothing) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R >>")
        .Stream(4, "/Type /XRef /Size 9 /W [1 2 1] /Filter /FlateDecode /Root 1 0 R", "not deflated")
        .Trailer("/Size 5");
    LibrarySession opened(WrongStartxref(pdf.Build()));
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.Xref()->GetCount(), 9u);
    EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
    EXPECT_EQ(opened.context.CountPage(), 1);
}

} // namespace
