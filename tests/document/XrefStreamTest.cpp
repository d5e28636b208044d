// SPDX-License-Identifier: Apache-2.0
// Cross-reference streams, hybrid files and object streams, on fixture files
// opened through the library context: the cross-reference reader decoding
// their data through the filter service (filters and predictors).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../api/LibrarySession.h"
#include "ThrownCode.h"
#include "codecs/CKestrinFilter.h"
#include "core/Limits.h"
#include "document/FetchObject.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFScalar.h"
#include "objects/ObjectCasts.h"

using Kestrin::CPDFObject;
using Kestrin::ObjectRef;
using Kestrin::SmartPtr;
using testing_support::LibrarySession;
using testing_support::OnePage;
using testing_support::OnePageDocument;
using testing_support::ThrownCode;

namespace {

const XrefEntry* Entry(unsigned number) { return theXref->GetEntry(number); }

// The page's MediaBox width as the page dictionary gives it, or -1.
float MediaBoxWidth(LibrarySession& session) {
    const Kestrin::CPDFArray* box = Kestrin::AsArray(session.PageValue(1, "MediaBox"));
    const Kestrin::CPDFInteger* width = box ? Kestrin::AsNumber(box->GetItem(2)) : nullptr;
    return width ? width->GetValue() : -1;
}

// The fields of one cross-reference stream row, big-endian in the widths given.
std::string Row(std::vector<int> widths, std::vector<unsigned long long> fields) {
    std::string row;
    for (size_t f = 0; f < widths.size(); ++f)
        for (int b = widths[f] - 1; b >= 0; --b) row += static_cast<char>((fields[f] >> (8 * b)) & 0xFF);
    return row;
}

// The one-page document whose newest section is the cross-reference stream
// 5 that the test writes: dictionary entries and data (uncompressed).
std::string WithXrefStream(const std::string& dict, const std::string& data) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Stream(5, "/Type /XRef " + dict, data);
    pdf.StartxrefOverride(pdf.OffsetOf(5));
    return pdf.Build();
}

// Rows for objects 0 to 5 of OnePageDocument, widths [1 4 2]; the row of
// the stream 5 that will hold them is free (the stream itself need not be
// listed).
std::string DocumentRows(const fixture::PdfBuilder& pdf) {
    std::string rows = Row({1, 4, 2}, {0, 0, 65535});
    for (unsigned n = 1; n <= 4; ++n) rows += Row({1, 4, 2}, {1, static_cast<unsigned long long>(pdf.OffsetOf(n)), 0});
    return rows + Row({1, 4, 2}, {0, 0, 0});
}

TEST(XrefStream, OpensAsItsClassicEquivalent) {
    fixture::XrefStreamOptions flate;
    fixture::XrefStreamOptions plain;
    plain.deflate = false;
    fixture::XrefStreamOptions wide;
    wide.offsetWidth = 8;
    wide.generationWidth = 1;
    fixture::XrefStreamOptions noType; // a type field of width 0 means type 1
    noType.typeWidth = 0;
    fixture::XrefStreamOptions predicted; // /DecodeParms << /Columns 7 /Predictor 12 >>
    predicted.predictor = true;
    fixture::XrefStreamOptions predictedWide = wide;
    predictedWide.predictor = true;
    const struct {
        const char* name;
        fixture::XrefStreamOptions options;
    } cases[] = {{"FlateDecode", flate},          {"no filter", plain},
                 {"8-byte offsets", wide},        {"no type field", noType},
                 {"PNG Up predictor", predicted}, {"predictor and 8-byte offsets", predictedWide}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.Trailer("/Size 6 /Root 1 0 R /ID [<0102030405060708090a0b0c0d0e0f10> <00>]");
        pdf.XrefStream(5, c.options);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.Xref()->Size(), 6u);
        EXPECT_EQ(theXref->GetCount(), 6u);
        EXPECT_EQ(theXref->GetReference(REF_ROOT).first, 1u);
        for (unsigned n = 1; n <= 4; ++n)
            EXPECT_EQ(theXref->GetOffset(ObjectRef(n, 0)), static_cast<unsigned>(pdf.OffsetOf(n)));
        EXPECT_EQ(theXref->GetOffset(ObjectRef(5, 0)), static_cast<unsigned>(pdf.XrefStreamOffset(0)));
        EXPECT_EQ(opened.FileId(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10"));
        EXPECT_EQ(opened.context.CountPage(), 1);
        EXPECT_EQ(MediaBoxWidth(opened), 612);
    }
}

// Free entries keep their generation; an entry of a type the format does not
// define is a reference to the null object.
TEST(XrefStream, FreeAndUnknownEntryTypes) {
    fixture::PdfBuilder pdf = OnePageDocument();
    const std::string rows = DocumentRows(pdf) + Row({1, 4, 2}, {0, 0, 7}) +
                             Row({1, 4, 2}, {3, static_cast<unsigned long long>(pdf.OffsetOf(2)), 0}) +
                             Row({1, 4, 2}, {255, 1, 1});
    pdf.Stream(5, "/Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R", rows);
    pdf.StartxrefOverride(pdf.OffsetOf(5));
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
    ASSERT_TRUE(Entry(6));
    EXPECT_EQ(Entry(6)->kind, XREF_FREE);
    EXPECT_EQ(Entry(6)->second, 7u);
    ASSERT_TRUE(Entry(7));
    EXPECT_EQ(Entry(7)->kind, XREF_NULL);
    EXPECT_EQ(theXref->GetOffset(ObjectRef(7, 0)), 0u);
    EXPECT_EQ(FetchObject(*opened.Memory(), ObjectRef(7, 0), 1, 1).get(), nullptr);
    EXPECT_EQ(Entry(8)->kind, XREF_NULL);
}

// One "Prev" chain may mix both kinds of section; the newest entry wins and
// older sections fill the gaps, whichever kind each is.
TEST(XrefStream, PrevChainMixesClassicSectionsAndStreams) {
    for (bool newestIsStream : {true, false}) {
        SCOPED_TRACE(newestIsStream ? "stream updates a classic section" : "classic section updates a stream");
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.Object(6, "(only old)").Trailer("/Size 9 /Root 1 0 R /Info 6 0 R");
        if (!newestIsStream) pdf.XrefStream(7);
        pdf.Update().Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R >>");
        pdf.Trailer("/Size 9");
        if (newestIsStream) pdf.XrefStream(8);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
        EXPECT_EQ(MediaBoxWidth(opened), 300);
        EXPECT_EQ(theXref->GetOffset(ObjectRef(6, 0)), static_cast<unsigned>(pdf.OffsetOf(6)));
        EXPECT_EQ(theXref->GetReference(REF_ROOT).first, 1u);
        EXPECT_EQ(theXref->GetReference(REF_INFO).first, 6u);
    }
}

// A stream of entries that are all free (the fixture once refused as a
// cross-reference stream) opens, with nothing to read.
TEST(XrefStream, AllFreeEntriesGiveNoPages) {
    LibrarySession opened(WithXrefStream("/Size 6 /W [1 2 1] /Root 1 0 R", std::string(24, '\0')));
    EXPECT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 0);
    EXPECT_EQ(theXref->GetOffset(ObjectRef(1, 0)), 0u);
}

// "Index" subsections: numbers outside them keep the entries of older
// sections; numbers at or above the newest "Size" have no slot.
TEST(XrefStream, IndexSubsections) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(6, "(six)").Trailer("/Size 8 /Root 1 0 R");
    const long six = pdf.OffsetOf(6);
    pdf.Update().Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] /Contents 4 0 R >>");
    const long page = pdf.OffsetOf(3);
    // Objects 3 (in the file) and 7 (free) only.
    const std::string rows = Row({1, 2, 1}, {1, static_cast<unsigned long long>(page), 0}) + Row({1, 2, 1}, {0, 0, 3});
    pdf.Stream(8,
               "/Type /XRef /Size 9 /W [1 2 1] /Index [3 1 7 1] /Root 1 0 R /Prev " + std::to_string(pdf.XrefOffset(0)),
               rows);
    pdf.StartxrefOverride(pdf.OffsetOf(8));
    ASSERT_LT(pdf.Build().size(), 65536u);
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(MediaBoxWidth(opened), 50);
    EXPECT_EQ(theXref->GetOffset(ObjectRef(6, 0)), static_cast<unsigned>(six));
    EXPECT_EQ(theXref->GetOffset(ObjectRef(1, 0)), 9u);
    EXPECT_EQ(Entry(7)->kind, XREF_FREE);
    EXPECT_EQ(Entry(7)->second, 3u);
}

// A sparse "Index" naming object 7,000,000 in a file of a few hundred
// bytes: read as any other entry.
TEST(XrefStream, SparseIndexOfHighNumbersInASmallFile) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(7000000, "(far)");
    const std::string rows = DocumentRows(pdf).substr(0, 5 * 7) +
                             Row({1, 4, 2}, {1, static_cast<unsigned long long>(pdf.OffsetOf(7000000)), 0});
    pdf.Stream(5, "/Type /XRef /Size 7000001 /W [1 4 2] /Index [0 5 7000000 1] /Root 1 0 R", rows);
    pdf.StartxrefOverride(pdf.OffsetOf(5));
    const std::string bytes = pdf.Build();
    ASSERT_LT(bytes.size(), 1024u);
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
    std::unique_ptr<CPDFObject> far(opened.Fetch(7000000));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->type, Kestrin::PDF_STRING);
}

// A cross-reference stream that cannot be read is a damaged table: it is
// rebuilt from the objects of the file (code 0, the one page); a filter
// without a decoder stays unsupported.
struct BadStream {
    const char* name;
    std::string dict;
    std::string data; // "rows" stands for the document's own six rows
    uint32_t code;
};
constexpr uint32_t kRebuilt = 0;

TEST(XrefStream, BadDictionariesAndDataAreRebuiltOrFail) {
    const BadStream cases[] = {
        {"field wider than 8 bytes", "/Size 6 /W [1 9 2]", "rows", kRebuilt},
        {"negative width", "/Size 6 /W [1 -4 2]", "rows", kRebuilt},
        {"two widths", "/Size 6 /W [1 4]", "rows", kRebuilt},
        {"widths all 0", "/Size 6 /W [0 0 0]", "rows", kRebuilt},
        {"W a reference", "/Size 6 /W 9 0 R", "rows", kRebuilt},
        {"no W", "/Size 6", "rows", kRebuilt},
        {"Index beyond Size", "/Size 6 /W [1 4 2] /Index [0 7]", "rows", kRebuilt},
        {"Index start beyond Size", "/Size 6 /W [1 4 2] /Index [0 6 4000000000 1]", "rows", kRebuilt},
        {"Index odd", "/Size 6 /W [1 4 2] /Index [0 6 7]", "rows", kRebuilt},
        {"Index negative count", "/Size 6 /W [1 4 2] /Index [0 -1]", "rows", kRebuilt},
        {"data shorter than its entries", "/Size 6 /W [1 4 2]", "short", kRebuilt},
        {"no data", "/Size 6 /W [1 4 2]", "", kRebuilt},
        {"indirect Length", "/Size 6 /W [1 4 2] /Length 4 0 R", "rows", kRebuilt},
        {"unknown filter", "/Size 6 /W [1 4 2] /Filter /Nonsense", "rows", PDF_E_UNSUPPORTED_PDF},
        {"data that does not inflate", "/Size 6 /W [1 4 2] /Filter /FlateDecode", "rows", kRebuilt},
    };
    for (const BadStream& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::PdfBuilder pdf = OnePageDocument();
        std::string data = DocumentRows(pdf);
        if (c.data == "short") data.resize(data.size() - 1);
        if (c.data.empty()) data.clear();
        pdf.Stream(5, "/Type /XRef /Root 1 0 R " + c.dict, data);
        pdf.StartxrefOverride(pdf.OffsetOf(5));
        LibrarySession opened(pdf.Build());
        EXPECT_EQ(opened.result, c.code);
        EXPECT_EQ(opened.context.CountPage(), c.code == kRebuilt ? 1 : 0);
    }
    // An older stream whose huge "Size" lets "Index" announce more entries
    // than any data holds: the sum does not wrap around.
    {
        const std::string huge = "4611686018427387904";
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.Stream(6,
                   "/Type /XRef /Size " + huge + " /W [1 4 2] /Index [0 " + huge + " 0 " + huge + " 0 " + huge + " 0 " +
                       huge + " 0 1]",
                   DocumentRows(pdf));
        pdf.Trailer("/Size 7 /Root 1 0 R /Prev " + std::to_string(pdf.OffsetOf(6)));
        LibrarySession opened(pdf.Build());
        EXPECT_EQ(opened.result, kRebuilt);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
    // A stream that is not of /Type /XRef is no section.
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Stream(5, "/Size 6 /W [1 4 2] /Root 1 0 R", DocumentRows(pdf));
    pdf.StartxrefOverride(pdf.OffsetOf(5));
    LibrarySession untyped(pdf.Build());
    EXPECT_EQ(untyped.result, kRebuilt);
    EXPECT_EQ(untyped.context.CountPage(), 1);
}

// Loops along "Prev" end the chain whichever kinds of section they pass.
TEST(XrefStream, PrevLoopsAcrossBothKindsEnd) {
    // The stream's "Prev" names the stream itself.
    {
        std::string bytes;
        long self = 0;
        for (int i = 0; i < 2; ++i) {
            fixture::PdfBuilder again = OnePageDocument();
            again.Stream(5, "/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Prev " + std::to_string(self),
                         DocumentRows(again));
            self = again.OffsetOf(5);
            again.StartxrefOverride(self);
            bytes = again.Build();
        }
        LibrarySession opened(bytes);
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
    // A classic section whose "Prev" names a stream whose "Prev" names the
    // classic section again.
    fixture::PdfBuilder pdf;
    long classic = 0;
    for (int i = 0; i < 4; ++i) {
        pdf = OnePageDocument();
        pdf.Stream(5, "/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R /Prev " + std::to_string(classic), DocumentRows(pdf));
        pdf.Trailer("/Size 6 /Root 1 0 R /Prev " + std::to_string(pdf.OffsetOf(5)));
        classic = pdf.XrefOffset(0);
    }
    LibrarySession opened(pdf.Build());
    EXPECT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
}

// Catalog, page tree and page in object stream 10; content stream 4 and
// the cross-reference stream 11 in the file.
fixture::PdfBuilder CompressedDocument() {
    fixture::PdfBuilder pdf;
    pdf.ObjectStream(10, {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                          {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                          {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>"},
                          {5, "6 0 R"},
                          {6, "(six)"}});
    pdf.Stream(4, "", "BT ET").Trailer("/Size 12 /Root 1 0 R").XrefStream(11);
    return pdf;
}

TEST(ObjectStream, ObjectsAreReadFromTheirStream) {
    fixture::XrefStreamOptions plain;
    plain.deflate = false;
    fixture::XrefStreamOptions predicted;
    predicted.predictor = true;
    for (const fixture::XrefStreamOptions& options : {fixture::XrefStreamOptions(), plain, predicted}) {
        fixture::PdfBuilder pdf = CompressedDocument();
        pdf.XrefStream(11, options);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
        EXPECT_EQ(MediaBoxWidth(opened), 612);
        ASSERT_TRUE(Entry(3));
        EXPECT_EQ(Entry(3)->kind, XREF_IN_STREAM);
        EXPECT_EQ(Entry(3)->first, 10u);
        EXPECT_EQ(Entry(3)->second, 2u);
        EXPECT_EQ(theXref->GetOffset(ObjectRef(3, 0)), 0u);
        // A reference in an object stream is followed; generation 0 only.
        SmartPtr<CPDFObject> five(FetchObject(*opened.Memory(), ObjectRef(5, 0), 1, 1).release());
        ASSERT_TRUE(five.Get());
        EXPECT_EQ(five->type, Kestrin::PDF_STRING);
        EXPECT_EQ(FetchObject(*opened.Memory(), ObjectRef(6, 1), 1, 1).get(), nullptr);
    }
}

// Hybrid file: the classic table lists the objects in the file and the
// object stream; "XRefStm" the objects inside it.
TEST(ObjectStream, HybridFileReadsTheXRefStmEntries) {
    fixture::PdfBuilder pdf = CompressedDocument();
    pdf.HybridXrefStream(11);
    const std::string bytes = pdf.Build();
    ASSERT_NE(bytes.find("/XRefStm"), std::string::npos);
    ASSERT_NE(bytes.find("\nxref\n"), std::string::npos);
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
    EXPECT_EQ(MediaBoxWidth(opened), 612);
    EXPECT_EQ(Entry(1)->kind, XREF_IN_STREAM);
    EXPECT_EQ(theXref->GetOffset(ObjectRef(4, 0)), static_cast<unsigned>(pdf.OffsetOf(4)));
}

// The classic section's own entries win over its "XRefStm" stream's; an
// "XRefStm" that leads to no cross-reference stream, or back to the classic
// section, is passed over as a reader of classic tables passes it.
TEST(ObjectStream, HybridClassicEntriesWinAndBadXRefStmIsPassedOver) {
    for (bool classicListsIt : {true, false}) {
        SCOPED_TRACE(classicListsIt ? "both list object 3" : "only the stream lists object 3");
        fixture::PdfBuilder pdf = OnePageDocument(); // page 3 in the file, 612 wide
        pdf.ObjectStream(10, {{3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 77 77] /Contents 4 0 R >>"}});
        if (classicListsIt) pdf.Entry(3, pdf.OffsetOf(3));
        pdf.Stream(11, "/Type /XRef /Size 12 /W [1 4 2] /Index [3 1]", Row({1, 4, 2}, {2, 10, 0}));
        pdf.Trailer("/Size 12 /Root 1 0 R /XRefStm " + std::to_string(pdf.OffsetOf(11)));
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(Entry(3)->kind, classicListsIt ? XREF_IN_FILE : XREF_IN_STREAM);
        EXPECT_EQ(MediaBoxWidth(opened), classicListsIt ? 612 : 77);
    }
    fixture::PdfBuilder classic = OnePageDocument();
    for (const std::string& target : {std::string("1"), std::to_string(classic.OffsetOf(2)),
                                      std::to_string(classic.XrefOffset(0)), std::string("999999")}) {
        SCOPED_TRACE("XRefStm " + target);
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.Trailer("/Size 5 /Root 1 0 R /XRefStm " + target);
        ASSERT_EQ(pdf.XrefOffset(0), classic.XrefOffset(0));
        LibrarySession opened(pdf.Build());
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 1);
    }
}

// The installed filter service, counting the decodings that run through it
// (each deflated object stream is one).
class CountingFilter : public CKestrinFilter {
public:
    explicit CountingFilter(CKestrinFilter* filter) : installed(filter) {}
    int Begin(uint32_t chain, int parameter) override { return installed->Begin(chain, parameter); }
    int Reserved(uint32_t a, uint32_t b) override { return installed->Reserved(a, b); }
    int SetInput(const void* data, unsigned length) override { return installed->SetInput(data, length); }
    int Spare(uint32_t value) override { return installed->Spare(value); }
    int Run(void** output, unsigned* length) override { return installed->Run(output, length); }
    int BeginSteps(uint32_t chain, const FilterStepParameters* steps) override {
        ++decodings;
        return installed->BeginSteps(chain, steps);
    }
    void* TakeOutput(void* output, unsigned length) override { return installed->TakeOutput(output, length); }
    bool DecodesWithoutFailure(unsigned kind) const override { return installed->DecodesWithoutFailure(kind); }

    CKestrinFilter* installed;
    int decodings = 0;
};

// Many objects of one object stream decode it once; more streams than the
// cache keeps are decoded again, and every object still comes out right.
TEST(ObjectStream, DecodedStreamsAreKept) {
    const unsigned streams = Kestrin::kMaxCachedObjectStreams + 2;
    const unsigned perStream = 40;
    fixture::PdfBuilder pdf = OnePageDocument();
    for (unsigned s = 0; s < streams; ++s) {
        std::vector<std::pair<unsigned, std::string>> objects;
        for (unsigned i = 0; i < perStream; ++i) {
            const unsigned number = 100 + s * perStream + i;
            objects.push_back({number, "[" + std::to_string(number) + "]"});
        }
        pdf.ObjectStream(10 + s, objects);
    }
    pdf.Trailer("/Size 400 /Root 1 0 R").XrefStream(99);
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    CountingFilter counting(theFilter);
    theFilter = &counting;
    auto value = [&opened](unsigned number) {
        SmartPtr<CPDFObject> object(FetchObject(*opened.Memory(), ObjectRef(number, 0), 1, 1).release());
        const Kestrin::CPDFArray* array = Kestrin::AsArray(object.Get());
        const Kestrin::CPDFInteger* item = array ? Kestrin::AsNumber(array->GetItem(0)) : nullptr;
        return item ? static_cast<unsigned>(item->GetValue()) : 0u;
    };
    for (unsigned number = 100; number < 100 + perStream; ++number) EXPECT_EQ(value(number), number);
    EXPECT_EQ(counting.decodings, 1);
    // Every stream in turn, twice: the first streams were given back.
    for (int round = 0; round < 2; ++round)
        for (unsigned s = 0; s < streams; ++s) EXPECT_EQ(value(100 + s * perStream + 5), 100 + s * perStream + 5);
    EXPECT_EQ(counting.decodings, 1 + 2 * static_cast<int>(streams) - 1);
    theFilter = counting.installed;
}

// An object is looked for at its index, then by its number in the stream,
// then in the stream that stream "Extends"; a stream in a stream is none.
TEST(ObjectStream, ObjectsAreFoundByNumberAndAlongExtends) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.ObjectStream(20, {{30, "(thirty)"}, {31, "(thirty-one)"}});
    pdf.ObjectStream(21, {{32, "(thirty-two)"}, {33, "<< /Length 2 >>\nstream\nab\nendstream"}}, "/Extends 20 0 R");
    pdf.ObjectStream(22, {{34, "(loop)"}}, "/Extends 23 0 R");
    pdf.ObjectStream(23, {{35, "(loop)"}}, "/Extends 22 0 R");
    pdf.CompressedEntry(40, 21, 0); // index 0 holds 32: not 40
    pdf.CompressedEntry(31, 21, 0); // not in 21, found in 20 along Extends
    pdf.CompressedEntry(32, 21, 7); // index beyond N: found by number
    pdf.CompressedEntry(41, 22, 0); // in neither of two streams that extend each other
    pdf.Trailer("/Size 50 /Root 1 0 R").XrefStream(49);
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    auto text = [&opened](unsigned number) {
        SmartPtr<CPDFObject> object(FetchObject(*opened.Memory(), ObjectRef(number, 0), 1, 1).release());
        const Kestrin::CPDFString* string = Kestrin::AsString(object.Get());
        return string ? std::string(reinterpret_cast<const char*>(string->data), static_cast<size_t>(string->length))
                      : std::string("<none>");
    };
    EXPECT_EQ(text(30), "thirty");
    EXPECT_EQ(text(31), "thirty-one");
    EXPECT_EQ(text(32), "thirty-two");
    EXPECT_EQ(text(40), "<none>");
    EXPECT_EQ(text(41), "<none>");
    EXPECT_EQ(FetchObject(*opened.Memory(), ObjectRef(33, 0), 1, 1).get(), nullptr); // a stream is no object here
}

// The header of number and offset pairs reads the same in any layout the
// syntax allows, plain or not.
TEST(ObjectStream, HeadersOfEveryLayoutReadAlike) {
    const struct {
        const char* name;
        std::string header; // before First; the objects "(a) (b)" follow
    } cases[] = {
        {"plain", "30 0 31 4 "},
        {"out of order", "31 4 30 0 "},
        {"a comment", "30 0 % note\n31 4\n"},
        {"other white space", std::string("30\r\n0\t31\f4", 11) + '\0'},
        {"21 digits", "000000000000000000030 0 31 4 "},
        {"no white space before First", "30 0 31 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.FlateStream(20, "/Type /ObjStm /N 2 /First " + std::to_string(c.header.size()), c.header + "(a) (b)");
        pdf.CompressedEntry(30, 20, 0).CompressedEntry(31, 20, 1).Trailer("/Size 50 /Root 1 0 R").XrefStream(49);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        for (const auto& [number, text] : {std::pair<unsigned, std::string>{30, "a"}, {31, "b"}}) {
            SmartPtr<CPDFObject> object(FetchObject(*opened.Memory(), ObjectRef(number, 0), 1, 1).release());
            const Kestrin::CPDFString* string = Kestrin::AsString(object.Get());
            ASSERT_TRUE(string) << number;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(string->data), static_cast<size_t>(string->length)),
                      text);
        }
    }
}

// Object streams that are not ones: refused with 0x80a00007 where an object
// is read from them.
TEST(ObjectStream, BadObjectStreamsAreInvalid) {
    const struct {
        const char* name;
        std::string dict; // of stream 20, after /Type
        std::string data; // decoded data, deflated by the builder
        unsigned index;   // of object 30's entry
    } cases[] = {
        {"N beyond the header", "/ObjStm /N 3 /First 12", "30 0 31 5  (a) (b)", 0},
        {"N negative", "/ObjStm /N -1 /First 4", "30 0 (a)", 0},
        {"N larger than First can hold", "/ObjStm /N 100000 /First 4", "30 0 (a)", 0},
        {"First beyond the data", "/ObjStm /N 1 /First 400", "30 0 (a)", 0},
        {"First missing", "/ObjStm /N 1", "30 0 (a)", 0},
        {"offset beyond the data", "/ObjStm /N 1 /First 7", "30 99 (a)", 0},
        {"header not numbers", "/ObjStm /N 1 /First 7", "30 /x (a)", 0},
        {"no objects", "/ObjStm /N 0 /First 0", "(a)", 0},
        {"N beyond the objects the table lists", "/ObjStm /N 60 /First 400", "30 0" + std::string(400, ' ') + "(a)", 0},
        {"not /Type /ObjStm", "/XRef /N 1 /First 5", "30 0 (a)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::PdfBuilder pdf = OnePageDocument();
        pdf.FlateStream(20, "/Type " + c.dict, c.data);
        pdf.CompressedEntry(30, 20, c.index).Trailer("/Size 50 /Root 1 0 R").XrefStream(49);
        LibrarySession opened(pdf.Build());
        ASSERT_EQ(opened.result, 0u);
        EXPECT_EQ(ThrownCode([&] { FetchObject(*opened.Memory(), ObjectRef(30, 0), 1, 1); }), PDF_E_INVALID_PDF);
    }

    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.ObjectStream(20, {{30, "(a)"}, {21, "(b)"}});
    pdf.ObjectStream(22, {{32, "(c)"}});
    pdf.CompressedEntry(22, 20, 1); // stream 22 said to lie in stream 20
    pdf.CompressedEntry(33, 33, 0); // an object in itself
    pdf.CompressedEntry(34, 4, 0);  // the content stream is no object stream
    pdf.CompressedEntry(35, 45, 0); // nothing there
    // A stream whose Length is an object in an object stream (itself).
    pdf.FlateStream(24, "/Type /ObjStm /N 1 /First 4 /Length 25 0 R", "36 0 (d)");
    pdf.CompressedEntry(25, 24, 0).CompressedEntry(36, 24, 0);
    pdf.Trailer("/Size 50 /Root 1 0 R").XrefStream(49);
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    for (unsigned number : {32u, 33u, 34u, 35u, 36u}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(ThrownCode([&] { FetchObject(*opened.Memory(), ObjectRef(number, 0), 1, 1); }), PDF_E_INVALID_PDF);
    }
    SmartPtr<CPDFObject> a(FetchObject(*opened.Memory(), ObjectRef(30, 0), 1, 1).release());
    EXPECT_TRUE(a.Get());
}

} // namespace
