// SPDX-License-Identifier: Apache-2.0
// Damaged cross-reference tables: the scan of the file, the table rebuilt
// from it, and objects looked up in it when their entry is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../api/LibrarySession.h"
#include "document/CKestrinXrefScan.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFString.h"

using Kestrin::CKestrinXrefScan;
using Kestrin::CPDFObject;
using Kestrin::ObjectRef;
using testing_support::LibrarySession;
using testing_support::OnePageDocument;

namespace {

// The scan over bytes, run inside a session over the same bytes (whatever
// the session's own reader made of them).
struct Scanned {
    explicit Scanned(const std::string& bytes) : session(bytes), scan(*session.File().stream, *session.Memory()) {
        scan.Run();
    }
    // Offset of the object number found, -1 when none.
    long Offset(unsigned number) const {
        uint32_t offset = 0;
        uint16_t generation = 0;
        return scan.Find(number, &offset, &generation) ? static_cast<long>(offset) : -1;
    }
    LibrarySession session;
    CKestrinXrefScan scan;
};

struct ScanCase {
    const char* name;
    std::string bytes;
    std::vector<std::pair<unsigned, long>> expected; // number, offset (-1: not found)
};

TEST(XrefScan, FindsObjectHeadersThatBeginATokenOutsideStreamData) {
    const std::string stream = "1 0 obj\n<< /Length 30 >>\nstream\n";
    std::string data(20000, 'x');
    data.replace(17000, 9, "\n2 0 obj\n");
    const ScanCase cases[] = {
        {"PlainHeader", "%PDF-1.4\n1 0 obj\n(a)\nendobj\n", {{1, 9}}},
        {"GluedOrInsideAToken", "x1 0 obj 2 0 objx 3 0 obj<< >> [4 0 obj", {{1, -1}, {2, -1}, {3, 18}, {4, 32}}},
        {"TwoOnOneLine", "3 0 obj 1 0 obj", {{3, 0}, {1, 8}}},
        {"LastDefinitionWins", "1 0 obj\n(a)\nendobj\n1 0 obj\n(b)\nendobj\n", {{1, 19}}},
        {"InAComment", "% 2 0 obj\n3 0 obj%\n", {{2, -1}, {3, 10}}},
        // No string is followed, nor a hexadecimal string or "<<".
        {"StringsAreNotFollowed", "(2 0 obj) <3 0 obj> [4 0 obj]<<5 0 obj", {{2, 1}, {3, 11}, {4, 21}, {5, 31}}},
        {"AfterALongToken",
         std::string(300, 'a') + " 5 0 obj /" + std::string(300, 'b') + " 6 0 obj",
         {{5, 301}, {6, 611}}},
        {"ObjectZeroAndHugeGeneration", "0 0 obj 5 65536 obj 6 65535 obj", {{5, -1}, {6, 20}}},
        // Numbers are bounded by the limit on indirect objects alone, not
        // by the file's length.
        {"NumbersBelowTheLimit", "8388607 0 obj 8388608 0 obj", {{8388607, 0}, {8388608, -1}}},
        // Stream data: a stream without "endstream" ends at the next
        // header, and "%" starts no comment there, so "endstream" after it
        // is seen.
        {"InStreamData", stream + "\x8f\x03 2 0 obj\n", {{1, 0}, {2, 35}}},
        {"AfterEndstream", stream + "ab%cd endstream 4 0 obj", {{4, 48}}},
        // Data of a direct "Length" followed by "endstream" is passed over;
        // a length that is wrong or a reference is not.
        {"DataOfItsLength", "1 0 obj << /Length 8 >> stream\r\n2 0 obj\n\r\nendstream 3 0 obj", {{2, -1}, {3, 52}}},
        {"WrongLength", "1 0 obj << /Length 3 >> stream\n2 0 obj\n\nendstream", {{2, 31}}},
        {"LengthAReference", "1 0 obj << /Length 8 0 R >> stream\n2 0 obj\nendstream", {{2, 35}}},
        {"LengthPastTheEnd", "1 0 obj << /Length 99 >> stream\n2 0 obj\n", {{2, 32}}},
        {"DataPastTheBlock",
         "1 0 obj << /Length 20000 >> stream\n" + data + "\nendstream 3 0 obj",
         {{2, -1}, {3, 20046}}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scanned scanned(c.bytes);
        for (const auto& e : c.expected) EXPECT_EQ(scanned.Offset(e.first), e.second) << e.first;
    }
}

// The file is read in blocks: a header split between two blocks is found.
TEST(XrefScan, HeaderAcrossABlockBoundary) {
    for (size_t split = 16384 - 8; split <= 16384; ++split) {
        SCOPED_TRACE(split);
        const std::string bytes = std::string(split - 3, ' ') + "\n123 0 obj (x) endobj";
        Scanned scanned(bytes);
        EXPECT_EQ(scanned.Offset(123), static_cast<long>(split - 2));
        EXPECT_EQ(scanned.scan.Count(), 124u);
    }
    // So is a comment: the header in it is not one, the one after it is.
    for (size_t split = 16384 - 6; split <= 16384 + 2; ++split) {
        SCOPED_TRACE(split);
        const std::string bytes = std::string(split - 4, ' ') + "% 6 0 obj\n7 0 obj";
        Scanned scanned(bytes);
        EXPECT_EQ(scanned.Offset(6), -1);
        EXPECT_EQ(scanned.Offset(7), static_cast<long>(split + 6));
    }
}

TEST(XrefScan, NotesTrailersCrossReferenceStreamsAndCatalogs) {
    const std::string bytes =
        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type/XRef /Size 3 >>\nstream\ntrailer /Type /XRef\nendstream\nendobj\n"
        "3 0 obj << /Type /XRef >> endobj\n"          // no stream: no cross-reference stream
        "4 0 obj << /Kind /Type /Catalog >> endobj\n" // "/Type" as a value: still noted, checked later
        "trailer<< /Size 5 >>\n";
    Scanned scanned(bytes);
    const auto& streams = scanned.scan.XrefStreams();
    ASSERT_EQ(streams.Count(), 1u);
    EXPECT_EQ(streams.Newest(0), bytes.find("2 0 obj"));
    const auto& trailers = scanned.scan.Trailers();
    ASSERT_EQ(trailers.Count(), 1u); // not the one in the stream data
    EXPECT_EQ(trailers.Newest(0), bytes.rfind("trailer") + 7);
    const auto& catalogs = scanned.scan.Catalogs();
    ASSERT_EQ(catalogs.Count(), 2u);
    EXPECT_EQ(catalogs.Newest(0), 4u);
    EXPECT_EQ(catalogs.Newest(1), 1u);
}

// Only the newest trailers are kept, however many the file has.
TEST(XrefScan, KeepsTheNewestTrailers) {
    std::string bytes;
    for (unsigned i = 0; i < Kestrin::kMaxRepairTrailers + 5; ++i) bytes += "trailer << >>\n";
    Scanned scanned(bytes);
    ASSERT_EQ(scanned.scan.Trailers().Count(), Kestrin::kMaxRepairTrailers);
    EXPECT_EQ(scanned.scan.Trailers().Newest(0), bytes.rfind("trailer") + 7);
    EXPECT_EQ(scanned.scan.Trailers().Newest(1), bytes.rfind("trailer", bytes.size() - 15) + 7);
}

// A table read from the file keeps its free entry for object 0; a rebuilt
// one lists only what the scan found.
bool Rebuilt(const LibrarySession& opened) { return opened.Xref() && opened.Xref()->GetEntry(0) == nullptr; }

std::string Replace(std::string bytes, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size())
        bytes.replace(at, from.size(), to);
    return bytes;
}

// The string object number reads as, or "" when it is not a string.
std::string StringOf(const LibrarySession& opened, unsigned number) {
    std::unique_ptr<CPDFObject> object(opened.Fetch(number));
    if (!object || object->type != Kestrin::PDF_STRING) return "";
    const auto* text = static_cast<const Kestrin::CPDFString*>(object.get());
    return std::string(reinterpret_cast<const char*>(text->data), static_cast<size_t>(text->length));
}

// The damage a file meets after it was written; each opens with its one
// page and every object readable. Where the table itself is still found
// (entries shifted by a few bytes), it is kept and each object is looked up
// where the scan found it; otherwise the table is rebuilt and lists every
// object where it now stands.
TEST(XrefRepair, DamagedFilesOpen) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(five)").Trailer("/Size 6 /Root 1 0 R");
    const std::string clean = pdf.Build();
    const size_t xref = static_cast<size_t>(pdf.XrefOffset(0));
    const std::string startxref = "startxref\n" + std::to_string(xref);
    // After "%PDF-1.4\n": every object and the table move 3 bytes on, and
    // "startxref" follows the table.
    const std::string shifted = Replace(clean, startxref, "startxref\n" + std::to_string(xref + 3)).insert(9, "   ");
    const struct {
        const char* name;
        std::string bytes;
        bool rebuilt;
    } damaged[] = {
        {"EntriesShifted", shifted, false},
        {"LineEndsChanged", Replace(clean, "\n", "\r\n"), true},
        {"TableCutInTheMiddle", clean.substr(0, xref + 50), true},
        {"NoStartxref", clean.substr(0, clean.rfind("startxref")), true},
        {"StartxrefIntoAnObject", Replace(clean, startxref, "startxref\n40"), true},
        {"JunkBeforeTheTable", clean.substr(0, xref) + "garbage\n" + clean.substr(xref), true},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        LibrarySession opened(d.bytes);
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(Rebuilt(opened), d.rebuilt);
        for (unsigned n = 1; n <= 5; ++n) {
            const size_t stands = d.bytes.find(std::to_string(n) + " 0 obj");
            EXPECT_EQ(opened.Xref()->GetOffset(ObjectRef(n, 0)),
                      static_cast<unsigned>(d.rebuilt ? stands : static_cast<size_t>(pdf.OffsetOf(n))))
                << n;
        }
        EXPECT_EQ(opened.Xref()->GetCount(), 6u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
        EXPECT_EQ(opened.context.CountPage(), 1);
        EXPECT_TRUE(opened.PageObject(1));
        EXPECT_EQ(StringOf(opened, 5), "five");
    }
}

// Objects appended after the last section: found when the table does not
// list them; with a damaged table the newest definition of a number wins.
TEST(XrefRepair, AppendedObjectsWithoutASection) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(old five)").Trailer("/Size 6 /Root 1 0 R");
    pdf.AfterEof("5 0 obj\n(new five)\nendobj\n6 0 obj\n(six)\nendobj\n"
                 "2 0 obj\n<< /Type /Pages /Kids [3 0 R 7 0 R] /Count 2 >>\nendobj\n"
                 "7 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>\nendobj\n");
    {
        // The table reads: it decides, and only what it lacks comes from the scan.
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_FALSE(Rebuilt(opened));
        EXPECT_EQ(StringOf(opened, 5), "old five");
        EXPECT_EQ(StringOf(opened, 6), "six");
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
    pdf.StartxrefOverride(12);
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_TRUE(Rebuilt(opened));
    EXPECT_EQ(StringOf(opened, 5), "new five");
    EXPECT_EQ(opened.context.CountPage(), 2);
}

TEST(XrefRepair, TrailerIsTheNewestWithRoot) {
    const std::string id1 = "<0102030405060708090a0b0c0d0e0f10>";
    const std::string id2 = "<a1a2a3a4a5a6a7a8a9aaabacadaeafb0>";
    const std::string first = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";

    // The newest trailer has no "Root": the older one gives every value.
    fixture::PdfBuilder older = OnePageDocument();
    older.Object(5, "(info)").Trailer("/Size 6 /Root 1 0 R /Info 5 0 R /Encrypt 4 0 R /ID [" + id1 + id1 + "]");
    older.Update().Object(6, "(six)").Trailer("/Size 7 /ID [" + id2 + id2 + "]").StartxrefOverride(0);
    {
        LibrarySession opened(older.Build());
        ASSERT_EQ(opened.result, 0u);
        ASSERT_TRUE(Rebuilt(opened));
        EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_INFO).first, 5u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_ENCRYPT).first, 4u);
        EXPECT_EQ(opened.FileId(), first);
    }
    // Both have "Root": the newest alone decides, nothing of the older is
    // merged in.
    fixture::PdfBuilder newer = OnePageDocument();
    newer.Object(5, "(info)").Trailer("/Size 6 /Root 3 0 R /Info 5 0 R /ID [" + id1 + id1 + "]");
    newer.Update().Object(6, "(six)").Trailer("/Size 7 /Root 1 0 R").StartxrefOverride(0);
    {
        LibrarySession opened(newer.Build());
        ASSERT_EQ(opened.result, 0u);
        ASSERT_TRUE(Rebuilt(opened));
        EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_INFO).first, 0u);
        EXPECT_EQ(opened.FileId(), "");
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
}

// Without a "trailer" that has "Root": the dictionary of a cross-reference
// stream, else the object that says it is the catalog, else no root.
TEST(XrefRepair, RootFromACrossReferenceStreamOrTheCatalog) {
    fixture::PdfBuilder stream = OnePageDocument();
    stream.Stream(5, "/Type /XRef /Size 6 /W [1 2 1] /Root 1 0 R /Info 4 0 R", std::string(24, '\0'))
        .Trailer("/Size 6")
        .StartxrefOverride(0);
    {
        LibrarySession opened(stream.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_INFO).first, 4u);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
    // The catalog is object 7 (whose older definition is none); the newer
    // catalog 6 is replaced by a later definition that is none.
    fixture::PdfBuilder catalog;
    catalog.Object(7, "(not yet)")
        .Object(7, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(6, "<< /Type /Catalog /Pages 9 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R >>")
        .Object(6, "(no longer)")
        .Trailer("/Size 8")
        .StartxrefOverride(0);
    {
        LibrarySession opened(catalog.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 7u);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
    // Objects but no catalog: the file opens without pages, as one whose
    // "Root" leads nowhere.
    fixture::PdfBuilder rootless;
    rootless.Object(1, "<< /Type /Pages /Kids [] /Count 0 >>").Trailer("/Size 2").StartxrefOverride(3);
    LibrarySession opened(rootless.Build());
    EXPECT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 0u);
    EXPECT_EQ(opened.context.CountPage(), 0);
}

} // namespace
