// SPDX-License-Identifier: Apache-2.0
// The fixture writer itself: every other test trusts its offsets.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "PdfBuilder.h"

namespace {

// Builds small PDFs with fixture::PdfBuilder and compares the bytes from Build() with the offsets
// the builder reports through OffsetOf and XrefOffset. ReadTable parses one cross-reference table
// out of those bytes into a map keyed by object number, and StartxrefOf and At pick out single
// pieces, so the checks rest on the file text and not on the builder's word. The tests build first
// and query offsets afterwards. Later tests cover update sections, line ends and overrides, a
// deflate round trip, and a check by the external qpdf tool.
struct Entry {
    long field; // offset for "n", next free object for "f"
    unsigned generation;
    char type;
    std::string end; // the two bytes after the type
};

// Reads the table at offset the way a reader would, checking the layout:
//   xref<eol>  first count<eol>  then count entries of exactly 20 bytes.
std::map<unsigned, Entry> ReadTable(const std::string& file, long offset, const std::string& eol) {
    std::map<unsigned, Entry> table;
    size_t at = static_cast<size_t>(offset);
    EXPECT_EQ(file.compare(at, 4 + eol.size(), "xref" + eol), 0);
    at += 4 + eol.size();
    // One table may hold several subsections, so headers are taken until the trailer keyword,
    // which must follow the last entry directly.
    while (file.compare(at, 7, "trailer") != 0 && at < file.size()) {
        size_t lineEnd = file.find(eol, at);
        unsigned first = 0, count = 0;
        // If the header does not parse, count stays 0, so the entry loop is skipped and the walk
        // moves on to the next line.
        EXPECT_EQ(std::sscanf(file.substr(at, lineEnd - at).c_str(), "%u %u", &first, &count), 2);
        at = lineEnd + eol.size();
        // The step is a fixed 20 bytes whatever the line end, so an entry of another size puts the
        // following reads out of step and shows up as failures.
        for (unsigned i = 0; i < count; ++i, at += 20) {
            Entry entry{};
            // 18 bytes hold the visible part: 10 digits, a space, 5 digits, a space and the type
            // letter.
            EXPECT_EQ(
                std::sscanf(file.substr(at, 18).c_str(), "%10ld %5u %c", &entry.field, &entry.generation, &entry.type),
                3);
            entry.end = file.substr(at + 18, 2);
            // A number listed twice overwrites its earlier entry, so the map's size counts
            // distinct objects.
            table[first + i] = entry;
        }
    }
    return table;
}

// The number after the last "startxref".
long StartxrefOf(const std::string& file) {
    size_t at = file.rfind("startxref");
    // 9 is the length of the keyword; strtol skips the line end before the digits, be it \n, \r or
    // both.
    return at == std::string::npos ? -1 : std::strtol(file.c_str() + at + 9, nullptr, 10);
}

// A negative offset, the builder's answer for an unknown object, gives "" so that the comparison
// fails; cast to size_t it would make substr throw.
std::string At(const std::string& file, long offset, size_t count) {
    return offset < 0 ? std::string() : file.substr(static_cast<size_t>(offset), count);
}

// Returned unbuilt, so a test can still add sections or change the line end before the bytes are
// made.
fixture::PdfBuilder OnePage() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
        .Stream(4, "", "BT /F1 12 Tf (Hi) Tj ET")
        .Trailer("/Size 5 /Root 1 0 R");
    return pdf;
}

} // namespace

TEST(PdfBuilder, TablePointsAtObjectsAndStartxrefAtTable) {
    fixture::PdfBuilder pdf;
    // The trailer comes first and object 7 before object 1, so the table has to be ordered by
    // number and not by order of the calls. The last argument of Object is the generation.
    pdf.Trailer("/Size 8 /Root 1 0 R").Raw("% junk between objects\n").Object(7, "(gap before me)", 2);
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
        .Stream(4, "", "BT /F1 12 Tf (Hi) Tj ET");
    std::string file = pdf.Build();
    // A second Build() must give the same bytes; otherwise the offsets asked for below could
    // belong to another layout.
    EXPECT_EQ(file, pdf.Build());
    EXPECT_EQ(file.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(file.substr(file.size() - 6), "%%EOF\n");

    // This has to stop the test on failure, as ReadTable uses the offset unchecked.
    ASSERT_EQ(StartxrefOf(file), pdf.XrefOffset(0));
    std::map<unsigned, Entry> table = ReadTable(file, pdf.XrefOffset(0), "\n");
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0].field, 0);
    EXPECT_EQ(table[0].generation, 65535u);
    EXPECT_EQ(table[0].type, 'f');
    for (unsigned number : {1u, 2u, 3u, 4u, 7u}) {
        std::string gen = number == 7 ? "2" : "0";
        std::string head = std::to_string(number) + " " + gen + " obj\n";
        EXPECT_EQ(table[number].type, 'n');
        EXPECT_EQ(table[number].end, " \n");
        EXPECT_EQ(At(file, table[number].field, head.size()), head);
        EXPECT_EQ(table[number].field, pdf.OffsetOf(number));
    }
    // Objects 0-4 and 7: two subsections.
    EXPECT_NE(file.find("xref\n0 5\n"), std::string::npos);
    // The leading " \n" is the end of object 4's entry, so the second header must follow it with
    // nothing between.
    EXPECT_NE(file.find(" \n7 1\n"), std::string::npos);
    // The 23 bytes run from BT to ET; the line end before endstream is not counted in /Length.
    EXPECT_NE(file.find("4 0 obj\n<< /Length 23 >>\nstream\nBT /F1 12 Tf (Hi) Tj ET\nendstream\nendobj\n"),
              std::string::npos);
    EXPECT_NE(file.find("trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n"), std::string::npos);
    // Object 5 lies in the gap between 4 and 7, and only section 0 exists, so both queries answer
    // -1.
    EXPECT_EQ(pdf.OffsetOf(5), -1);
    EXPECT_EQ(pdf.XrefOffset(1), -1);
}

TEST(PdfBuilder, UpdateSectionsChainThroughPrev) {
    fixture::PdfBuilder pdf = OnePage();
    pdf.Update()
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>")
        .Free(4, 1)
        .Trailer("/Size 5 /Root 1 0 R")
        .Update()
        .Object(5, "(added)")
        .Trailer("/Size 6 /Root 1 0 R");
    std::string file = pdf.Build();
    ASSERT_EQ(pdf.SectionCount(), 3u);
    EXPECT_EQ(StartxrefOf(file), pdf.XrefOffset(2));
    EXPECT_LT(pdf.XrefOffset(0), pdf.XrefOffset(1));
    EXPECT_LT(pdf.XrefOffset(1), pdf.XrefOffset(2));
    std::string prev0 = std::to_string(pdf.XrefOffset(0)), prev1 = std::to_string(pdf.XrefOffset(1));
    EXPECT_EQ(At(file, pdf.XrefOffset(0), 4), "xref");
    // The trailer text was given without /Prev: the builder adds it, pointing at the section
    // before, while startxref names the section's own table.
    EXPECT_NE(file.find("trailer\n<< /Size 5 /Root 1 0 R /Prev " + prev0 + " >>\nstartxref\n" +
                        std::to_string(pdf.XrefOffset(1)) + "\n%%EOF\n"),
              std::string::npos);
    EXPECT_NE(file.find("trailer\n<< /Size 6 /Root 1 0 R /Prev " + prev1 + " >>\n"), std::string::npos);

    // The update lists only its own objects, with no default entry for object 0.
    std::map<unsigned, Entry> update = ReadTable(file, pdf.XrefOffset(1), "\n");
    ASSERT_EQ(update.size(), 2u);
    EXPECT_EQ(At(file, update[3].field, 8), "3 0 obj\n");
    // Object 3 is defined twice, and OffsetOf answers with the newer copy, which lies behind the
    // first table.
    EXPECT_EQ(update[3].field, pdf.OffsetOf(3));
    EXPECT_GT(pdf.OffsetOf(3), pdf.XrefOffset(0));
    EXPECT_EQ(update[4].type, 'f');
    EXPECT_EQ(update[4].generation, 1u);
    EXPECT_EQ(ReadTable(file, pdf.XrefOffset(2), "\n").count(0), 0u);
}

TEST(PdfBuilder, LineEndsFreeEntriesAndTrailerLayout) {
    for (const std::string eol : {"\r\n", "\r"}) {
        fixture::PdfBuilder pdf = OnePage();
        // Set after the objects were added, yet it must still shape the table and trailer.
        pdf.LineEnd(eol);
        std::string file = pdf.Build();
        std::map<unsigned, Entry> table = ReadTable(file, pdf.XrefOffset(0), eol);
        ASSERT_EQ(table.size(), 5u);
        // Entries stay 20 bytes: a two-byte line end fills both places after the type, a one-byte
        // one gets a space in front.
        for (const auto& [number, entry] : table) EXPECT_EQ(entry.end, eol.size() == 2 ? eol : " " + eol) << number;
        std::string tail = file.substr(static_cast<size_t>(pdf.XrefOffset(0)));
        // The tail starts at "xref", so with \r\n the first \n is at index 5; with \r alone there
        // must be none up to the end of the file.
        EXPECT_EQ(tail.find('\n'), eol == "\r" ? std::string::npos : 5u);
        EXPECT_EQ(tail.substr(tail.size() - 5 - eol.size()), "%%EOF" + eol);
        EXPECT_EQ(StartxrefOf(file), pdf.XrefOffset(0));
    }

    // Free(0, ...) replaces the default entry; a free list 0 -> 2 -> 0.
    fixture::PdfBuilder pdf;
    // Free takes the number, the generation and the next free object, which is 0 when left out, as
    // for object 2.
    pdf.Object(1, "<< /Type /Catalog >>")
        .Free(0, 65535, 2)
        .Free(2, 3)
        .TrailerOnKeywordLine(true)
        .Trailer("/Size 3 /Root 1 0 R")
        .StartxrefOverride(12345)
        .AfterEof("junk after the end\n");
    std::string file = pdf.Build();
    EXPECT_NE(file.find("xref\n0 3\n0000000002 65535 f \n"), std::string::npos);
    // The startxref override changes only the printed number; XrefOffset still gives the table's
    // real place.
    std::map<unsigned, Entry> table = ReadTable(file, pdf.XrefOffset(0), "\n");
    EXPECT_EQ(table[2].type, 'f');
    EXPECT_EQ(table[2].generation, 3u);
    EXPECT_EQ(table[2].field, 0);
    EXPECT_NE(file.find(" \ntrailer << /Size 3 /Root 1 0 R >>\nstartxref\n12345\n%%EOF\njunk after"),
              std::string::npos);
}

TEST(PdfBuilder, FlateStreamInflatesBack) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "BT /F1 12 Tf (line " + std::to_string(i) + ") Tj ET\n";
    fixture::PdfBuilder pdf;
    pdf.FlateStream(1, "/Type /XObject", text).Stream(2, "/Length1 3", "abc").Stream(3, "/Length 99", "abc");
    std::string file = pdf.Build();
    // Deflating the same text again must give the builder's exact bytes, since the size goes into
    // the expected header and marks where the data ends.
    std::string deflated = fixture::Deflate(text);
    std::string head = "1 0 obj\n<< /Type /XObject /Filter /FlateDecode /Length " + std::to_string(deflated.size()) +
                       " >>\nstream\n";
    ASSERT_EQ(At(file, pdf.OffsetOf(1), head.size()), head);
    std::string data = file.substr(static_cast<size_t>(pdf.OffsetOf(1)) + head.size(), deflated.size());
    // These 18 bytes must start right after the data, which shows that /Length is neither short
    // nor long.
    EXPECT_EQ(
        file.compare(static_cast<size_t>(pdf.OffsetOf(1)) + head.size() + deflated.size(), 18, "\nendstream\nendobj\n"),
        0);
    // The spare 16 bytes let slightly overlong output inflate and fail the comparison below, where
    // an exact buffer would make uncompress report an error.
    std::string inflated(text.size() + 16, '\0');
    // Goes in as the room available and comes back as the number of bytes written.
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                         data.size()),
              Z_OK);
    inflated.resize(size);
    EXPECT_EQ(inflated, text);

    // A /Length1 key is not a /Length; a /Length key is left alone.
    std::string withLength1 = "2 0 obj\n<< /Length1 3 /Length 3 >>\nstream\nabc\nendstream";
    std::string withLength = "3 0 obj\n<< /Length 99 >>\nstream\nabc\nendstream";
    EXPECT_EQ(At(file, pdf.OffsetOf(2), withLength1.size()), withLength1);
    EXPECT_EQ(At(file, pdf.OffsetOf(3), withLength.size()), withLength);
}

TEST(PdfBuilder, QpdfAcceptsBuiltFileAndTempFileCleansUp) {
    fixture::PdfBuilder pdf = OnePage();
    pdf.Update().FlateStream(4, "", "BT /F1 12 Tf (Bye) Tj ET").Trailer("/Size 5 /Root 1 0 R");
    // Declared outside the block because it is needed after the TempFile is destroyed.
    std::string path;
    bool haveQpdf = std::system("command -v qpdf >/dev/null 2>&1") == 0;
    {
        // The space in the name is why the path is quoted in the shell command.
        fixture::TempFile file(pdf.Build(), "two sections.pdf");
        path = file.Path();
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::file_size(path), pdf.Build().size());
        // Exit 0 only when qpdf found neither errors nor warnings.
        std::string command = "qpdf --check '" + path + "' >/dev/null 2>&1";
        if (haveQpdf) {
            EXPECT_EQ(std::system(command.c_str()), 0) << pdf.Build();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The directory around the file must go too, not just the file.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()));
    // Skipping comes last so that the TempFile checks run even without qpdf.
    if (!haveQpdf) GTEST_SKIP() << "qpdf is not on PATH";
}
