// SPDX-License-Identifier: Apache-2.0
// The page contents: how "Contents" becomes streams of decoded bytes, and
// how NextOperator parses them.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../api/LibrarySession.h"
#include "ThrownCode.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFString.h"
#include "page/CKestrinContents.h"

using namespace Kestrin;
using testing_support::LibrarySession;
using testing_support::OnePage;
using testing_support::ThrownCode;

namespace {

// An operand as the tests write it: 12, /F1, (Hi), [3] (an array of three).
std::string Describe(const CPDFObject* object) {
    // A missing operand becomes plain text, so it shows up as a mismatch in the compared steps
    // instead of a crash inside the helper.
    if (!object) return "null-pointer";
    char text[64];
    switch (object->type) {
    case PDF_INTEGER:
        // Whole numbers and reals share this type, and %g drops trailing zeros: 12.0 prints as
        // "12" and -0.5 as "-0.5". It keeps six significant digits, so expectations with longer
        // numbers would be rounded.
        std::snprintf(text, sizeof text, "%g",
                      static_cast<double>(static_cast<const CPDFInteger*>(object)->GetValue()));
        return text;
    // The name is read as a C string with its escapes already decoded, so content "/F#31" is
    // expected as "/F1".
    case PDF_NAME: return std::string("/") + static_cast<const CPDFName*>(object)->GetValue();
    case PDF_STRING: {
        const CPDFString* string = static_cast<const CPDFString*>(object);
        // The length is passed explicitly because string data may hold zero bytes, which would cut
        // a C string short.
        return "(" + std::string(reinterpret_cast<const char*>(string->data), static_cast<size_t>(string->length)) +
               ")";
    }
    // Only the element count is shown, not the elements: "[(A) 120 (B)]" becomes "[3]".
    case PDF_ARRAY: return "[" + std::to_string(static_cast<const CPDFArray*>(object)->count) + "]";
    default: return "type" + std::to_string(object->type);
    }
}

// Every NextOperator result up to OP_END, each as "code operand operand...".
std::vector<std::string> Walk(CKestrinContents& contents) {
    std::vector<std::string> walk;
    // The bound turns a parser that never reaches OP_END into a test failure rather than a hang.
    // The longest table row takes 18 steps, far below it.
    for (int guard = 0; guard < 1000; ++guard) {
        // NextOperator appends to the array it is given, so each step needs a fresh one; a shared
        // array would repeat earlier operands in later steps.
        CPDFArray operands(contents.memory);
        const int code = contents.NextOperator(&operands);
        if (code == OP_END) {
            // The end must not deliver leftovers: objects with no operator after them may not
            // appear as operands of OP_END.
            EXPECT_EQ(operands.count, 0u) << "OP_END with operands";
            return walk;
        }
        // The step is the decimal code, then each operand after a space, so "/F1 12 Tf" gives "12
        // /F1 12". An operator without operands is the bare code.
        std::string step = std::to_string(code);
        for (unsigned i = 0; i < operands.count; ++i) step += " " + Describe(operands.GetItem(i));
        walk.push_back(step);
    }
    // This records the failure without stopping, so the caller still compares the steps gathered
    // so far and prints them.
    ADD_FAILURE() << "no OP_END after 1000 operators";
    return walk;
}

// The code of the failure that leaves the construction, or 0.
uint32_t ConstructionFailure(LibrarySession& session, const CPDFObject* contentsValue) {
    // The contents live only inside the lambda, so a construction that succeeds is destroyed again
    // at once. Nothing is walked here: only failures raised by the constructor itself are seen,
    // not those of a later NextOperator.
    return ThrownCode([&] { CKestrinContents contents(session.File(), contentsValue); });
}

// Builds "1 2 3 " for a count of 3. The trailing space lets a caller append an operator directly
// without it fusing with the last number.
std::string Numbers(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += std::to_string(i) + " ";
    return text;
}

// One string for each NextOperator result before OP_END, in the form Walk produces.
typedef std::vector<std::string> Steps;

// One content stream, the page's "Contents" a reference to it.
struct OperatorCase {
    // Shown through SCOPED_TRACE when a row fails; it has no effect on the result.
    const char* what;
    // The raw bytes of the stream, stored without a filter. It is a std::string with its own
    // length, so a row may contain zero bytes, as the inline image row does.
    std::string content;
    Steps expected;
};

// Each row turns one content stream into the complete list of codes and operands. Code 0 stands
// for anything that is not a usable operator: an unknown name, operands that are too few or of the
// wrong type, a stray closing bracket, or too many objects. It comes without operands, and the
// walk continues with what follows.
TEST(CKestrinContents, OperatorsAndOperandRules) {
    // Some rows depend on counting. One quote operator can give several results: 1 -2.5 <4142>
    // with the double quote gives Tw, Tc, T* and Tj in turn, but a single 0 if its operands do not
    // fit. Up to 32 objects may precede an operator. With 40 numbers, the 33rd triggers the first
    // 0, and the remaining 7 are numbers that do not suit Tj, giving the second. In the inline
    // image row, BI gives one 0 and ID with its data another.
    const OperatorCase cases[] = {
        {"text object", "BT /F1 12 Tf (Hi) Tj ET\n", {"4", "12 /F1 12", "13 (Hi)", "5"}},
        {"all 18 operators",
         "q Q 1 0 0 1 72 720 cm BT ET T* 0 -14 TD [(A) 120 (B)] TJ 14 TL 2 Tc 1 2 Td /F1 12 Tf (x) Tj "
         "1 0 0 1 0 0 Tm 1 Tr 3 Ts 5 Tw 90 Tz",
         {"1", "2", "3 1 0 0 1 72 720", "4", "5", "6", "7 0 -14", "8 [3]", "9 14", "10 2", "11 1 2", "12 /F1 12",
          "13 (x)", "14 1 0 0 1 0 0", "15 1", "16 3", "17 5", "18 90"}},
        {"extra objects: the first ones are the operands", "1 2 3 Td", {"11 1 2"}},
        {"reals are numbers", "1.5 Tc -.5 Tw", {"10 1.5", "17 -0.5"}},
        {"too few operands", "/F1 Tf", {"0"}},
        {"operand types in the wrong order", "12 /F1 Tf", {"0"}},
        {"operands of the wrong type",
         "(a) Tc /N TL 1 TJ [(a)] Tj 1 2 3 4 5 (x) cm true Tz null Tw << /A 1 >> Ts 4 0 R Tr",
         {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"re is not in the table; the next call continues after it", "10 20 30 40 re 5 Tc", {"0", "10 5"}},
        {"names near the table's names", "T Tjx tj TJ* ' \" BDC EMC Do", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        // The quote operators come as the operators they stand for.
        {"' is T* and Tj", "(x) ' q", {"6", "13 (x)", "1"}},
        {"\" is Tw, Tc, T* and Tj", "1 -2.5 <4142> \" q", {"17 1", "10 -2.5", "6", "13 (AB)", "1"}},
        {"quote operators at the end", "(a) ' 3 4 (b) \"", {"6", "13 (a)", "17 3", "10 4", "6", "13 (b)"}},
        {"quote operands that do not fit are one 0",
         "/a 2 (x) \" 1 (b) (x) \" 1 2 /N \" (x) \" 1 ' [(x)] ' 5 Tc",
         {"0", "0", "0", "0", "0", "0", "10 5"}},
        {"extra objects before a quote operator: the first ones are its operands",
         "(a) (b) ' 1 2 (c) 3 \"",
         {"6", "13 (a)", "17 1", "10 2", "6", "13 (c)"}},
        {"40 numbers before Tj: 33 objects, then 7 and Tj", Numbers(40) + "Tj", {"0", "0"}},
        {"32 objects before an operator are its operands", "(x) " + Numbers(31) + "Tj", {"13 (x)"}},
        {"33 objects before an operator are given up", "(x) " + Numbers(32) + "Tj", {"0", "0"}},
        {"comments", "q % Q\nQ", {"1", "2"}},
        {"a dictionary with Length before BDC keeps BDC",
         "/Span << /MCID 0 /Length 5 >> BDC (x) Tj EMC",
         {"0", "13 (x)", "0"}},
        {"hexadecimal strings and escapes", "<4869> Tj (a\\)b) Tj /F#31 12 Tf", {"13 (Hi)", "13 (a)b)", "12 /F1 12"}},
        {"a stray ] or >> gives 0 and the walk goes on", "q ] Q >> 5 Tc ]", {"1", "0", "2", "0", "10 5", "0"}},
        {"objects before a stray ] are dropped", "1 2 ] Td 3 4 Td", {"0", "0", "11 3 4"}},
        {"inline image data is passed over up to EI between white space",
         "BI /W 2 /H 1 /BPC 8 /CS /G ID " + std::string(1, '\0') + "]>(\xff EIx) EI\n(x) Tj",
         {"0", "0", "13 (x)"}},
        {"an inline image without data", "BI ID EI Q", {"0", "0", "2"}},
        {"an inline image without EI runs to the end", "q BI ID (x) Tj", {"1", "0", "0"}},
        {"no content", "", {}},
        {"only white space", " \r\n\t ", {}},
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.what);
        LibrarySession session(OnePage("/Contents 4 0 R").Stream(4, "", c.content).Build());
        // A fatal check: if the file does not open, the rest of the table is skipped, since the
        // session could not supply a page value.
        ASSERT_EQ(session.result, 0);
        // Declared after the session so that it is destroyed first; it reads through the session's
        // file.
        CKestrinContents contents(session.File(), session.PageValue(1, "Contents"));
        EXPECT_EQ(Walk(contents), c.expected);
    }
}

// Operands already in the array stay in front: with 7 in it beforehand, Tf leaves 7, /F1, 12. A
// caller that expects its first operand at index 0 must therefore pass an empty array.
TEST(CKestrinContents, OperandsAreAppendedAsCopies) {
    LibrarySession session(OnePage("/Contents 4 0 R").Stream(4, "", "/F1 12 Tf").Build());
    ASSERT_EQ(session.result, 0);
    CKestrinContents contents(session.File(), session.PageValue(1, "Contents"));
    CPDFArray operands(contents.memory);
    CPDFInteger earlier(7.0f);
    operands.Add(&earlier);
    EXPECT_EQ(contents.NextOperator(&operands), OP_Tf);
    ASSERT_EQ(operands.count, 3u);
    EXPECT_EQ(Describe(operands.GetItem(0)), "7");
    EXPECT_EQ(Describe(operands.GetItem(1)), "/F1");
    EXPECT_EQ(Describe(operands.GetItem(2)), "12");
    EXPECT_EQ(contents.NextOperator(&operands), OP_END);
    // The end is stable: asking again after OP_END gives OP_END again.
    EXPECT_EQ(contents.NextOperator(&operands), OP_END);
}

// The table is searched by halving: it must be in the byte order of its names.
TEST(CKestrinContents, OperatorTableIsSortedAndComplete) {
    // One bit for each code met in the table, set at the position of the code.
    int seen = 0;
    for (unsigned i = 0; i < 18; ++i) {
        // The first entry has no predecessor to compare with.
        if (i > 0) {
            // Wrapping the names in std::string compares their bytes rather than their addresses.
            // The strict comparison also rules out two entries with the same name.
            EXPECT_LT(std::string(g_contentOperators[i - 1].name), std::string(g_contentOperators[i].name));
        }
        seen |= 1 << g_contentOperators[i].operatorCode;
    }
    // Bits 1 to 18 set and bit 0 clear: 2^19 - 2 = 0x7FFFE. With 18 entries, a repeated code would
    // leave another bit unset, and a code 0 would set bit 0.
    EXPECT_EQ(seen, 0x7FFFE); // codes 1 to 18, each once
}

// A "Contents" value and the objects it leads to.
struct ContentsCase {
    const char* what;
    // The text placed after /Contents in the page dictionary, either a direct value or a
    // reference.
    std::string contentsValue;
    // Adds the objects the value refers to; it runs on the page's builder before the file is
    // built.
    std::function<void(fixture::PdfBuilder&)> objects;
    // The expected number of stream slots, not of usable streams. An array gets one slot per
    // element, whatever the element is: the row with a number, a string, a name, null, a
    // dictionary and a nested array between two references expects 8.
    unsigned count;
    Steps expected;
};

// Elements that lead to no stream are passed over in silence, and a null value means a blank page
// with no slots. The nested array is not entered: its stream holds BT, and no 4 appears among the
// expected steps.
TEST(CKestrinContents, ContentsValues) {
    const ContentsCase cases[] = {
        {"an array of two streams",
         "[4 0 R 5 0 R]",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "", "q\n").Stream(5, "", "Q\n"); },
         2,
         {"1", "2"}},
        {"streams without line ends at their ends",
         "[4 0 R 5 0 R 6 0 R 7 0 R]",
         [](fixture::PdfBuilder& pdf) {
             // None of these streams ends in a line end. Without a separator between them, "q" and
             // "Q" would fuse into one name and the comment in object 5 would swallow BT. Operands
             // may also span streams: /F1 comes from object 6, while 12 and Tf come from object 7.
             pdf.Stream(4, "", "q").Stream(5, "", "Q % a comment").Stream(6, "", "BT /F1").Stream(7, "", "12 Tf");
         },
         4,
         {"1", "2", "4", "12 /F1 12"}},
        {"an element referring to a dictionary that is not a stream",
         "[4 0 R 5 0 R 6 0 R]",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "", "q\n").Object(5, "<< /Foo 1 >>").Stream(6, "", "Q\n"); },
         3,
         {"1", "2"}},
        {"an element referring to nothing",
         "[4 0 R 99 0 R 6 0 R]",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "", "q\n").Stream(6, "", "Q\n"); },
         3,
         {"1", "2"}},
        {"elements that are not references, a nested array among them",
         "[4 0 R 12 (x) /N null << /A 1 >> [5 0 R] 6 0 R]",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "", "q\n").Stream(5, "", "BT\n").Stream(6, "", "Q\n"); },
         8,
         {"1", "2"}},
        {"an empty array", "[]", [](fixture::PdfBuilder&) {}, 0, {}},
        // A blank page: "Contents" that is or names the null object.
        {"null", "null", [](fixture::PdfBuilder&) {}, 0, {}},
        {"a reference to nothing", "99 0 R", [](fixture::PdfBuilder&) {}, 0, {}},
        {"a reference to null", "4 0 R", [](fixture::PdfBuilder& pdf) { pdf.Object(4, "null"); }, 0, {}},
        {"a reference to an array of references",
         "7 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "", "q\n").Stream(6, "", "Q\n").Object(7, "[4 0 R 6 0 R]"); },
         2,
         {"1", "2"}},
        {"a reference to a reference to a stream",
         "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Object(4, "5 0 R").Stream(5, "", "q\n"); },
         1,
         {"1"}},
        {"a stream dictionary without Length is a plain dictionary",
         "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Object(4, "<< /Foo 1 >>\nstream\nq\nendstream"); },
         1,
         {}},
        {"a Length given by reference",
         "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Length 8 0 R", "q\n").Object(8, "2"); },
         1,
         {"1"}},
        {"FlateDecode content",
         "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.FlateStream(4, "", "BT /F1 12 Tf (Hi) Tj ET\n"); },
         1,
         {"4", "12 /F1 12", "13 (Hi)", "5"}},
        {"FlateDecode in a filter array",
         "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Filter [/FlateDecode]", fixture::Deflate("q\n")); },
         1,
         {"1"}},
        {"damaged FlateDecode data gives what inflated before the damage",
         "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Filter /FlateDecode", "not deflated"); },
         1,
         {}},
    };
    for (const ContentsCase& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PdfBuilder pdf = OnePage("/Contents " + c.contentsValue);
        c.objects(pdf);
        LibrarySession session(pdf.Build());
        ASSERT_EQ(session.result, 0);
        CKestrinContents contents(session.File(), session.PageValue(1, "Contents"));
        // Checked before the walk, so a wrong slot count is reported apart from wrong parsing.
        EXPECT_EQ(contents.count, c.count);
        EXPECT_EQ(Walk(contents), c.expected);
    }
}

// "Contents" values that leave the page without contents: the construction
// fails with the code, and the page handle cannot be made.
struct FailureCase {
    const char* what;
    std::string contentsValue;
    std::function<void(fixture::PdfBuilder&)> objects;
    // The code carried by the exception that leaves the CKestrinContents constructor.
    uint32_t code;
};

// These rows mark the border to the tolerant cases above: a bad element inside an array is
// skipped, but a value that is itself neither null, a reference nor an array fails, as do a bad
// Length and a filter that cannot be decoded. Damaged data behind a known filter is not a failure.
TEST(CKestrinContents, ContentsThatCannotBeRead) {
    // For rows whose value is direct and needs no further objects.
    const auto none = [](fixture::PdfBuilder&) {};
    const FailureCase cases[] = {
        {"a number", "5", none, PDF_E_INVALID_PDF},
        {"a string", "(q)", none, PDF_E_INVALID_PDF},
        {"a name", "/Q", none, PDF_E_INVALID_PDF},
        {"a direct dictionary", "<< /Length 0 >>", none, PDF_E_INVALID_PDF},
        {"a reference to a number", "4 0 R", [](fixture::PdfBuilder& pdf) { pdf.Object(4, "42"); }, PDF_E_INVALID_PDF},
        {"a reference to a name", "4 0 R", [](fixture::PdfBuilder& pdf) { pdf.Object(4, "/Name"); }, PDF_E_INVALID_PDF},
        {"a Length that is not a number", "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Length /Two", "q\n"); }, PDF_E_INVALID_PDF},
        {"a negative Length", "4 0 R", [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Length -2", "q\n"); },
         PDF_E_INVALID_PDF},
        {"a filter without a decoder", "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Filter /DCTDecode", "q\n"); }, PDF_E_FILTER},
        {"a chain that ends in a filter without a decoder", "4 0 R",
         [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Filter [/LZWDecode /JPXDecode]", fixture::LzwEncode("q\n")); },
         PDF_E_FILTER},
        {"an unknown filter", "4 0 R", [](fixture::PdfBuilder& pdf) { pdf.Stream(4, "/Filter /Xyz", "q\n"); },
         PDF_E_UNSUPPORTED_PDF},
        {"the second stream of an array fails after the first was read", "[4 0 R 5 0 R 6 0 R]",
         [](fixture::PdfBuilder& pdf) {
             // Objects 4 and 6 are readable, so the code can only come from object 5: one
             // undecodable stream fails the whole construction, not just its own slot.
             pdf.FlateStream(4, "", "q\n").Stream(5, "/Filter /DCTDecode", "Q\n").Stream(6, "", "Q\n");
         },
         PDF_E_FILTER},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PdfBuilder pdf = OnePage("/Contents " + c.contentsValue);
        c.objects(pdf);
        LibrarySession session(pdf.Build());
        // The file itself opens even with unreadable contents; the failure belongs to the page.
        ASSERT_EQ(session.result, 0);
        EXPECT_EQ(ConstructionFailure(session, session.PageValue(1, "Contents")), c.code);
        // Opening the page reports the same exception type for every row, whatever code the
        // constructor gave: a PDF_E_FILTER row also ends in PDFInvalidPDFException.
        EXPECT_THROW(session.OpenPage(1), PDFInvalidPDFException);
    }
}

TEST(CKestrinContents, PageHandleBuildsTheContents) {
    LibrarySession session(OnePage("/Contents [4 0 R 5 0 R]").FlateStream(4, "", "q\n").Stream(5, "", "Q\n").Build());
    ASSERT_EQ(session.result, 0);
    std::unique_ptr<CPDFDocumentImpl> page = session.OpenPage(1);
    ASSERT_NE(page->contents, nullptr);
    // The steps run across both streams, one deflated and one plain, through the contents object
    // the page handle owns.
    EXPECT_EQ(Walk(*page->contents), (Steps{"1", "2"}));
}

// A stream whose decoding nothing but memory can stop is decoded when the
// walk reaches it; one whose bound passes the cap (three FlateDecode steps)
// is decoded when the page opens, so a failure there still fails the open.
TEST(CKestrinContents, StreamsAreDecodedWhenFirstRead) {
    // Deflated once for each of the three filters listed for object 5, so undoing all of them
    // gives back "Q\n".
    const std::string threeTimes = fixture::Deflate(fixture::Deflate(fixture::Deflate("Q\n")));
    LibrarySession session(OnePage("/Contents [4 0 R 5 0 R 6 0 R]")
                               .FlateStream(4, "", "q\n")
                               .Stream(5, "/Filter [/Fl /Fl /Fl]", threeTimes)
                               .Stream(6, "", "BT ET\n")
                               .Build());
    ASSERT_EQ(session.result, 0);
    std::unique_ptr<CPDFDocumentImpl> page = session.OpenPage(1);
    CKestrinContents& contents = *page->contents;
    ASSERT_EQ(contents.count, 3u);
    // Null data here means not decoded yet. Only the middle stream, with its three filters,
    // already has its bytes when the page opens.
    EXPECT_EQ(contents.streams[0]->data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(contents.streams[1]->data), contents.streams[1]->dataLength), "Q\n");
    EXPECT_EQ(contents.streams[2]->data, nullptr);
    // Rewinding only resets the reading position and must not trigger decoding.
    contents.Rewind();
    EXPECT_EQ(contents.streams[0]->data, nullptr);

    CPDFArray operands(contents.memory);
    // Reading the first operator decodes the first stream and no more; the last one must stay
    // untouched until the walk gets there.
    EXPECT_EQ(contents.NextOperator(&operands), OP_q);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(contents.streams[0]->data), contents.streams[0]->dataLength), "q\n");
    EXPECT_EQ(contents.streams[2]->data, nullptr);
    // The walk goes on after the q already taken, so the steps start with Q from the second
    // stream.
    EXPECT_EQ(Walk(contents), (Steps{"2", "4", "5"}));
    EXPECT_EQ(contents.streams[2]->dataLength, 6u);
}

// The byte source: each stream's bytes, a line feed after each stream that
// has any, nothing for a stream without bytes; Rewind starts again.
TEST(CKestrinContents, ByteSourceJoinsTheStreams) {
    LibrarySession session(
        OnePage("/Contents [4 0 R 5 0 R 6 0 R]").Stream(4, "", "ab").Stream(5, "", "").FlateStream(6, "", "c").Build());
    ASSERT_EQ(session.result, 0);
    CKestrinContents contents(session.File(), session.PageValue(1, "Contents"));
    ASSERT_EQ(contents.count, 3u);
    EXPECT_EQ(contents.streams[1]->dataLength, 0u);
    // An empty stream has null data too, so null alone does not tell it from a stream that is
    // still undecoded.
    EXPECT_EQ(contents.streams[1]->data, nullptr);
    // The second pass must give the same bytes as the first, which shows that Rewind restores the
    // start completely.
    for (int pass = 0; pass < 2; ++pass) {
        std::string bytes;
        const unsigned char* block = nullptr;
        while (unsigned length = contents.Next(&block)) bytes.append(reinterpret_cast<const char*>(block), length);
        // "ab" and its line feed, nothing for the empty stream, then "c" and its line feed. Blocks
        // are appended as they come, so their sizes are not part of the expectation.
        EXPECT_EQ(bytes, "ab\nc\n");
        // Once exhausted, the source keeps giving 0 until it is rewound.
        EXPECT_EQ(contents.Next(&block), 0u);
        contents.Rewind();
    }
}

// One stream named many times: every copy is held decoded, so the total is
// bounded (here 33 copies of just under 8 MiB, which fit the filter's work
// buffers of 8 MiB), and what was read is freed.
TEST(CKestrinContents, TotalDecodedSizeIsBounded) {
    std::string references;
    // 33 copies of 8 MiB less one byte make 264 MiB less 33 bytes, over the 256 MiB limit. 32
    // copies would make 256 MiB less 32 bytes and still fit, so the last reference is the one that
    // passes it.
    for (int i = 0; i < 33; ++i) references += "4 0 R ";
    LibrarySession session(
        OnePage("/Contents [" + references + "]").FlateStream(4, "", std::string((8u << 20) - 1, ' ')).Build());
    ASSERT_EQ(session.result, 0);
    // The limit applies during construction, before any operator is read, even though single
    // streams are otherwise decoded on first use.
    EXPECT_EQ(ConstructionFailure(session, session.PageValue(1, "Contents")), PDF_E_MEMORY);
}

} // namespace
