// SPDX-License-Identifier: Apache-2.0
// The font-information object as a host sees it: CreateFontInformation and
// its ten slots over small fixture files, records checked byte by byte at
// their documented offsets.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "ThrownCode.h"

using testing_support::ThrownCode;

namespace {

// One page (object 3) with the given entries after its "Contents" and the
// objects from 5 on; object 4 is the content stream.
std::string OnePage(const std::string& pageEntries, const std::map<unsigned, std::string>& objects = {},
                    const std::string& content = "BT /F1 12 Tf (Hi) Tj ET") {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + pageEntries + " >>")
        .Stream(4, "", content);
    // "/Size" has to be one more than the highest object number. Objects 1 to 4 are written for
    // every file, so it starts at 5; further objects 5 and 9 raise it to 6 and then to 10, and the
    // gap from 6 to 8 simply stays undefined.
    unsigned size = 5;
    for (const auto& object : objects) {
        pdf.Object(object.first, object.second);
        if (object.first >= size) size = object.first + 1;
    }
    pdf.Trailer("/Size " + std::to_string(size) + " /Root 1 0 R");
    return pdf.Build();
}

// A page whose one font F1 is object 5, with further objects from 6 on.
std::string FontPage(const std::string& font, std::map<unsigned, std::string> objects = {}) {
    // The map is taken by value, so the caller's own map is not changed. An object 5 passed by the
    // caller is replaced by the font.
    objects[5] = font;
    return OnePage("/Resources << /Font << /F1 5 0 R >> >>", objects);
}

// The library opened on a file, with the font-information object of a page.
class Session {
public:
    // The member file is initialized before the body runs, so the bytes are on disk when
    // KestrinInitialize opens the path. Both results are only stored: a test that depends on one
    // has to assert it before using it. Page numbers start at 1.
    explicit Session(const std::string& bytes, int page = 1) : file(bytes) {
        result = KestrinInitialize(file.Path().c_str());
        info = CreateFontInformation(page);
    }
    // The order matters: the object was created from the open library, so it goes before
    // KestrinDispose. The member file is destroyed after this body, which keeps the path in place
    // until the library has let go of it. Deleting a null info does nothing.
    ~Session() {
        delete info;
        KestrinDispose();
    }
    // A copy would delete the same info twice and call KestrinDispose twice for one
    // KestrinInitialize.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    fixture::TempFile file;
    // The code from KestrinInitialize; 0 means that the file was opened.
    int result;
    // Owned by the session and deleted in its destructor. It is an object even for a page that
    // cannot be opened; GetDocument is then what returns null.
    CKestrinFontInformation* info;
};

// Raw views of a record, at the byte offsets hosts use.
int32_t IntAt(const void* record, size_t offset) {
    int32_t v;
    // The copy avoids reading an int through a pointer of another type, and it works at any
    // offset, aligned or not.
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
}
// The same copy as in IntAt, for the box fields. Callers compare the result exactly, which suits
// values such as -225.5 that a float holds without rounding, or a literal rounded the same way,
// such as 333.7f.
float FloatAt(const void* record, size_t offset) {
    float v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
}
// Reads up to the first NUL, so the field must hold one; without it the text would run on into the
// next field and the comparison would fail. What follows the NUL is not seen here, which is why
// the callers pair this with ZeroFrom.
std::string TextAt(const void* record, size_t offset) {
    return std::string(reinterpret_cast<const char*>(record) + offset);
}
// True when bytes [from, to) of the record are all 0.
bool ZeroFrom(const void* record, size_t from, size_t to) {
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    // The range is half open, so the end of one field can be given as the start of the next. An
    // empty range answers true.
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

// Given to GetCIDWidths as the index, it asks for the skeleton of the whole "W" array instead of
// one element of it.
const unsigned kWhole = 0xFFFFFFFFu;
// Neither 0 nor an ASCII character, so a byte that was cleared, or written with the names used
// here, differs from one left alone.
const unsigned char kGuard = 0xA5;

// --- Listing the fonts ------------------------------------------------------

TEST(FontInformation, ListsFontsInFileOrderAndThrowsPastTheCount) {
    // F2 stands before F1 in the dictionary, so a listing sorted by name would give the two in the
    // other order and fail.
    Session s(OnePage("/Resources << /Font << /F2 5 0 R /F1 6 0 R >> >>",
                      {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Two >>"},
                       {6, "<< /Type /Font /Subtype /Type1 /BaseFont /One >>"}}));
    ASSERT_EQ(s.result, 0);
    ASSERT_NE(s.info, nullptr);
    EXPECT_EQ(s.info->CountFont(), 2);
    char name[260];
    EXPECT_EQ(s.info->GetResourceName(0, name), 1);
    EXPECT_STREQ(name, "F2");
    EXPECT_EQ(s.info->GetResourceName(1, name), 1);
    EXPECT_STREQ(name, "F1");
    // Index 2 equals the count, which makes it the first one past the end.
    EXPECT_EQ(ThrownCode([&] { s.info->GetResourceName(2, name); }), PDF_E_OUT_OF_RANGE);
    // A huge index fails at once rather than stepping the iterator.
    EXPECT_EQ(ThrownCode([&] { s.info->GetResourceName(0xFFFFFFF0u, name); }), PDF_E_OUT_OF_RANGE);
}

// The listing goes by entry and the lookup goes by name. Indexes 0 and 1 both give "F1", but
// asking for "F1" reaches object 5, whose name is "First". A host that lists the names and then
// asks by name therefore gets the first font twice and does not see object 6.
TEST(FontInformation, DuplicateKeysAreListedTwiceAndAnswerForTheFirst) {
    Session s(OnePage("/Resources << /Font << /F1 5 0 R /F1 6 0 R >> >>",
                      {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /First >>"},
                       {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Second >>"}}));
    ASSERT_NE(s.info, nullptr);
    EXPECT_EQ(s.info->CountFont(), 2);
    char name[260];
    s.info->GetResourceName(0, name);
    EXPECT_STREQ(name, "F1");
    s.info->GetResourceName(1, name);
    EXPECT_STREQ(name, "F1");
    EXPECT_EQ(s.info->GetBaseFont("F1", name), 1);
    EXPECT_STREQ(name, "First");
}

// Four ways of having resources but no usable font dictionary. Object 7 holds the same key and
// reference as a font dictionary would, but in an array, so code that looked at the contents
// without checking the type would find F1 there.
TEST(FontInformation, FontDictionaryAbsentOrNotADictionaryGivesNoFonts) {
    struct Case {
        const char* what;
        std::string resources;
    } cases[] = {
        {"no Font entry", "/Resources << /ProcSet [/PDF] >>"},
        {"Font as an array", "/Resources << /Font [5 0 R] >>"},
        {"Font as a reference to nothing", "/Resources << /Font 99 0 R >>"},
        {"Font as a reference to an array", "/Resources << /Font 7 0 R >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(OnePage(
            c.resources,
            {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /A >>"}, {6, "<< /F1 5 0 R >>"}, {7, "[/F1 5 0 R]"}}));
        ASSERT_NE(s.info, nullptr);
        EXPECT_EQ(s.info->CountFont(), 0);
        char name[260] = "unchanged";
        // Resources without fonts: every index is past the count of 0.
        EXPECT_EQ(ThrownCode([&] { s.info->GetResourceName(0, name); }), PDF_E_OUT_OF_RANGE);
        // A lookup by name does not throw as the lookup by index does: it answers 0 and leaves the
        // caller's buffer as it was.
        EXPECT_EQ(s.info->GetBaseFont("F1", name), 0);
        EXPECT_STREQ(name, "unchanged");
    }
}

// The count is of entries, not of distinct objects: F1 and F2 both name object 5 and are counted
// as 2.
TEST(FontInformation, ResourcesByReferenceAreRead) {
    Session s(OnePage("/Resources 6 0 R", {{5, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
                                           {6, "<< /Font << /F1 5 0 R /F2 5 0 R >> >>"}}));
    ASSERT_NE(s.info, nullptr);
    EXPECT_EQ(s.info->CountFont(), 2);
    char name[260];
    EXPECT_EQ(s.info->GetBaseFont("F2", name), 1);
    EXPECT_STREQ(name, "Arial");
}

// Object 9 is not in the file, so the reference reads as null and the resources count as absent.
// That is milder than a value of the wrong type, which the next test shows to cost the whole page.
TEST(FontInformation, ResourcesReferenceToNothingLeavesThePageWithoutFonts) {
    Session s(OnePage("/MediaBox [0 0 10 20] /Resources 9 0 R"));
    ASSERT_NE(s.info, nullptr);
    ASSERT_NE(s.info->GetDocument(), nullptr); // the page still opens
    EXPECT_EQ(s.info->CountFont(), 0);
}

// A number given directly and an array reached by reference are both present but no dictionary.
// The page is then refused: GetDocument gives null, while CreateFontInformation still returns an
// object whose slots can be called.
TEST(FontInformation, ResourcesOfAnotherTypeMakeThePageUnopenable) {
    for (const char* resources : {"/Resources 12", "/Resources 6 0 R"}) {
        SCOPED_TRACE(resources);
        Session s(OnePage(resources, {{6, "[1 2 3]"}}));
        ASSERT_NE(s.info, nullptr);
        EXPECT_EQ(s.info->GetDocument(), nullptr);
        EXPECT_EQ(s.info->CountFont(), 0);
    }
}

// --- Slots without a page or without resources --------------------------------

// Every font slot as the table for a missing page handle says, with guard
// bytes showing that nothing is written.
void ExpectNoFontAnswers(CKestrinFontInformation* info, const char* font) {
    char name[260];
    std::memset(name, kGuard, sizeof name);
    EXPECT_EQ(info->CountFont(), 0);
    // The 7s would show a slot that left its outputs alone. GetCharRange sets both to 0 even when
    // it finds no font, unlike the widths, box and name slots around it, which leave the caller's
    // values standing.
    int first = 7, last = 7;
    EXPECT_EQ(info->GetCharRange(font, &first, &last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    short widths[4] = {7, 7, 7, 7};
    EXPECT_EQ(info->GetWidths(font, widths), 0);
    EXPECT_EQ(widths[0], 7);
    float box[4] = {7, 7, 7, 7};
    EXPECT_EQ(info->GetFontBBox(font, box), 0);
    EXPECT_EQ(box[0], 7);
    EXPECT_EQ(info->GetBaseFont(font, name), 0);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), kGuard);
    // GetFontInfo also writes on failure: the record goes from all guard bytes to all 0, so a host
    // that ignores the result reads an empty record and not stale memory.
    FontInfoRecord record;
    std::memset(&record, kGuard, sizeof record);
    EXPECT_EQ(info->GetFontInfo(font, &record), 0);
    EXPECT_TRUE(ZeroFrom(&record, 0, sizeof record));
    int values[4] = {7, 7, 7, 7};
    // On input the count is the room in the buffer. Without a font it comes back as it was, here
    // 4, so after a result of 0 it must not be taken for a number of widths.
    unsigned count = 4;
    EXPECT_EQ(info->GetCIDWidths(font, values, &count, kWhole), 0);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(values[0], 7);
}

TEST(FontInformation, WithoutAPageEverySlotAnswersNothing) {
    // The file has one page and page 5 is asked for. F1 itself is complete, with a range and a
    // width, so the empty answers below come from the missing page and not from a poor font.
    Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /A /FirstChar 0 /LastChar 0 /Widths [1] >>"), 5);
    ASSERT_EQ(s.result, 0);
    ASSERT_NE(s.info, nullptr);
    EXPECT_EQ(s.info->GetDocument(), nullptr);
    char name[260];
    std::memset(name, kGuard, sizeof name);
    // Without a page the index is not checked against a count: the answer is 0 with nothing
    // written, where a page with resources but no fonts throws PDF_E_OUT_OF_RANGE.
    EXPECT_EQ(s.info->GetResourceName(0, name), 0);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), kGuard);
    ExpectNoFontAnswers(s.info, "F1");
    // No text helper: the end, again and again, with nothing written.
    char* text = name;
    int length = 9;
    TextStateRecord state;
    std::memset(&state, kGuard, sizeof state);
    // The length is the one output that is set: it becomes 0, while the text pointer still points
    // at name and the state keeps its guard byte.
    EXPECT_EQ(s.info->NextText(&text, &length, &state), -1);
    EXPECT_EQ(text, name);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&state)[0], kGuard);
}

// The page opens here, so GetDocument is not null, and yet the font slots answer as if it had not.
// What counts for them is that "Resources" is absent; a dictionary without a "Font" entry would
// make GetResourceName throw instead.
TEST(FontInformation, PageWithoutResourcesAnswersLikeAMissingPage) {
    Session s(OnePage("/MediaBox [0 0 612 792]"));
    ASSERT_NE(s.info, nullptr);
    ASSERT_NE(s.info->GetDocument(), nullptr);
    char name[260];
    std::memset(name, kGuard, sizeof name);
    EXPECT_EQ(s.info->GetResourceName(0, name), 0);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), kGuard);
    ExpectNoFontAnswers(s.info, "F1");
}

TEST(FontInformation, NamesThatGiveNoFontAnswerLikeAMissingFont) {
    Session s(OnePage("/Resources << /Font << /F1 5 0 R /N 12 /D 9 0 R /A 6 0 R >> >>",
                      {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /A >>"}, {6, "[1 2]"}}));
    ASSERT_NE(s.info, nullptr);
    // Among these, F2 is not in the dictionary, N is a number, D refers to an object that is not
    // in the file and A refers to an array. They all end alike: the result is 0, the range is 0 to
    // 0 and the record is cleared.
    for (const char* font : {"F2", "N", "D", "A", ""}) {
        SCOPED_TRACE(font);
        int first = 1, last = 1;
        EXPECT_EQ(s.info->GetCharRange(font, &first, &last), 0);
        FontInfoRecord record;
        std::memset(&record, kGuard, sizeof record);
        EXPECT_EQ(s.info->GetFontInfo(font, &record), 0);
        EXPECT_TRUE(ZeroFrom(&record, 0, sizeof record));
    }
}

// --- FontInfoRecord ---------------------------------------------------------

const char* const kHelveticaDescriptor =
    "<< /Type /FontDescriptor /FontName /Helvetica-Bold /Flags 32 /FontBBox [-166 -225.5 1000 931] "
    "/ItalicAngle -12.5 /Ascent 718 /Descent -212.5 /CapHeight 718 /XHeight 449.9 /StemV 140 >>";

TEST(FontInformation, Type1RecordAtItsOffsets) {
    Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /MacRomanEncoding "
                       "/FontDescriptor 7 0 R >>",
                       {{7, kHelveticaDescriptor}}));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    // With the record full of guard bytes, the zeros found below can only have been written by
    // GetFontInfo.
    std::memset(&record, kGuard, sizeof record);
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    EXPECT_EQ(IntAt(&record, 0), FONT_TYPE1);
    EXPECT_EQ(TextAt(&record, 4), "Helvetica-Bold");
    // "Helvetica-Bold" takes 14 bytes and its NUL one more, so the padding runs from 19 up to 131,
    // the last byte before the encoding field.
    EXPECT_TRUE(ZeroFrom(&record, 4 + 15, 132));
    EXPECT_EQ(TextAt(&record, 132), "MacRomanEncoding");
    EXPECT_TRUE(ZeroFrom(&record, 132 + 17, 260));
    // The descriptor block at 260.
    EXPECT_EQ(TextAt(&record, 260), "Helvetica-Bold");
    EXPECT_TRUE(ZeroFrom(&record, 260 + 15, 388));
    // The box follows the 128 bytes of the descriptor's name, at 260 + 128 = 388, and keeps its
    // fractions as four floats. The numbers after it are ints.
    EXPECT_EQ(FloatAt(&record, 388), -166.0f);
    EXPECT_EQ(FloatAt(&record, 392), -225.5f);
    EXPECT_EQ(FloatAt(&record, 396), 1000.0f);
    EXPECT_EQ(FloatAt(&record, 400), 931.0f);
    EXPECT_EQ(IntAt(&record, 404), 32);   // flags
    EXPECT_EQ(IntAt(&record, 408), 140);  // stemV
    EXPECT_EQ(IntAt(&record, 412), 0);    // reserved
    EXPECT_EQ(IntAt(&record, 416), 718);  // ascent
    EXPECT_EQ(IntAt(&record, 420), -212); // descent, truncated toward zero
    // 449.9 is cut to 449 and not rounded to 450; the italic angle of -12.5 becomes -12 in the
    // same way.
    EXPECT_EQ(IntAt(&record, 424), 449);  // xHeight
    EXPECT_EQ(IntAt(&record, 428), 718);  // capHeight
    EXPECT_EQ(IntAt(&record, 432), -12);  // italicAngle
    // The descriptor block takes 176 bytes, from 260 to 436. A simple font has no descendant, so
    // nothing is left to fill and the rest of the record is 0.
    EXPECT_TRUE(ZeroFrom(&record, 436, 640));
}

TEST(FontInformation, TrueTypeWithoutEncodingOrDescriptor) {
    Session s(FontPage("<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold >>"));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    // The record is not set beforehand, so the zeros checked below show that the slot clears the
    // fields it has no value for.
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    EXPECT_EQ(IntAt(&record, 0), FONT_TRUETYPE);
    EXPECT_EQ(TextAt(&record, 4), "Arial,Bold");
    EXPECT_EQ(TextAt(&record, 132), "WinAnsiEncoding");
    EXPECT_TRUE(ZeroFrom(&record, 260, 640)); // no descriptor: the block stays 0
    // With no descriptor there is no box: the result is 0 and the caller's first value stays 1.
    float box[4] = {1, 2, 3, 4};
    EXPECT_EQ(s.info->GetFontBBox("F1", box), 0);
    EXPECT_EQ(box[0], 1.0f);
}

// A name is copied as it stands, directly or by reference. A dictionary gives "WinAnsiEncoding"
// whatever its "BaseEncoding" says: object 9 names MacRomanEncoding there and it is not used. A
// missing entry, a null and a reference to nothing give "WinAnsiEncoding" too. A value of another
// type, here a stream, a number or a string, leaves the field empty.
TEST(FontInformation, EncodingField) {
    struct Case {
        const char* encoding;
        const char* expected;
    } cases[] = {
        {"/Encoding /MacRomanEncoding", "MacRomanEncoding"},
        {"/Encoding << /Type /Encoding /Differences [32 /space] >>", "WinAnsiEncoding"},
        {"", "WinAnsiEncoding"},
        {"/Encoding 8 0 R", "MacRomanEncoding"},
        {"/Encoding 9 0 R", "WinAnsiEncoding"},
        {"/Encoding 99 0 R", "WinAnsiEncoding"},
        {"/Encoding null", "WinAnsiEncoding"},
        {"/Encoding 10 0 R", ""},
        {"/Encoding 3", ""},
        {"/Encoding (WinAnsiEncoding)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        Session s(FontPage(std::string("<< /Type /Font /Subtype /TrueType /BaseFont /A ") + c.encoding + " >>",
                           {{8, "/MacRomanEncoding"},
                            {9, "<< /Type /Encoding /BaseEncoding /MacRomanEncoding >>"},
                            {10, "<< /Type /CMap /Length 0 >>\nstream\n\nendstream"}}));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_EQ(TextAt(&record, 132), c.expected);
        // The range starts at the NUL itself, so for an empty field it covers all 128 bytes from
        // 132 to 259.
        EXPECT_TRUE(ZeroFrom(&record, 132 + std::strlen(c.expected), 260));
    }
}

// The name has to match in full: "/Typ" and "/CIDFont" are beginnings of known subtypes and still
// come out as FONT_UNKNOWN. So does "(Type1)", which has the right letters but is a string and not
// a name. An unknown type is no failure: GetFontInfo still returns 1.
TEST(FontInformation, FontTypeFromSubtype) {
    struct Case {
        const char* subtype;
        int32_t expected;
    } cases[] = {
        {"/Type1", FONT_TYPE1},       {"/MMType1", FONT_MMTYPE1},       {"/Type3", FONT_TYPE3},
        {"/TrueType", FONT_TRUETYPE}, {"/Type2", FONT_UNKNOWN},         {"/Widget", FONT_UNKNOWN},
        {"/Typ", FONT_UNKNOWN},       {"/CIDFont", FONT_UNKNOWN},       {"(Type1)", FONT_UNKNOWN},
        {"", FONT_UNKNOWN},           {"/CIDFontType0", FONT_CIDTYPE0}, {"/CIDFontType2", FONT_CIDTYPE2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        Session s(FontPage(std::string("<< /Type /Font /Subtype ") + c.subtype + " /BaseFont /A >>"));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_EQ(IntAt(&record, 0), c.expected);
    }
}

// Its descendant is object 8, which each test using this font has to supply.
const char* const kType0Font =
    "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Gothic-H /Encoding /Identity-H /DescendantFonts [8 0 R] >>";
// Needs object 9 for its descriptor. "W" has five elements in the two forms PDF allows: CIDs 1 and
// 2 have the widths 500 and 600, and CIDs 10 to 20 all have 300.
const char* const kCIDFont = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+Gothic "
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6.7 >> "
                             "/FontDescriptor 9 0 R /W [1 [500 600] 10 20 300] >>";
// Has no "XHeight", so the field for it must come out as 0 while its neighbours are filled.
const char* const kCIDDescriptor =
    "<< /Type /FontDescriptor /FontName /ABCDEF+Gothic /Flags 4 /FontBBox [0 -141 1000 859] "
    "/ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 >>";

// For a composite font the record goes on at 260 with the descendant: its type at 260, its name at
// 264, the default width at 392, the registry at 396, the ordering at 428, the supplement at 460
// and the descriptor at 464. In a simple font's record the descriptor itself starts at 260, so a
// host must look at the type at offset 0 before it reads anything from 260 on.
TEST(FontInformation, Type0RecordDescribesTheDescendantFont) {
    Session s(FontPage(kType0Font, {{8, kCIDFont}, {9, kCIDDescriptor}}));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    std::memset(&record, kGuard, sizeof record);
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    EXPECT_EQ(IntAt(&record, 0), FONT_TYPE0);
    EXPECT_EQ(TextAt(&record, 4), "ABCDEF+Gothic-H");
    EXPECT_EQ(TextAt(&record, 132), "Identity-H");
    EXPECT_EQ(IntAt(&record, 260), FONT_CIDTYPE2);
    EXPECT_EQ(TextAt(&record, 264), "ABCDEF+Gothic");
    EXPECT_EQ(IntAt(&record, 392), 1000); // no "DW": the default width
    EXPECT_EQ(TextAt(&record, 396), "Adobe");
    EXPECT_TRUE(ZeroFrom(&record, 396 + 5, 428));
    EXPECT_EQ(TextAt(&record, 428), "Japan1");
    EXPECT_TRUE(ZeroFrom(&record, 428 + 6, 460));
    // The supplement is 6.7 in the file and is cut to a whole number like the other ints.
    EXPECT_EQ(IntAt(&record, 460), 6);
    // The descendant's descriptor block at 464.
    EXPECT_EQ(TextAt(&record, 464), "ABCDEF+Gothic");
    // The block has the same layout as a simple font's, moved from 260 to 464; the box is again
    // 128 bytes in.
    EXPECT_EQ(FloatAt(&record, 464 + 128), 0.0f);
    EXPECT_EQ(FloatAt(&record, 464 + 132), -141.0f);
    EXPECT_EQ(FloatAt(&record, 464 + 136), 1000.0f);
    EXPECT_EQ(FloatAt(&record, 464 + 140), 859.0f);
    EXPECT_EQ(IntAt(&record, 464 + 144), 4);
    EXPECT_EQ(IntAt(&record, 464 + 148), 80);
    EXPECT_EQ(IntAt(&record, 464 + 152), 0);
    EXPECT_EQ(IntAt(&record, 464 + 156), 859);
    EXPECT_EQ(IntAt(&record, 464 + 160), -141);
    EXPECT_EQ(IntAt(&record, 464 + 164), 0); // "XHeight" defaulted to 0
    EXPECT_EQ(IntAt(&record, 464 + 168), 700);
    EXPECT_EQ(IntAt(&record, 464 + 172), 0);
    // The block at 464 and its 176 bytes end exactly at 640. A changed size would mean that fields
    // have moved for hosts that read by offset.
    EXPECT_EQ(sizeof record, 640u);
    // GetFontBBox reads the descendant's descriptor too.
    float box[4];
    ASSERT_EQ(s.info->GetFontBBox("F1", box), 1);
    EXPECT_EQ(box[1], -141.0f);
}

// The descendant's type has its own rule. A name other than CIDFontType0 gives FONT_CIDTYPE2, even
// "/Foo", where a page's font with an unknown subtype gives FONT_UNKNOWN; with no name at all it
// is 0. "DW" is cut to a whole number, so 500.8 gives 500, and falls back to 1000 when it is no
// number. "Registry" may be a string or a name, but a number leaves it empty.
TEST(FontInformation, Type0DescendantFields) {
    struct Case {
        const char* what;
        std::string descendant;
        int32_t cidFontType;
        int32_t defaultWidth;
        const char* registry;
    } cases[] = {
        {"CIDFontType0 with DW", "<< /Subtype /CIDFontType0 /DW 500.8 >>", FONT_CIDTYPE0, 500, ""},
        {"another Subtype name", "<< /Subtype /Foo >>", FONT_CIDTYPE2, 1000, ""},
        {"no Subtype", "<< /DW 900 >>", 0, 900, ""},
        {"Subtype not a name", "<< /Subtype (CIDFontType0) >>", 0, 1000, ""},
        {"DW as a reference to a number", "<< /Subtype /CIDFontType2 /DW 11 0 R >>", FONT_CIDTYPE2, 750, ""},
        {"DW as a reference to a dictionary", "<< /Subtype /CIDFontType2 /DW 10 0 R >>", FONT_CIDTYPE2, 1000, ""},
        {"CIDSystemInfo as a reference", "<< /Subtype /CIDFontType2 /CIDSystemInfo 10 0 R >>", FONT_CIDTYPE2, 1000,
         "Adobe"},
        {"Registry as a reference", "<< /Subtype /CIDFontType2 /CIDSystemInfo << /Registry 12 0 R >> >>", FONT_CIDTYPE2,
         1000, "Adobe"},
        {"Subtype as a reference", "<< /Subtype 13 0 R >>", FONT_CIDTYPE0, 1000, ""},
        {"CIDSystemInfo as an array", "<< /Subtype /CIDFontType2 /CIDSystemInfo [(Adobe)] >>", FONT_CIDTYPE2, 1000, ""},
        {"Registry as a name", "<< /Subtype /CIDFontType2 /CIDSystemInfo << /Registry /Adobe >> >>", FONT_CIDTYPE2,
         1000, "Adobe"},
        {"Registry as a number", "<< /Subtype /CIDFontType2 /CIDSystemInfo << /Registry 5 >> >>", FONT_CIDTYPE2, 1000,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Object 8 is the descendant of the case; objects 10 to 13 are there for the cases that
        // refer to them, and do nothing in the others.
        Session s(FontPage(
            kType0Font,
            {{8, c.descendant}, {10, "<< /Registry (Adobe) >>"}, {11, "750"}, {12, "(Adobe)"}, {13, "/CIDFontType0"}}));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_EQ(IntAt(&record, 260), c.cidFontType);
        EXPECT_EQ(IntAt(&record, 392), c.defaultWidth);
        EXPECT_EQ(TextAt(&record, 396), c.registry);
        EXPECT_TRUE(ZeroFrom(&record, 464, 640)); // no descriptor: an empty one
    }
}

TEST(FontInformation, Type0WithTwoDescendantsFillsOnlyTheFontFields) {
    // The array has three elements, all naming the same usable object 8. It is their number that
    // rules the descendant out, not what they hold.
    Session s(FontPage("<< /Type /Font /Subtype /Type0 /BaseFont /Two /Encoding /Identity-H "
                       "/DescendantFonts [8 0 R 8 0 R 8 0 R] >>",
                       {{8, kCIDFont}, {9, kCIDDescriptor}}));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    // A result of 0 does not always mean an empty record. The type, name and encoding are filled
    // before the descendants are found unusable, and everything from 260 on is 0.
    EXPECT_EQ(s.info->GetFontInfo("F1", &record), 0);
    EXPECT_EQ(IntAt(&record, 0), FONT_TYPE0);
    EXPECT_EQ(TextAt(&record, 4), "Two");
    EXPECT_EQ(TextAt(&record, 132), "Identity-H");
    EXPECT_TRUE(ZeroFrom(&record, 260, 640));
    unsigned count = 0;
    EXPECT_EQ(s.info->GetCIDWidths("F1", nullptr, &count, kWhole), 0);
    EXPECT_EQ(count, 0u);
}

// An array that is empty, or whose one element is no dictionary, still gives result 1: the font's
// own fields are good and the descendant reads as an empty one, with type 0 and the default width
// 1000. Compare more than one descendant, which gives 0, and no "DescendantFonts" at all, which
// throws.
TEST(FontInformation, Type0WithUnusableDescendantsAnswersWithoutThem) {
    struct Case {
        const char* what;
        const char* descendantFonts;
        int32_t cidFontType;
    } cases[] = {
        {"empty array", "[]", 0},        {"a reference to an empty array", "11 0 R", 0},
        {"a number element", "[12]", 0}, {"an unreadable descendant", "[99 0 R]", 0},
        {"a null element", "[null]", 0}, {"a descendant that is not a dictionary", "[12 0 R]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(FontPage(std::string("<< /Type /Font /Subtype /Type0 /BaseFont /B /DescendantFonts ") +
                               c.descendantFonts + " >>",
                           {{8, kCIDFont}, {9, kCIDDescriptor}, {11, "[]"}, {12, "(not a font)"}}));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_EQ(IntAt(&record, 0), FONT_TYPE0);
        EXPECT_EQ(IntAt(&record, 260), c.cidFontType);
        EXPECT_TRUE(ZeroFrom(&record, 264, 392));
        EXPECT_EQ(IntAt(&record, 392), 1000);
        EXPECT_TRUE(ZeroFrom(&record, 396, 460));
        EXPECT_TRUE(ZeroFrom(&record, 464, 640));
        float box[4] = {5, 5, 5, 5};
        EXPECT_EQ(s.info->GetFontBBox("F1", box), 0);
        // No "W" can be reached, so the count comes back as it went in, as it does for a font that
        // is not found.
        unsigned count = 3;
        EXPECT_EQ(s.info->GetCIDWidths("F1", nullptr, &count, kWhole), 0);
        EXPECT_EQ(count, 3u);
    }
}

TEST(FontInformation, Type0WithoutDescendantFontsThrowsFromTheSlots) {
    Session s(FontPage("<< /Type /Font /Subtype /Type0 /BaseFont /B /Encoding /Identity-H >>"));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    int first, last;
    // The missing entry is the case that throws, so a caller of these slots has to be ready for an
    // exception as well as for a result of 0. GetCharRange throws too, although it asks nothing
    // about the descendant.
    EXPECT_EQ(ThrownCode([&] { s.info->GetFontInfo("F1", &record); }), PDF_E_INVALID_PDF);
    EXPECT_EQ(ThrownCode([&] { s.info->GetCharRange("F1", &first, &last); }), PDF_E_INVALID_PDF);
    char name[260];
    EXPECT_EQ(s.info->GetResourceName(0, name), 1); // listing reads no font
}

TEST(FontInformation, DescriptorValuesOfTheWrongTypeCountAsAbsent) {
    Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /A /FontDescriptor 7 0 R >>",
                       {{7, "<< /FontName (Name As String) /Flags 8 0 R /Ascent /High /Descent [1] "
                            "/CapHeight 700 /FontBBox [0 0 1000] >>"},
                        {8, "32"}}));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    // A string is taken for "FontName" as well as a name. The name given for "Ascent" and the
    // array given for "Descent" are not numbers and leave 0, and neither stops the reading:
    // "CapHeight" is still found as 700.
    EXPECT_EQ(TextAt(&record, 260), "Name As String");
    EXPECT_TRUE(ZeroFrom(&record, 388, 404)); // a box of three numbers is no box
    EXPECT_EQ(IntAt(&record, 404), 32);       // "Flags" by reference
    EXPECT_EQ(IntAt(&record, 416), 0);
    EXPECT_EQ(IntAt(&record, 420), 0);
    EXPECT_EQ(IntAt(&record, 428), 700);
}

TEST(FontInformation, FontDescriptorThatIsNotADictionaryIsNone) {
    // Object 9 is not in the file and object 10 is an array that holds a key and a name as a
    // dictionary would. Each form leaves the block at 0 and the result at 1, because a font may
    // have no descriptor.
    for (const char* descriptor : {"9 0 R", "10 0 R", "/Name", "null"}) {
        SCOPED_TRACE(descriptor);
        Session s(
            FontPage(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /A /FontDescriptor ") + descriptor + " >>",
                     {{10, "[/FontName /X]"}}));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_TRUE(ZeroFrom(&record, 260, 640));
    }
}

// A box needs an array whose first four elements are numbers, given directly or by reference. More
// elements do no harm: "[1 2 3 4 5]" gives the first four. In "[1 2 3 8 0 R]" the fourth element
// leads to an array, so there is no box, while "8 0 R" alone leads to the same array as the box
// itself and is good.
TEST(FontInformation, FontBBoxForms) {
    struct Case {
        const char* box;
        int result;
        float first;
    } cases[] = {
        {"[-1.5 -2 3 4]", 1, -1.5f}, {"[1 2 3 4 5]", 1, 1.0f}, {"[1 2 3]", 0, 9.0f},   {"[1 2 3 (4)]", 0, 9.0f},
        {"[1 2 3 8 0 R]", 0, 9.0f},  {"8 0 R", 1, 0.0f},       {"(0 0 1 1)", 0, 9.0f}, {"[10 0 R 2 3 4]", 1, -7.0f},
        {"[1 2 3 99 0 R]", 0, 9.0f}, {"99 0 R", 0, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Session s(
            FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /A /FontDescriptor 7 0 R >>",
                     {{7, std::string("<< /FontName /A /FontBBox ") + c.box + " >>"}, {8, "[0 0 1 1]"}, {10, "-7"}}));
        ASSERT_NE(s.info, nullptr);
        // The 9s show two things: after a failure the first value is still 9, so the good numbers
        // before a bad one are not written out, and the fifth is 9 in all cases, so no more than
        // four floats are stored.
        float box[5] = {9, 9, 9, 9, 9};
        EXPECT_EQ(s.info->GetFontBBox("F1", box), c.result);
        EXPECT_EQ(box[0], c.first);
        EXPECT_EQ(box[4], 9.0f);
    }
}

// --- References followed ------------------------------------------------------

// Objects first, first + 1, ... each naming the next, hops references in
// all from first to the object that holds value.
std::map<unsigned, std::string> Chain(unsigned first, int hops, const std::string& value) {
    std::map<unsigned, std::string> objects;
    // Chain(100, 2, "0") gives object 100 the text "101 0 R", object 101 the text "102 0 R" and
    // object 102 the value "0". With hops 0 the loop does nothing and the first object holds the
    // value itself.
    for (int i = 0; i < hops; ++i) objects[first + i] = std::to_string(first + i + 1) + " 0 R";
    objects[first + hops] = value;
    return objects;
}

TEST(FontInformation, SimpleFontValuesByReference) {
    // The font's values other than its type are references, from the font dictionary down to
    // single widths and box corners. Several share a target: object 28 holds 333.7 and object 30
    // holds 32.
    Session s(OnePage("/Resources << /Font 20 0 R >>",
                      {{20, "<< /F1 5 0 R >>"},
                       {5, "<< /Type /Font /Subtype 21 0 R /BaseFont 22 0 R /FirstChar 23 0 R /LastChar 24 0 R "
                           "/Widths 25 0 R /Encoding 26 0 R /FontDescriptor 27 0 R >>"},
                       {21, "/TrueType"},
                       {22, "/Arial"},
                       {23, "32"},
                       {24, "35"},
                       {25, "[250 28 0 R 99 0 R null]"},
                       {26, "/MacRomanEncoding"},
                       {27, "<< /FontName 29 0 R /Flags 30 0 R /FontBBox 31 0 R /Ascent 30 0 R /Descent 99 0 R "
                            "/XHeight 28 0 R /CapHeight 28 0 R /StemV 30 0 R /ItalicAngle 30 0 R >>"},
                       {28, "333.7"},
                       {29, "(Arial Regular)"},
                       {30, "32"},
                       {31, "[-10 28 0 R 1000 30 0 R]"}}));
    ASSERT_NE(s.info, nullptr);
    EXPECT_EQ(s.info->CountFont(), 1);
    char name[260];
    ASSERT_EQ(s.info->GetResourceName(0, name), 1);
    EXPECT_STREQ(name, "F1");
    ASSERT_EQ(s.info->GetBaseFont("F1", name), 1);
    EXPECT_STREQ(name, "Arial");
    int first = 0, last = 0;
    ASSERT_EQ(s.info->GetCharRange("F1", &first, &last), 1);
    EXPECT_EQ(first, 32);
    EXPECT_EQ(last, 35);
    // Elements that name nothing, or are null, keep their place as 0.
    short widths[4] = {7, 7, 7, 7};
    ASSERT_EQ(s.info->GetWidths("F1", widths), 1);
    EXPECT_EQ(std::vector<short>(widths, widths + 4), (std::vector<short>{250, 333, 0, 0}));
    float box[4];
    ASSERT_EQ(s.info->GetFontBBox("F1", box), 1);
    // The second corner comes from object 28 and keeps its fraction as a float; the same object
    // gives 333 as a width and as the heights in the record.
    EXPECT_EQ(std::vector<float>(box, box + 4), (std::vector<float>{-10, 333.7f, 1000, 32}));
    FontInfoRecord record;
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    EXPECT_EQ(IntAt(&record, 0), FONT_TRUETYPE);
    EXPECT_EQ(TextAt(&record, 4), "Arial");
    EXPECT_EQ(TextAt(&record, 132), "MacRomanEncoding");
    EXPECT_EQ(TextAt(&record, 260), "Arial Regular");
    EXPECT_EQ(FloatAt(&record, 260 + 132), 333.7f);
    EXPECT_EQ(IntAt(&record, 260 + 144), 32);  // flags
    EXPECT_EQ(IntAt(&record, 260 + 148), 32);  // stemV
    EXPECT_EQ(IntAt(&record, 260 + 156), 32);  // ascent
    EXPECT_EQ(IntAt(&record, 260 + 160), 0);   // descent: a reference to nothing
    EXPECT_EQ(IntAt(&record, 260 + 164), 333); // xHeight
    EXPECT_EQ(IntAt(&record, 260 + 168), 333); // capHeight
    EXPECT_EQ(IntAt(&record, 260 + 172), 32);  // italicAngle
}

TEST(FontInformation, Type0ValuesByReference) {
    // Object 45 holds 6 and serves as the default width, the supplement, the flags, a box corner
    // and a number in "W", so one value followed wrongly shows in several places.
    Session s(FontPage("<< /Type /Font /Subtype /Type0 /BaseFont /G /Encoding /Identity-H /DescendantFonts 40 0 R >>",
                       {{40, "[41 0 R]"},
                        {41, "<< /Subtype 42 0 R /BaseFont 43 0 R /CIDSystemInfo 44 0 R /DW 45 0 R /W 46 0 R "
                             "/FontDescriptor 50 0 R >>"},
                        {42, "/CIDFontType0"},
                        {43, "/Gothic"},
                        {44, "<< /Registry 47 0 R /Ordering (Japan1) /Supplement 45 0 R >>"},
                        {45, "6"},
                        {46, "[1 48 0 R 49 0 R 20 45 0 R 30 99 0 R]"},
                        {47, "(Adobe)"},
                        {48, "[500 49 0 R 99 0 R]"},
                        {49, "10"},
                        {50, "<< /FontName /Gothic /Flags 45 0 R /FontBBox [0 45 0 R 1000 859] >>"}}));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    EXPECT_EQ(IntAt(&record, 260), FONT_CIDTYPE0);
    EXPECT_EQ(TextAt(&record, 264), "Gothic");
    EXPECT_EQ(IntAt(&record, 392), 6);
    EXPECT_EQ(TextAt(&record, 396), "Adobe");
    EXPECT_EQ(TextAt(&record, 428), "Japan1");
    EXPECT_EQ(IntAt(&record, 460), 6);
    EXPECT_EQ(TextAt(&record, 464), "Gothic");
    EXPECT_EQ(FloatAt(&record, 464 + 132), 6.0f);
    EXPECT_EQ(IntAt(&record, 464 + 144), 6);
    // "W": its elements and the elements of its lists followed; an element
    // that names nothing is null, which spoils the skeleton where it stands.
    int values[8];
    unsigned count = 8;
    // "W" reads as 1, a list, 10, 20, 6, 30 and then a null. The six entries before the null are
    // already in the buffer when it is met, but the result and the count are both 0, so a host
    // must not use them.
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, kWhole), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(std::vector<int>(values, values + 6), (std::vector<int>{1, -1, 10, 20, 6, 30}));
    count = 8;
    // Element 2 is a reference to object 49, which holds 10. A single number is reported by a
    // count of 1 while the result stays 0.
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 2), 0); // a number by reference
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(values[0], 10);
    count = 8;
    // Element 1 leads to the list 500, 10, null. One bad entry spoils the list, and the count is 0
    // rather than the 2 good entries before it.
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 1), 0); // a list with a null entry
    EXPECT_EQ(count, 0u);
    count = 8;
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 7), 0); // null
    EXPECT_EQ(count, 0u);
}

// Item by item: the dictionaries the file should give by reference, given
// directly, are used as they stand.
TEST(FontInformation, DirectDescriptorAndDescendantAreUsed) {
    {
        // PDF asks for the descriptor and the descendant as separate objects; here they are
        // written in place, and the fields must come out the same.
        Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /A "
                           "/FontDescriptor << /FontName /Direct /Flags 4 /FontBBox [1 2 3 4] >> >>"));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_EQ(TextAt(&record, 260), "Direct");
        EXPECT_EQ(IntAt(&record, 260 + 144), 4);
        EXPECT_EQ(FloatAt(&record, 260 + 128), 1.0f);
    }
    {
        Session s(FontPage(std::string("<< /Type /Font /Subtype /Type0 /BaseFont /B /DescendantFonts "
                                       "[<< /Subtype /CIDFontType2 /BaseFont /X /W [1 [7]] /FontDescriptor ") +
                           kCIDDescriptor + " >>] >>"));
        ASSERT_NE(s.info, nullptr);
        FontInfoRecord record;
        ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
        EXPECT_EQ(IntAt(&record, 260), FONT_CIDTYPE2);
        EXPECT_EQ(TextAt(&record, 264), "X");
        EXPECT_EQ(TextAt(&record, 464), "ABCDEF+Gothic");
        int values[2];
        unsigned count = 2;
        // Index 1 picks the list [7]. The room for 2 entries is more than it needs, so the result
        // is 1.
        EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 1), 1);
        EXPECT_EQ(values[0], 7);
    }
}

// Chains of references: kMaxReferenceChain (32) hops from the first object
// are followed; one more, or a cycle, names nothing, which is as if absent.
TEST(FontInformation, ReferenceChainsAndCycles) {
    struct Case {
        const char* what;
        int hops;     // -1: a cycle
        bool reached; // the value at the chain's end is read
    } cases[] = {{"a direct value at the end", 0, true},
                 {"a chain at the bound", 32, true},
                 {"a chain past the bound", 33, false},
                 {"a cycle", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For a cycle two objects name each other: 100 gives "101 0 R" and 101 gives "100 0 R".
        // Following them has to stop by itself, and the outcome is the same as for a chain that is
        // too long.
        const auto chain = [&](unsigned first, const std::string& value) {
            if (c.hops >= 0) return Chain(first, c.hops, value);
            return std::map<unsigned, std::string>{{first, std::to_string(first + 1) + " 0 R"},
                                                   {first + 1, std::to_string(first) + " 0 R"}};
        };
        // The page's "Font" dictionary, a font entry, a value and an array
        // element, each at the head of its own chain.
        std::map<unsigned, std::string> objects = chain(100, "<< /F1 200 0 R >>");
        // The heads stand 100 apart because the longest chain, 33 hops, takes 34 objects, such as
        // 100 to 133. The chains cannot meet, and insert, which keeps an existing entry, has
        // nothing to skip.
        for (const auto& o : chain(200, "<< /Type /Font /Subtype /Type1 /BaseFont /A /FirstChar 300 0 R /LastChar 1 "
                                        "/Widths [400 0 R] >>")) {
            objects.insert(o);
        }
        for (const auto& o : chain(300, "0")) objects.insert(o);
        for (const auto& o : chain(400, "600")) objects.insert(o);
        // One chain in each file, so that the one that breaks shows alone
        // (one file is open at a time).
        {
            // Only the count is asked here. It depends on the chain from 100 to the font
            // dictionary; a chain that breaks there leaves the page with no fonts.
            Session s(OnePage("/Resources << /Font 100 0 R >>", objects));
            ASSERT_NE(s.info, nullptr);
            EXPECT_EQ(s.info->CountFont(), c.reached ? 1 : 0);
        }
        // Object 99 is a plain font dictionary, which takes the chain at 100 out of the way. What
        // is left to break for GetBaseFont is the chain from 200 to the font.
        objects[99] = "<< /F1 200 0 R >>";
        {
            Session s(OnePage("/Resources << /Font 99 0 R >>", objects));
            ASSERT_NE(s.info, nullptr);
            char name[260] = "";
            EXPECT_EQ(s.info->GetBaseFont("F1", name), c.reached ? 1 : 0);
        }
        // The font itself is now direct in object 98, and "FirstChar" is the only value behind a
        // chain. If it is not reached, the range has one end missing and GetCharRange answers 0.
        objects[98] = "<< /Type /Font /Subtype /Type1 /BaseFont /A /FirstChar 300 0 R /LastChar 1 >>";
        objects[99] = "<< /F1 98 0 R >>";
        {
            Session s(OnePage("/Resources << /Font 99 0 R >>", objects));
            ASSERT_NE(s.info, nullptr);
            int first = 7, last = 7;
            EXPECT_EQ(s.info->GetCharRange("F1", &first, &last), c.reached ? 1 : 0);
        }
        objects[98] = "<< /Type /Font /Subtype /Type1 /BaseFont /A /FirstChar 0 /LastChar 0 /Widths [400 0 R] >>";
        {
            Session s(OnePage("/Resources << /Font 99 0 R >>", objects));
            ASSERT_NE(s.info, nullptr);
            short widths[1] = {7};
            // The result is 1 in all four cases, unlike the slots above: an element that cannot be
            // reached does not spoil the array. It keeps its place with the width 0, where the
            // chain that holds gives 600.
            EXPECT_EQ(s.info->GetWidths("F1", widths), 1);
            EXPECT_EQ(widths[0], c.reached ? 600 : 0);
        }
    }
}

// --- Long texts ---------------------------------------------------------------

TEST(FontInformation, LongTextsAreCutInsideTheirFields) {
    const std::string longName(200, 'N');   // fits a name token, not a 128-byte field
    const std::string longString(300, 'S'); // longer than the 260-byte buffers
    const std::string longRegistry(40, 'R');
    Session s(OnePage("/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >>",
                      {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /" + longName + " /Encoding /" + longName +
                               " /FontDescriptor 7 0 R >>"},
                       {6, "<< /Type /Font /Subtype /Type0 /BaseFont (" + longString + ") /DescendantFonts [8 0 R] >>"},
                       {7, "<< /FontName /" + longName + " >>"},
                       {8, "<< /Subtype /CIDFontType2 /BaseFont /" + longName + " /CIDSystemInfo << /Registry (" +
                               longRegistry + ") /Ordering (" + longRegistry + ") /Supplement 2 >> >>"}}));
    ASSERT_NE(s.info, nullptr);
    FontInfoRecord record;
    ASSERT_EQ(s.info->GetFontInfo("F1", &record), 1);
    // The 128-byte fields hold 127 characters and a NUL, and a longer name is cut there. TextAt
    // would run into the next field if the NUL were missing.
    EXPECT_EQ(TextAt(&record, 4), longName.substr(0, 127));
    EXPECT_EQ(TextAt(&record, 132), longName.substr(0, 127));
    EXPECT_EQ(TextAt(&record, 260), longName.substr(0, 127));
    EXPECT_TRUE(ZeroFrom(&record, 388, 640));

    ASSERT_EQ(s.info->GetFontInfo("F2", &record), 1);
    EXPECT_EQ(TextAt(&record, 4), longString.substr(0, 127));
    EXPECT_EQ(TextAt(&record, 264), longName.substr(0, 127));
    // The registry and ordering fields have 32 bytes each, so 31 of the 40 characters remain and
    // the supplement after them at 460 is still read as 2.
    EXPECT_EQ(TextAt(&record, 396), longRegistry.substr(0, 31));
    EXPECT_EQ(TextAt(&record, 428), longRegistry.substr(0, 31));
    EXPECT_EQ(IntAt(&record, 460), 2);

    // The host's buffer is 260 bytes; the 8 guard bytes after it show a write past its end.
    char buffer[260 + 8];
    std::memset(buffer, kGuard, sizeof buffer);
    ASSERT_EQ(s.info->GetBaseFont("F2", buffer), 1);
    // The reader may cut a long string token itself; either way the text
    // and its NUL stay inside the 260 bytes.
    const size_t length = strnlen(buffer, sizeof buffer);
    // 259 characters and a NUL fill the 260 bytes exactly.
    EXPECT_LE(length, 259u);
    EXPECT_EQ(std::string(buffer), longString.substr(0, length));
    for (size_t i = 260; i < sizeof buffer; ++i) EXPECT_EQ(static_cast<unsigned char>(buffer[i]), kGuard);
}

TEST(FontInformation, StringTextsStopAtAnEmbeddedNul) {
    // The hexadecimal string holds the bytes A, B, NUL and C. The text is handed over with a NUL
    // as its end, so the C after the embedded one is lost.
    Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont <41420043> >>"));
    ASSERT_NE(s.info, nullptr);
    char name[260];
    ASSERT_EQ(s.info->GetBaseFont("F1", name), 1);
    EXPECT_STREQ(name, "AB");
}

// --- Character range and widths -------------------------------------------------

TEST(FontInformation, CharRange) {
    // Both ends are needed: "FirstChar" alone gives 0 and 0, not 32 and 0. They must be numbers,
    // directly or by reference, so the string "(126)" counts as absent. Fractions are cut toward
    // zero, 32.9 to 32 and -1.5 to -1, and numbers too large for an int stop at its limits. The
    // order of the two is not checked, so a host has to expect a last below the first.
    struct Case {
        const char* entries;
        int result, first, last;
    } cases[] = {
        {"/FirstChar 32 /LastChar 126", 1, 32, 126},
        {"/FirstChar 32.9 /LastChar -1.5", 1, 32, -1},
        {"/FirstChar 32", 0, 0, 0},
        {"/LastChar 126", 0, 0, 0},
        {"/FirstChar 8 0 R /LastChar 126", 1, 32, 126},
        {"/FirstChar 99 0 R /LastChar 126", 0, 0, 0},
        {"/FirstChar 32 /LastChar 9 0 R", 0, 0, 0},
        {"/FirstChar 32 /LastChar (126)", 0, 0, 0},
        {"/FirstChar 100000000000000000000 /LastChar -100000000000000000000", 1, 2147483647, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        Session s(FontPage(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /A ") + c.entries + " >>",
                           {{8, "32"}, {9, "null"}}));
        ASSERT_NE(s.info, nullptr);
        int first = 7, last = 7;
        EXPECT_EQ(s.info->GetCharRange("F1", &first, &last), c.result);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(FontInformation, WidthsAreTruncatedToTheirLow16Bits) {
    Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /A /FirstChar 32 /LastChar 37 "
                       "/Widths [250 333.7 -0.5 40000 -300.9 (x)] >>"));
    ASSERT_NE(s.info, nullptr);
    short widths[6];
    ASSERT_EQ(s.info->GetWidths("F1", widths), 1);
    EXPECT_EQ(widths[0], 250);
    EXPECT_EQ(widths[1], 333);
    EXPECT_EQ(widths[2], 0);
    // 40000 does not fit a signed 16-bit short; its low 16 bits read as 40000 - 65536 = -25536.
    EXPECT_EQ(widths[3], static_cast<short>(40000 - 65536));
    EXPECT_EQ(widths[4], -300);
    EXPECT_EQ(widths[5], 0); // not a number
}

// The host sizes its buffer from GetCharRange; a guard zone after it shows
// that no more entries are written than that range holds.
TEST(FontInformation, WidthsNeverExceedTheCharRange) {
    // The number of widths written is the smaller of the range and the length of the array. With
    // "FirstChar" 0 and "LastChar" 1 the range is 2, so two of six widths are written; with
    // "LastChar" 3 and two widths, again two. A range that is empty or missing an end gives result
    // 0, while an empty "Widths" array gives result 1 with nothing written.
    struct Case {
        const char* entries;
        int result;
        int written; // entries of the buffer that change
    } cases[] = {
        {"/FirstChar 0 /LastChar 1 /Widths [1 2 3 4 5 6]", 1, 2},
        {"/FirstChar 0 /LastChar 3 /Widths [1 2]", 1, 2},
        {"/FirstChar 0 /LastChar 3 /Widths []", 1, 0},
        {"/FirstChar 5 /LastChar 4 /Widths [1 2 3]", 0, 0},
        {"/FirstChar 5 /LastChar 2 /Widths [1 2 3]", 0, 0},
        {"/FirstChar 0 /Widths [1 2 3]", 0, 0},
        {"/Widths [1 2 3]", 0, 0},
        {"/FirstChar 0 /LastChar 3", 0, 0},
        {"/FirstChar 0 /LastChar 3 /Widths 8 0 R", 1, 4},
        {"/FirstChar 0 /LastChar 1 /Widths 8 0 R", 1, 2},
        {"/FirstChar 0 /LastChar 3 /Widths 99 0 R", 0, 0},
        {"/FirstChar -2147483648 /LastChar 2147483647 /Widths [1 2]", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        Session s(FontPage(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /A ") + c.entries + " >>",
                           {{8, "[1 2 3 4]"}}));
        ASSERT_NE(s.info, nullptr);
        int first = 0, last = 0;
        s.info->GetCharRange("F1", &first, &last);
        // The subtraction is done in long because the last case spans the whole int range:
        // 2147483647 + 2147483648 + 1 = 4294967296 overflows an int.
        const long range = static_cast<long>(last) - first + 1;
        // The cap of 8 keeps that huge range from asking for billions of entries. It is enough
        // here because the longest "Widths" array in the cases has six elements.
        const size_t size = range > 0 ? static_cast<size_t>(std::min(range, 8L)) : 0;
        std::vector<short> buffer(size + 8, static_cast<short>(0x5A5A));
        EXPECT_EQ(s.info->GetWidths("F1", buffer.data()), c.result);
        int changed = 0;
        // Counting the changed entries works because the fill value 0x5A5A is not among the widths
        // in the cases, which are 1 to 6.
        for (short w : buffer) changed += w != static_cast<short>(0x5A5A);
        EXPECT_EQ(changed, c.written);
        for (size_t i = size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], static_cast<short>(0x5A5A));
    }
}

// --- CID widths ---------------------------------------------------------------

TEST(FontInformation, CIDWidthsInBothForms) {
    Session s(FontPage(kType0Font, {{8, kCIDFont}, {9, kCIDDescriptor}}));
    ASSERT_NE(s.info, nullptr);
    int values[8];
    unsigned count = 0;
    // The skeleton: first the count, then the entries.
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, kWhole), 0);
    // The count goes in as the room in the buffer and comes out as the number of entries. With
    // room for 0 the result is 0 and the count 5 tells the host what to allocate for a second
    // call.
    EXPECT_EQ(count, 5u);
    // The room of 5 would be enough now, but there is no buffer to write to, so this is again an
    // answer about the size.
    EXPECT_EQ(s.info->GetCIDWidths("F1", nullptr, &count, kWhole), 0);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, kWhole), 1);
    EXPECT_EQ(count, 5u);
    // The list at position 1 stands in the skeleton as -1, so a host knows to ask for index 1
    // next. The other four elements are numbers and come as they are.
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, -1, 10, 20, 300}));
    // One list by its position.
    count = 0;
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 1), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 1), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(values[0], 500);
    EXPECT_EQ(values[1], 600);
    // A number by its position: result 0 with *count 1.
    count = 1;
    values[0] = 77;
    // The result is 0 although the value was written, so for a single element the result alone
    // does not tell a number from a failure; the count of 1 does.
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 0), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(values[0], 1);
    // ... written only where the buffer has room for it.
    count = 0;
    values[0] = 77;
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 4), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(values[0], 77);
    count = 1;
    EXPECT_EQ(s.info->GetCIDWidths("F1", nullptr, &count, 4), 0);
    EXPECT_EQ(count, 1u);
    // Past the end: no element.
    count = 4;
    // "W" has the positions 0 to 4. For position 5 the count becomes 0, which tells the end of the
    // array from a number, where it would be 1.
    EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, 5), 0);
    EXPECT_EQ(count, 0u);
}

// In the skeleton -1 is ambiguous: "[-1 [7] 3.9]" gives -1 for the number and -1 for the list. A
// bad element gives result 0 and count 0, but the entries before it have been written, as the 5 of
// "[5 (x) 6]" shows. An empty list also has count 0, and there it is the result 1 that says
// nothing went wrong.
TEST(FontInformation, CIDWidthsWithBadElements) {
    struct Case {
        const char* w;
        unsigned index;
        int result;
        unsigned count;
        std::vector<int> values;
    } cases[] = {
        {"[-1 [7] 3.9]", kWhole, 1, 3, {-1, -1, 3}},
        {"[1 (x) 3]", kWhole, 0, 0, {1}},
        {"[1 8 0 R]", kWhole, 0, 0, {1}},
        {"[1 [5 (x) 6]]", 1, 0, 0, {5}},
        {"[1 [5 -6.5]]", 1, 1, 2, {5, -6}},
        {"[1 (x)]", 1, 0, 0, {}},
        {"[1 []]", 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Session s(FontPage(kType0Font, {{8, std::string("<< /Subtype /CIDFontType2 /W ") + c.w + " >>"}}));
        ASSERT_NE(s.info, nullptr);
        int values[8 + 4];
        // The buffer has 12 entries but the slot is told of 8; the last four must keep the fill
        // value.
        std::fill(values, values + 12, 0x5A5A5A5A);
        unsigned count = 8;
        EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, c.index), c.result);
        EXPECT_EQ(count, c.count);
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]);
        for (size_t i = 8; i < 12; ++i) EXPECT_EQ(values[i], 0x5A5A5A5A);
    }
}

TEST(FontInformation, CIDWidthsNeedTheOneDescendantsW) {
    // The first font is no Type0 font, so its own "W" is not used. In the others the one
    // descendant has no "W", a "W" that refers to nothing, or one that leads to a dictionary,
    // which is no array even though it has a "W" inside.
    for (const char* font : {"<< /Type /Font /Subtype /TrueType /BaseFont /A /W [1 2 3] >>",
                             "<< /Type /Font /Subtype /Type0 /DescendantFonts [8 0 R] >>",
                             "<< /Type /Font /Subtype /Type0 /DescendantFonts [10 0 R] >>",
                             "<< /Type /Font /Subtype /Type0 /DescendantFonts [12 0 R] >>"}) {
        SCOPED_TRACE(font);
        Session s(FontPage(font, {{8, "<< /Subtype /CIDFontType2 >>"},
                                  {10, "<< /Subtype /CIDFontType2 /W 99 0 R >>"},
                                  {12, "<< /Subtype /CIDFontType2 /W 11 0 R >>"},
                                  {11, "<< /W [1 2 3] >>"}}));
        ASSERT_NE(s.info, nullptr);
        int values[4];
        unsigned count = 9;
        EXPECT_EQ(s.info->GetCIDWidths("F1", values, &count, kWhole), 0);
        // No array was found, so the 9 stays. A count of 0 would mean that there is an array and
        // that it holds a bad element or ends before the index.
        EXPECT_EQ(count, 9u);
    }
}

// --- Boxes of the page handle ---------------------------------------------------

TEST(FontInformation, PageBoxesThroughTheHandle) {
    struct Case {
        const char* what;
        const char* pageEntries;
        const char* parentEntries;
        std::vector<float> media, crop;
    } cases[] = {
        {"both", "/MediaBox [0 0 612 792] /CropBox [10 20 600.5 780]", "", {0, 0, 612, 792}, {10, 20, 600.5f, 780}},
        {"media only", "/MediaBox [0 0 612 792]", "", {0, 0, 612, 792}, {-1, -1, -1, -1}},
        {"reversed corners", "/MediaBox [612 792 0 0]", "", {612, 792, 0, 0}, {-1, -1, -1, -1}},
        {"inherited only", "", "/MediaBox [0 0 300 300] /CropBox [0 0 1 1]", {0, 0, 300, 300}, {0, 0, 1, 1}},
        {"too short or not numbers",
         "/MediaBox [0 0 612] /CropBox [0 0 612 (792)]",
         "",
         {-1, -1, -1, -1},
         {-1, -1, -1, -1}},
        {"a reference", "/MediaBox 9 0 R", "", {0, 0, 1, 1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is built here and not with OnePage, because the inherited case needs entries in
        // object 2, the parent of the page.
        fixture::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, std::string("<< /Type /Pages /Kids [3 0 R] /Count 1 ") + c.parentEntries + " >>")
            .Object(3, std::string("<< /Type /Page /Parent 2 0 R /Contents 4 0 R ") + c.pageEntries + " >>")
            .Stream(4, "", "")
            .Object(9, "[0 0 1 1]")
            .Trailer("/Size 10 /Root 1 0 R");
        Session s(pdf.Build());
        ASSERT_NE(s.info, nullptr);
        CPDFDocument* page = s.info->GetDocument();
        ASSERT_NE(page, nullptr);
        // GetBoxes gives no result to check, so the -1s stand for a box that was not written. A
        // caller that does not fill its arrays first could not tell a missing box from a real one.
        float media[4] = {-1, -1, -1, -1}, crop[4] = {-1, -1, -1, -1};
        page->GetBoxes(media, crop);
        // The corners come as the file has them: "[612 792 0 0]" is not put in order. A box that
        // is too short or has a value that is no number leaves all four entries alone, and a page
        // without a box of its own takes its parent's.
        EXPECT_EQ(std::vector<float>(media, media + 4), c.media);
        EXPECT_EQ(std::vector<float>(crop, crop + 4), c.crop);
    }
}

// --- The text walk ------------------------------------------------------------

// OnePage's contents: BT /F1 12 Tf (Hi) Tj ET.
TEST(FontInformation, NextTextWalksThePageThenAnswersTheEndWithoutWriting) {
    Session s(FontPage("<< /Type /Font /Subtype /Type1 /BaseFont /A >>"));
    ASSERT_NE(s.info, nullptr);
    char* text = nullptr;
    int length = 7;
    TextStateRecord state;
    // Each call goes one operator forward, returns its code and fills the state as it stands after
    // that operator. BT shows no text, so the length becomes 0 and the pointer stays null.
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_BT);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_Tf);
    EXPECT_STREQ(state.fontName, "F1");
    EXPECT_EQ(state.fontSize, 12.0f);
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_Tj);
    // The length leaves out the NUL that follows the text, which is checked two lines below. A
    // string may hold zero bytes itself, so the length is what a host should go by.
    ASSERT_EQ(length, 2);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, 2), "Hi");
    EXPECT_EQ(text[2], 0);
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_ET);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_END);
    EXPECT_STREQ(state.fontName, "F1"); // the state after ET
    // The contents have no operator for the scaling, so this is its starting value, 100 percent.
    EXPECT_EQ(state.horizontalScaling, 100.0f);

    // After the end: -1 again and again, with *length 0 and neither the
    // text pointer nor the state written (the text helper is gone).
    char marker = 0;
    text = &marker;
    length = 5;
    // The first OP_END came with a state, the later ones come without. Filling the state with
    // guard bytes here is what makes the difference visible.
    std::memset(&state, kGuard, sizeof state);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_END);
        EXPECT_EQ(text, &marker);
        EXPECT_EQ(length, 0);
        EXPECT_TRUE(std::all_of(reinterpret_cast<unsigned char*>(&state),
                                reinterpret_cast<unsigned char*>(&state) + sizeof state,
                                [](unsigned char c) { return c == kGuard; }));
    }
    // The font slots keep working after the walk.
    char name[260];
    EXPECT_EQ(s.info->GetBaseFont("F1", name), 1);
}

// A page without "Resources" still walks its text.
TEST(FontInformation, NextTextWithoutResources) {
    // The contents have neither BT nor a font, and the string is still reported. The walk does not
    // depend on the resources, so a font name it reports need not be one that the font slots know.
    Session s(OnePage("", {}, "(x) Tj"));
    ASSERT_NE(s.info, nullptr);
    char* text = nullptr;
    int length = 0;
    TextStateRecord state;
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_Tj);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(s.info->NextText(&text, &length, &state), OP_END);
}

// TJ gives its strings joined; the quote operators come as the operators
// they stand for, each with the state after it.
TEST(FontInformation, NextTextShowsTJAndStepsThroughQuoteOperators) {
    Session s(OnePage("", {}, "BT 12 TL [(A) -50 (B)] TJ (C) ' 2 3 (D) \" ET"));
    ASSERT_NE(s.info, nullptr);
    // The single quote stands for T* and Tj, so it takes two steps. The double quote stands for
    // Tw, Tc, T* and Tj and takes four. TJ is one step with "AB": the -50 between its strings
    // moves the position and adds nothing to the text.
    const struct {
        int code;
        const char* shown;
    } steps[] = {{OP_BT, ""}, {OP_TL, ""},    {OP_TJ, "AB"}, {OP_TStar, ""}, {OP_Tj, "C"}, {OP_Tw, ""},
                 {OP_Tc, ""}, {OP_TStar, ""}, {OP_Tj, "D"},  {OP_ET, ""},    {OP_END, ""}};
    // The steps are gathered into two strings and compared once, so a failure shows the whole walk
    // and not just the first step that differs.
    std::string walk, expected;
    TextStateRecord state;
    for (const auto& step : steps) {
        char* text = nullptr;
        int length = 0;
        const int code = s.info->NextText(&text, &length, &state);
        // The pointer is still null for operators that show nothing, and a string must not be
        // built from it; the length is checked first.
        walk += std::to_string(code) + " " + (length > 0 ? std::string(text, static_cast<size_t>(length)) : "") + ";";
        expected += std::to_string(step.code) + " " + step.shown + ";";
    }
    EXPECT_EQ(walk, expected);
    EXPECT_EQ(state.leading, 12.0f);
    EXPECT_EQ(state.lineY, 12.0f);
    // The 2 and the 3 are the operands of the double quote operator, word spacing first. Both are
    // still in the state after ET and at the end.
    EXPECT_EQ(state.wordSpacing, 2.0f);
    EXPECT_EQ(state.charSpacing, 3.0f);
}

} // namespace
