// SPDX-License-Identifier: Apache-2.0
// The cross-reference reader: sections, trailers and FetchObject, on fixture
// files opened through the library context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../api/LibrarySession.h"
#include "LargeFile.h"
#include "core/CKestrinMemory.h"
#include "core/Limits.h"
#include "document/FetchObject.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFStream.h"

using Kestrin::CPDFObject;
using Kestrin::ObjectRef;
using Kestrin::SmartPtr;
using testing_support::LargeFile;
using testing_support::LibrarySession;
using testing_support::OnePageDocument;

namespace {

// pdf with a cross-reference block written by the test appended after its
// "%%EOF", and its "startxref" pointing at that block. In block, "{n}" stands
// for the ten-digit offset of object n (1 to 9).
std::string WithBlock(fixture::PdfBuilder pdf, std::string block) {
    for (unsigned n = 1; n <= 9; ++n) {
        const std::string mark = "{" + std::to_string(n) + "}";
        char digits[16];
        std::snprintf(digits, sizeof digits, "%010ld", pdf.OffsetOf(n));
        for (size_t at; (at = block.find(mark)) != std::string::npos;) block.replace(at, mark.size(), digits);
    }
    pdf.AfterEof(block);
    // The startxref digits shift the block: settle the offset.
    long at = 0;
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        pdf.StartxrefOverride(at);
        bytes = pdf.Build();
        at = static_cast<long>(bytes.size() - block.size());
    }
    EXPECT_EQ(bytes.compare(static_cast<size_t>(at), std::string::npos, block), 0);
    return bytes;
}

unsigned OffsetOf(const LibrarySession& session, unsigned number) {
    return session.Xref()->GetOffset(ObjectRef(number, 0));
}

TEST(Xref, OneSectionGivesSizeRootAndOffsets) {
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::Message() << "line end " << static_cast<int>(eol[0]) << " " << std::strlen(eol));
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.LineEnd(eol);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->Size(), 5u);
        EXPECT_EQ(opened.Xref()->GetCount(), 5u);
        const ObjectRef root = opened.Xref()->GetReference(REF_ROOT);
        EXPECT_EQ(root.first, 1u);
        EXPECT_EQ(root.second, 0u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_INFO).first, 0u);
        EXPECT_EQ(opened.Xref()->GetReference(REF_ENCRYPT).first, 0u);
        for (unsigned n = 1; n <= 4; ++n) EXPECT_EQ(OffsetOf(opened, n), static_cast<unsigned>(pdf.OffsetOf(n)));
        EXPECT_EQ(OffsetOf(opened, 0), 0u);
        EXPECT_EQ(OffsetOf(opened, 5), 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
}

// "xref", "trailer", entries and the startxref offset each followed by
// blank lines; the offset line also with spaces around the number.
TEST(Xref, BlankLinesAndSpacesAreSkipped) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.LineEnd("\r\n\r\n");
    {
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->GetCount(), 5u);
        EXPECT_EQ(OffsetOf(opened, 3), static_cast<unsigned>(pdf.OffsetOf(3)));
    }

    const std::string bytes = pdf.Build();
    const size_t at = bytes.rfind("startxref");
    const std::string spaced = bytes.substr(0, at) + "startxref\r\n\r\n   " + std::to_string(pdf.XrefOffset(0)) +
                               "  \r\n%%EOF\r\n";
    LibrarySession reopened(spaced);
    EXPECT_EQ(reopened.result, 0u);
    EXPECT_EQ(reopened.context.CountPage(), 1);
}

TEST(Xref, IncrementalUpdateNewestWinsAndOlderFillsGaps) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(old five)").Object(6, "(only old)");
    pdf.Trailer("/Size 7 /Root 1 0 R /Info 6 0 R /ID [<0102030405060708090a0b0c0d0e0f10> <ff>]");
    pdf.Update()
        .Object(5, "(new five)")
        .Object(7, "(only new)")
        // No "Root" here: it comes from the older trailer.
        .Trailer("/Size 8 /ID [<a1a2a3a4a5a6a7a8a9aaabacadaeafb0> <ff>]");
    const std::string bytes = pdf.Build();
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.Xref()->Size(), 8u);
    EXPECT_EQ(opened.Xref()->GetCount(), 8u);
    EXPECT_EQ(OffsetOf(opened, 5), static_cast<unsigned>(pdf.OffsetOf(5)));
    EXPECT_GT(OffsetOf(opened, 5), static_cast<unsigned>(pdf.XrefOffset(0)));
    EXPECT_EQ(OffsetOf(opened, 6), static_cast<unsigned>(pdf.OffsetOf(6)));
    EXPECT_EQ(OffsetOf(opened, 7), static_cast<unsigned>(pdf.OffsetOf(7)));
    EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
    EXPECT_EQ(opened.Xref()->GetReference(REF_INFO).first, 6u);

    // Every trailer of the chain sets the identifier: the oldest decides.
    EXPECT_EQ(opened.FileId(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"));

    SmartPtr<CPDFObject> five(FetchObject(opened.File(), ObjectRef(5, 0), 1, 1).release());
    ASSERT_TRUE(five.Get());
    ASSERT_EQ(five->type, Kestrin::PDF_STRING);
}

// The first "ID" string is kept whole, at any length: the key of the
// standard security handler hashes all of it.
TEST(Xref, FileIdIsTheWholeFirstString) {
    const std::string twenty = "0123456789abcdefghij";
    const std::string thirtyTwo = "0123456789ABCDEF0123456789abcdef";
    const struct {
        const char* what;
        std::string entry;
        std::string expected;
    } cases[] = {
        {"16 bytes", "/ID [<a1a2a3a4a5a6a7a8a9aaabacadaeafb0> <00>]",
         "\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae\xaf\xb0"},
        {"shorter: not padded", "/ID [(abc) (abc)]", "abc"},
        {"20 bytes", "/ID [(" + twenty + ") (x)]", twenty},
        {"32 bytes", "/ID [(" + thirtyTwo + ") (x)]", thirtyTwo},
        {"NUL bytes count", "/ID [<00410042> <00>]", std::string("\0A\0B", 4)},
        {"empty", "/ID [() ()]", ""},
        {"missing", "", ""},
        {"not an array", "/ID (abc)", ""},
        {"first element not a string", "/ID [12 (abc)]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.Trailer("/Size 5 /Root 1 0 R " + c.entry);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.FileId(), c.expected);
    }
}

TEST(Xref, FreeEntriesHaveNoOffset) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Free(5, 7).Trailer("/Size 6 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    CKestrinXrefImpl* xref = opened.Xref();
    ASSERT_TRUE(xref->GetEntry(0));
    EXPECT_EQ(xref->GetEntry(0)->first, 0u);
    EXPECT_EQ(xref->GetEntry(0)->second, 65535u);
    ASSERT_TRUE(xref->GetEntry(5));
    EXPECT_EQ(xref->GetEntry(5)->first, 0u);
    EXPECT_EQ(xref->GetEntry(5)->second, 7u);
    EXPECT_EQ(OffsetOf(opened, 5), 0u);
    // Offset 0 leads to the header comment, whose check fails.
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(5, 7), 1, 1).get(), nullptr);
}

// A free entry in a newer section hides the older in-use entry.
TEST(Xref, NewerFreeEntryWins) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(five)").Trailer("/Size 6 /Root 1 0 R");
    pdf.Update().Free(5, 1).Trailer("/Size 6 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(OffsetOf(opened, 5), 0u);
    EXPECT_EQ(opened.Xref()->GetEntry(5)->second, 1u);
    // The deleted object's bytes are still in the file; they stay deleted.
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(5, 0), 1, 1).get(), nullptr);
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(5, 1), 1, 1).get(), nullptr);
}

TEST(Xref, SubsectionsWithCountZeroAndGaps) {
    const std::string bytes = WithBlock(OnePageDocument(), "xref\n"
                                                           "0 1\n"
                                                           "0000000000 65535 f \n"
                                                           "9 0\n"
                                                           "1 2\n"
                                                           "{1} 00000 n \n"
                                                           "{2} 00000 n \n"
                                                           "3 0\n"
                                                           "3 2\n"
                                                           "{3} 00000 n \n"
                                                           "{4} 00000 n \n"
                                                           "trailer\n"
                                                           "<< /Size 12 /Root 1 0 R >>\n");
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    // "9 0" raises the count to 9 without listing anything.
    EXPECT_EQ(opened.Xref()->GetCount(), 9u);
    EXPECT_EQ(opened.Xref()->GetEntry(8), nullptr);
    EXPECT_EQ(opened.context.CountPage(), 1);
}

// Entries in every layout a line reader accepts: the usual 20 bytes with
// any of their line ends, 19 bytes, blank lines, spaces inside, a line end
// of its own before an entry. Each reads as the same offsets and
// generations, also after a subsection of 2,000 free entries (40,000 bytes,
// across the byte stream's blocks).
TEST(Xref, EntriesInEveryLayoutReadAlike) {
    const struct {
        const char* what;
        std::string inUse; // after "{n}", the offset: the rest of the line
        std::string free;  // the entry of object 0
        uint32_t generation;
    } layouts[] = {
        {"space LF", " 00000 n \n", "0000000000 65535 f \n", 0},
        {"CR LF", " 00000 n\r\n", "0000000000 65535 f\r\n", 0},
        {"space CR", " 00000 n \r", "0000000000 65535 f \r", 0},
        {"LF alone", " 00000 n\n", "0000000000 65535 f\n", 0},
        {"CR alone", " 00000 n\r", "0000000000 65535 f\r", 0},
        {"blank lines", " 00000 n\r\n\r\n \n", "\n\n0000000000 65535 f\n\n", 0},
        {"spaces inside", "  00000   n  \n", "0000000000\t65535 f\n", 0},
        {"generation 7", " 00007 n\n", "0000000000 65535 f\n", 7},
    };
    for (const auto& layout : layouts) {
        for (const bool longTable : {false, true}) {
            SCOPED_TRACE(testing::Message() << layout.what << (longTable ? ", after 2,000 free entries" : ""));
            const unsigned extra = longTable ? 2000 : 0; // free objects 5 to 2004
            std::string block = "xref\n0 1\n" + layout.free;
            if (longTable) {
                block += "5 " + std::to_string(extra) + "\n";
                for (unsigned i = 0; i < extra; ++i) block += "0000000000 00001 f\r\n";
            }
            block += "1 4\n";
            for (unsigned n = 1; n <= 4; ++n) block += "{" + std::to_string(n) + "}" + layout.inUse;
            block += "trailer\n<< /Size " + std::to_string(5 + extra) + " /Root 1 0 R >>\n";
            fixture::PdfBuilder pdf = OnePageDocument();
            LibrarySession opened(WithBlock(pdf, block));
            ASSERT_EQ(opened.result, 0u);
            CKestrinXrefImpl* xref = opened.Xref();
            EXPECT_EQ(opened.Xref()->GetCount(), 5 + extra);
            ASSERT_TRUE(xref->GetEntry(0));
            EXPECT_EQ(xref->GetEntry(0)->second, 65535u);
            if (longTable) {
                ASSERT_TRUE(xref->GetEntry(4 + extra));
                EXPECT_EQ(xref->GetEntry(4 + extra)->second, 1u);
            }
            for (unsigned n = 1; n <= 4; ++n) {
                ASSERT_TRUE(xref->GetEntry(n));
                EXPECT_EQ(xref->GetEntry(n)->first, static_cast<uint32_t>(pdf.OffsetOf(n)));
                EXPECT_EQ(xref->GetEntry(n)->second, layout.generation);
            }
            if (layout.generation == 0) {
                EXPECT_EQ(opened.context.CountPage(), 1);
            }
        }
    }
}

// Entries at or above "Size" have no slot: they are passed over, and the
// count stops at "Size".
TEST(Xref, EntriesAtOrAboveSizeAreIgnored) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(five)").Object(6, "(six)").Trailer("/Size 5 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.Xref()->Size(), 5u);
    EXPECT_EQ(opened.Xref()->GetCount(), 5u);
    EXPECT_EQ(OffsetOf(opened, 5), 0u);
    EXPECT_EQ(OffsetOf(opened, 6), 0u);
    EXPECT_EQ(OffsetOf(opened, 4), static_cast<unsigned>(pdf.OffsetOf(4)));
}

// Issue: "trailer" and its dictionary on one line ended the file.
TEST(Xref, TrailerOnTheKeywordLine) {
    for (bool sameLine : {false, true}) {
        for (const char* eol : {"\n", "\r\n"}) {
            SCOPED_TRACE(testing::Message() << "same line " << sameLine << ", eol size " << std::strlen(eol));
            fixture::PdfBuilder pdf = OnePageDocument();
            pdf.TrailerOnKeywordLine(sameLine).LineEnd(eol);
            pdf.Update().Object(5, "(five)").Trailer("/Size 6 /Root 1 0 R");
            const std::string bytes = pdf.Build();
            ASSERT_EQ(bytes.find("trailer <<") != std::string::npos, sameLine);
            LibrarySession opened(bytes);
            EXPECT_EQ(opened.result, 0u);
            EXPECT_EQ(OffsetOf(opened, 5), static_cast<unsigned>(pdf.OffsetOf(5)));
            EXPECT_EQ(OffsetOf(opened, 3), static_cast<unsigned>(pdf.OffsetOf(3)));
            EXPECT_EQ(opened.context.CountPage(), 1);
        }
    }
    // The dictionary right after the keyword, without a space.
    {
        LibrarySession glued(WithBlock(OnePageDocument(),
                                       "xref\n0 5\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n{3} 00000 n \n"
                                       "{4} 00000 n \ntrailer<</Size 5/Root 1 0 R>>\n"));
        EXPECT_EQ(glued.result, 0u);
        EXPECT_EQ(glued.context.CountPage(), 1);
    }
    // "trailerX" is no trailer line: it is read as a subsection header, and
    // the dictionary after it as an entry that is too short; the table is
    // rebuilt (no entry for object 0) and finds the catalog by its type.
    LibrarySession glued(WithBlock(OnePageDocument(),
                                   "xref\n0 5\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n{3} 00000 n \n"
                                   "{4} 00000 n \ntrailerX\n<< /Size 5 /Root 1 0 R >>\n"));
    EXPECT_EQ(glued.result, 0u);
    EXPECT_EQ(glued.Xref()->GetEntry(0), nullptr);
}

// A "Prev" that leads back to a section already read ends the chain; the
// file opens with what was read.
TEST(Xref, PrevLoopsEnd) {
    // A section whose "Prev" is itself.
    fixture::PdfBuilder self = OnePageDocument();
    self.Trailer("/Size 5 /Root 1 0 R /Prev " + std::to_string(self.XrefOffset(0)));
    {
        LibrarySession selfOpened(self.Build());
        EXPECT_EQ(selfOpened.result, 0u);
        EXPECT_EQ(selfOpened.context.CountPage(), 1);
    }

    // Two sections pointing at each other: the older "Prev" names the newer
    // section, whose offset depends on the older trailer's digits.
    fixture::PdfBuilder loop;
    long newer = 0;
    for (int i = 0; i < 4; ++i) {
        loop = OnePageDocument();
        loop.Trailer("/Size 6 /Root 1 0 R /Prev " + std::to_string(newer));
        loop.Update().Object(5, "(five)").Trailer("/Size 6 /Root 1 0 R");
        newer = loop.XrefOffset(1);
    }
    ASSERT_NE(loop.Build().find("/Prev " + std::to_string(loop.XrefOffset(1))), std::string::npos);
    LibrarySession loopOpened(loop.Build());
    EXPECT_EQ(loopOpened.result, 0u);
    EXPECT_EQ(OffsetOf(loopOpened, 5), static_cast<unsigned>(loop.OffsetOf(5)));
    EXPECT_EQ(OffsetOf(loopOpened, 3), static_cast<unsigned>(loop.OffsetOf(3)));
}

// A damaged table that the reader rebuilds from the objects of the file
// (code 0) or a file that still fails with its code.
struct BadFile {
    const char* name;
    std::string (*make)();
    uint32_t code;
};
constexpr uint32_t kRebuilt = 0;

fixture::PdfBuilder WithTrailer(const std::string& trailer) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Trailer(trailer);
    return pdf;
}

const BadFile kBadFiles[] = {
    {"XrefAndHeaderOnOneLine",
     [] {
         return WithBlock(OnePageDocument(),
                          "xref 0 2\n0000000000 65535 f \n{1} 00000 n \ntrailer\n<< /Size 5 /Root 1 0 R >>\n");
     },
     kRebuilt},
    {"EntryTypeLetterNeitherNNorF",
     [] {
         return WithBlock(OnePageDocument(),
                          "xref\n0 2\n0000000000 65535 f \n{1} 00000 x \ntrailer\n<< /Size 5 /Root 1 0 R >>\n");
     },
     kRebuilt},
    {"EntryTooShort",
     [] {
         return WithBlock(OnePageDocument(),
                          "xref\n0 2\n0000000000 65535 f \n{1} 0 n\ntrailer\n<< /Size 5 /Root 1 0 R >>\n");
     },
     kRebuilt},
    {"SizeZero", [] { return WithTrailer("/Size 0 /Root 1 0 R").Build(); }, kRebuilt},
    {"SizeNegative", [] { return WithTrailer("/Size -5 /Root 1 0 R").Build(); }, kRebuilt},
    {"SizeFarBeyondTheFile", [] { return WithTrailer("/Size 2000000000 /Root 1 0 R").Build(); }, kRebuilt},
    {"SizeBeyondInt64", [] { return WithTrailer("/Size 99999999999999999999999 /Root 1 0 R").Build(); }, kRebuilt},
    {"SizeMissing", [] { return WithTrailer("/Root 1 0 R").Build(); }, kRebuilt},
    {"SizeAReference", [] { return WithTrailer("/Size 5 0 R /Root 1 0 R").Build(); }, kRebuilt},
    {"NoStartxref",
     [] {
         std::string bytes = OnePageDocument().Build();
         return bytes.substr(0, bytes.rfind("startxref"));
     },
     kRebuilt},
    {"EmptyFile", [] { return std::string(); }, PDF_E_INVALID_PDF},
    // Nothing for the rebuild to find.
    {"NoObjectAnywhere",
     [] { return std::string("%PDF-1.4\n1 0 ob\nx2 0 obj 3 0 objx\n0 0 obj\ntrailer << /Root 1 0 R >>\n"); },
     PDF_E_INVALID_PDF},
    {"StartxrefPastTheEnd",
     [] {
         fixture::PdfBuilder pdf = OnePageDocument();
         pdf.StartxrefOverride(99999);
         return pdf.Build();
     },
     kRebuilt},
    {"StartxrefNotAtXref",
     [] {
         fixture::PdfBuilder pdf = OnePageDocument();
         pdf.StartxrefOverride(pdf.OffsetOf(3));
         return pdf.Build();
     },
     kRebuilt},
    {"FileEndsBeforeTheEntries",
     [] { return WithBlock(OnePageDocument(), "xref\n0 5\n0000000000 65535 f \n{1} 00000 n \n"); }, kRebuilt},
    {"FileEndsBeforeTrailer",
     [] { return WithBlock(OnePageDocument(), "xref\n0 2\n0000000000 65535 f \n{1} 00000 n \n"); }, kRebuilt},
    {"PrevNegative", [] { return WithTrailer("/Size 5 /Root 1 0 R /Prev -10").Build(); }, kRebuilt},
    {"PrevNotAtASection",
     [] {
         fixture::PdfBuilder pdf = OnePageDocument();
         pdf.Trailer("/Size 5 /Root 1 0 R /Prev " + std::to_string(pdf.OffsetOf(2)));
         return pdf.Build();
     },
     kRebuilt},
};

class XrefBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(XrefBadFile, IsRebuiltOrFailsWithItsCode) {
    const std::string bytes = GetParam().make();
    LibrarySession opened(bytes);
    EXPECT_EQ(opened.result, GetParam().code);
    if (GetParam().code != kRebuilt) {
        EXPECT_EQ(opened.context.CountPage(), 0);
        EXPECT_EQ(opened.context.OpenDocument(1), nullptr);
        return;
    }
    // A rebuilt table lists what the file holds: no entry for object 0,
    // every object where its "N 0 obj" stands.
    ASSERT_TRUE(opened.Xref());
    EXPECT_EQ(opened.Xref()->GetEntry(0), nullptr);
    for (unsigned n = 1; n <= 4; ++n) {
        const size_t at = bytes.rfind("\n" + std::to_string(n) + " 0 obj");
        EXPECT_EQ(OffsetOf(opened, n), static_cast<unsigned>(at + 1)) << n;
    }
    EXPECT_EQ(opened.Xref()->GetReference(REF_ROOT).first, 1u);
    EXPECT_EQ(opened.context.CountPage(), 1);
}

INSTANTIATE_TEST_SUITE_P(Xref, XrefBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

// A hostile "Size" fails before anything of its size is allocated; the
// table is rebuilt from the objects instead.
struct CountingAllocator {
    static unsigned largest;
    static void* Alloc(unsigned size, void*) {
        if (size > largest) largest = size;
        return std::malloc(size);
    }
    static void* Realloc(void* block, unsigned size, void*) {
        if (size > largest) largest = size;
        return std::realloc(block, size);
    }
    static int Reserved(void*) { return -1; }
    static void Free(void* block, void*) { std::free(block); }
};
unsigned CountingAllocator::largest = 0;

// A "Size" within the limit is read as it stands, also far above the
// file's length: it allocates nothing either, as the table's memory follows
// the entries listed.
TEST(Xref, HostileSizeAllocatesNothingLarge) {
    const struct {
        const char* size;
        unsigned read; // the table's size: 5 for a table rebuilt from the objects
    } cases[] = {{"2000000000", 5}, {"-1", 5}, {"536870912", 5}, {"8000000", 8000000}, {"8388608", 8388608}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        HostAllocatorTable table = {CountingAllocator::Alloc, CountingAllocator::Realloc, CountingAllocator::Reserved,
                                    CountingAllocator::Free};
        CountingAllocator::largest = 0;
        LibrarySession opened(WithTrailer(std::string("/Size ") + c.size + " /Root 1 0 R").Build(), &table);
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->Size(), c.read);
        EXPECT_EQ(opened.context.CountPage(), 1);
        EXPECT_LE(CountingAllocator::largest, 0x80000u); // the filter service's work buffers
    }
}

// Objects numbered far above the file's length in bytes, in a table of
// sparse subsections, read as any others; one past "Size" has no entry.
TEST(Xref, HighObjectNumbersInASmallFile) {
    fixture::PdfBuilder pdf;
    pdf.Object(5001, "<< /Type /Catalog /Pages 5002 0 R >>")
        .Object(5002, "<< /Type /Pages /Kids [5003 0 R] /Count 1 >>")
        .Object(5003, "<< /Type /Page /Parent 5002 0 R /Contents 5004 0 R >>")
        .Stream(5004, "", "BT ET")
        .Object(8000000, "(far)")
        .Object(8000001, "(past)")
        .Trailer("/Size 8000001 /Root 5001 0 R");
    const std::string bytes = pdf.Build();
    ASSERT_LT(bytes.size(), 1024u);
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
    EXPECT_EQ(opened.PageReference(1).first, 5003u);
    std::unique_ptr<CPDFObject> far(opened.Fetch(8000000));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->type, Kestrin::PDF_STRING);
    EXPECT_EQ(opened.Xref()->GetEntry(8000001), nullptr);
}

TEST(FetchObject, ChecksTheObjectHeader) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "(five)", 1)
        .Entry(6, pdf.OffsetOf(2)) // points at object 2
        .Raw("7 0 foo\n(seven)\n")
        .Object(8, "<< /A 1 >>")
        .Trailer("/Size 10 /Root 1 0 R");
    // Entry 7 at the raw bytes: the Raw follows object 5's "endobj\n".
    const std::string before = pdf.Build();
    const long seven = static_cast<long>(before.find("7 0 foo"));
    pdf.Entry(7, seven);
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);

    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(5, 0), 1, 1).get(), nullptr); // generation 1 in the file
    SmartPtr<CPDFObject> five(FetchObject(opened.File(), ObjectRef(5, 1), 1, 1).release());
    EXPECT_TRUE(five.Get());
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(6, 0), 1, 1).get(), nullptr); // "2 0 obj" there
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(7, 0), 1, 1).get(), nullptr); // no "obj"
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(0, 0), 1, 1).get(), nullptr);
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(0, 65535), 1, 1).get(), nullptr);
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(9, 0), 1, 1).get(), nullptr);   // no entry
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(500, 0), 1, 1).get(), nullptr); // beyond Size
    SmartPtr<CPDFObject> eight(FetchObject(opened.File(), ObjectRef(8, 0), 1, 1).release());
    ASSERT_TRUE(eight.Get());
    EXPECT_EQ(eight->type, Kestrin::PDF_DICTIONARY);
}

// Headers written every way the token grammar allows read alike: the
// object is there exactly when its number, generation and "obj" are.
TEST(FetchObject, HeadersOfEveryLayoutReadAlike) {
    struct Case {
        unsigned number;
        const char* bytes;
        bool found;
    } const cases[] = {
        {10, "10 0 obj(ten)", true},               // "obj" ended by a delimiter
        {11, "11 0 obj%note\n(eleven)", true},     // by a comment
        {12, "12 \t 0\r\nobj\n(twelve)", true},    // runs of white space
        {13, "013 0 obj (thirteen)", true},        // a leading zero
        {14, "0000000014 0 obj (fourteen)", true}, // ten digits
        {15, "15 0 %note\nobj (fifteen)", true},   // a comment before "obj"
        {16, "16 0 objx (sixteen)", false},        // "objx" is another keyword
        {17, "17 1 obj (seventeen)", false},       // another generation
        {18, "180 0 obj (eighteen)", false},       // another number
        {19, "19 0 ob", false},                    // "ob" is no "obj"
    };
    fixture::PdfBuilder pdf = OnePageDocument();
    for (const Case& one : cases) pdf.Raw(std::string("\n") + one.bytes + "\nendobj\n");
    pdf.Trailer("/Size 20 /Root 1 0 R");
    const std::string before = pdf.Build();
    for (const Case& one : cases) pdf.Entry(one.number, static_cast<long>(before.find(one.bytes)));
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    for (const Case& one : cases) {
        SCOPED_TRACE(one.bytes);
        SmartPtr<CPDFObject> object(FetchObject(opened.File(), ObjectRef(one.number, 0), 1, 1).release());
        EXPECT_EQ(object.Get() != nullptr, one.found);
        if (object.Get()) {
            EXPECT_EQ(object->type, Kestrin::PDF_STRING);
        }
    }
}

TEST(FetchObject, FollowsReferenceChainsAndEndsLoops) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "6 0 R")
        .Object(6, "7 0 R")
        .Object(7, "(end)")
        .Object(8, "8 0 R")  // itself
        .Object(9, "10 0 R") // 9 -> 10 -> 9
        .Object(10, "9 0 R")
        .Object(11, "12 0 R") // to nothing
        .Trailer("/Size 13 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);

    SmartPtr<CPDFObject> resolved(FetchObject(opened.File(), ObjectRef(5, 0), 1, 1).release());
    ASSERT_TRUE(resolved.Get());
    EXPECT_EQ(resolved->type, Kestrin::PDF_STRING);
    SmartPtr<CPDFObject> unresolved(FetchObject(opened.File(), ObjectRef(5, 0), 1, 0).release());
    ASSERT_TRUE(unresolved.Get());
    ASSERT_EQ(unresolved->type, Kestrin::PDF_INDIRECT);
    EXPECT_EQ(static_cast<Kestrin::CPDFIndirect*>(unresolved.Get())->GetValue().first, 6u);

    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(8, 0), 1, 1).get(), nullptr);
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(9, 0), 1, 1).get(), nullptr);
    EXPECT_EQ(FetchObject(opened.File(), ObjectRef(11, 0), 1, 1).get(), nullptr);
}

TEST_F(LargeFile, OlderSectionBeyond16MiBIsFound) {
    ASSERT_GT(olderXref, 1L << 24);
    ASSERT_EQ(olderXref % 4, 3);
    ASSERT_EQ(static_cast<long>(static_cast<float>(olderXref)), olderXref + 1);
    LibrarySession opened(*file);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
    EXPECT_EQ(opened.Xref()->GetOffset(ObjectRef(3, 0)), static_cast<unsigned>(pageOffset));
    EXPECT_EQ(opened.Xref()->GetOffset(ObjectRef(5, 0)), static_cast<unsigned>(padOffset));
    EXPECT_EQ(opened.Xref()->GetOffset(ObjectRef(1, 0)), 9u);
}

} // namespace
