// SPDX-License-Identifier: Apache-2.0
// The font resource: font type, descriptor copies with their defaults, and
// the descendant fonts of a Type0 font.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../api/LibrarySession.h"
#include "objects/CPDFScalar.h"
#include "objects/Keys.h"
#include "core/Limits.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"
#include "page/CKestrinResource_Font.h"

using namespace Kestrin;
using testing_support::LibrarySession;
using testing_support::OnePageWith;

namespace {

// The keys of a dictionary in their order.
std::vector<std::string> Keys(const CPDFDictionary* dictionary) {
    // The keys come back in stored order, so comparing the whole vector checks the order in which
    // defaults were appended as well as that no extra key crept in.
    std::vector<std::string> keys;
    for (unsigned i = 0; i < dictionary->count; ++i) keys.push_back(dictionary->entries[i].first->GetValue());
    return keys;
}

float NumberOf(const CPDFDictionary* dictionary, const char* key) {
    // A key that yields no number gives -12345, a value no fixture here holds, so a missing
    // default cannot pass for the 0 the tests expect.
    const CPDFInteger* number = AsNumber(dictionary->Find(key));
    return number ? number->GetValue() : -12345.0f;
}

// The font resource built from object 5 of a fixture.
struct Built {
    // The session has to be open before object 5 can be fetched; the initializer list sees to
    // that, and the body then takes ownership of the fetched object.
    explicit Built(const std::map<unsigned, std::string>& objects) : session(OnePageWith(objects)) {
        source.reset(session.Fetch(5));
    }
    std::unique_ptr<CKestrinResource_Font> Make() {
        // Whatever the constructor throws reaches the caller, which ConstructionFailures relies
        // on. The source dictionary stays with this struct, so it outlives a font declared after
        // it.
        return std::make_unique<CKestrinResource_Font>(session.File().resolver, AsDictionary(source.get()));
    }
    // Members are destroyed in reverse order, so with the session declared first the fetched
    // object is released while its session still exists. Keep this order.
    LibrarySession session;
    std::unique_ptr<CPDFObject> source;
};

TEST(CKestrinResource_Font, SimpleFontCopiesItsDescriptorWithDefaults) {
    Built b({{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FontDescriptor 7 0 R /Widths 8 0 R >>"},
             {7, "<< /Type /FontDescriptor /FontName /Times-Roman /XHeight 500 /StemV 80 >>"},
             {8, "[250 333]"}});
    // These two assertions end the test if the fixture could not be opened or object 5 is no
    // dictionary, before Make works on it.
    ASSERT_EQ(b.session.result, 0);
    ASSERT_NE(AsDictionary(b.source.get()), nullptr);
    auto font = b.Make();
    EXPECT_EQ(font->kind, RESOURCE_FONT);
    EXPECT_EQ(font->subtype, FONT_TYPE1);
    // The type is PDF_STREAM although object 5 is a plain dictionary. With no Length and no Filter
    // present, the length and the filter count are 0.
    EXPECT_EQ(font->type, PDF_STREAM);
    EXPECT_EQ(font->length, 0);
    EXPECT_EQ(font->filters, 0u);
    ASSERT_EQ(font->descriptors.count, 1u);
    EXPECT_EQ(font->descendants.count, 0u);
    const CPDFDictionary* descriptor = AsDictionary(font->descriptors.items[0]);
    ASSERT_NE(descriptor, nullptr);
    // XHeight was present and is kept; the other five are appended in order.
    EXPECT_EQ(Keys(descriptor), (std::vector<std::string>{"Type", "FontName", "XHeight", "StemV", "Leading", "StemH",
                                                          "AvgWidth", "MaxWidth", "MissingWidth"}));
    // A default fills a gap and does not overwrite: XHeight keeps the 500 of object 7, while
    // MissingWidth, absent there, becomes 0. The four keys of the file plus five appended ones
    // make the nine listed above.
    EXPECT_EQ(NumberOf(descriptor, "XHeight"), 500.0f);
    EXPECT_EQ(NumberOf(descriptor, "MissingWidth"), 0.0f);
    // Values that the font slots read are followed in the working copy.
    const CPDFArray* widths = AsArray(font->Find(g_pdfKeys[KEY_Widths]));
    // The source holds Widths as a reference to object 8, so getting an array here shows that the
    // reference was replaced by its value.
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(widths->count, 2u);
}

TEST(CKestrinResource_Font, FontWithoutDescriptorHasNone) {
    // Three ways to have no descriptor: the key is absent, it refers to object 9, which the map
    // does not define, or it refers to a name. None of them throws, and no dictionary of defaults
    // is made up for a simple font.
    for (const char* font :
         {"<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>", "<< /Subtype /Type1 /FontDescriptor 9 0 R >>",
          "<< /Subtype /Type1 /FontDescriptor 6 0 R >>"}) {
        SCOPED_TRACE(font);
        Built b({{5, font}, {6, "/NotADictionary"}});
        auto resource = b.Make();
        EXPECT_EQ(resource->descriptors.count, 0u);
        EXPECT_EQ(resource->descendants.count, 0u);
    }
}

TEST(CKestrinResource_Font, Type0CopiesDescendantsAndTheirDescriptorsInOrder) {
    // Two separate chains, 12 to 13 and 14 to 15, with different names, so that a swapped order or
    // a descriptor paired with the wrong descendant would show.
    Built b({{5, "<< /Type /Font /Subtype /Type0 /BaseFont /X /DescendantFonts [12 0 R 14 0 R] >>"},
             {12, "<< /Subtype /CIDFontType2 /BaseFont /First /FontDescriptor 13 0 R >>"},
             {13, "<< /FontName /First /MissingWidth 7 >>"},
             {14, "<< /Subtype /CIDFontType0 /BaseFont /Second /FontDescriptor 15 0 R >>"},
             {15, "<< /FontName /Second >>"}});
    auto font = b.Make();
    EXPECT_EQ(font->subtype, FONT_TYPE0);
    ASSERT_EQ(font->descendants.count, 2u);
    ASSERT_EQ(font->descriptors.count, 2u);
    EXPECT_TRUE(
        static_cast<const CPDFName*>(AsDictionary(font->descendants.items[0])->Find("BaseFont"))->IsEqual("First"));
    EXPECT_TRUE(
        static_cast<const CPDFName*>(AsDictionary(font->descendants.items[1])->Find("BaseFont"))->IsEqual("Second"));
    const CPDFDictionary* first = AsDictionary(font->descriptors.items[0]);
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"FontName", "MissingWidth", "Leading", "XHeight", "StemH",
                                                     "AvgWidth", "MaxWidth"}));
    // The 7 of object 13 survives, and MissingWidth keeps its early place in the key list instead
    // of being appended again.
    EXPECT_EQ(NumberOf(first, "MissingWidth"), 7.0f);
    // Object 15 holds FontName alone; the six defaults bring it to 7 entries.
    EXPECT_EQ(AsDictionary(font->descriptors.items[1])->count, 7u);
}

TEST(CKestrinResource_Font, Type0ReadsAtMostTwoDescendants) {
    // Five elements name the same object 12. The first two are taken and not merged as duplicates,
    // so both lists end up with two entries.
    Built b({{5, "<< /Subtype /Type0 /DescendantFonts [12 0 R 12 0 R 12 0 R 12 0 R 12 0 R] >>"},
             {12, "<< /Subtype /CIDFontType2 /FontDescriptor 13 0 R >>"},
             {13, "<< /FontName /A >>"}});
    auto font = b.Make();
    EXPECT_EQ(font->descendants.count, 2u);
    EXPECT_EQ(font->descriptors.count, 2u);
}

// Unusable elements stand as empty dictionaries, so that descriptors[i]
// keeps belonging to descendants[i].
TEST(CKestrinResource_Font, Type0UnusableElementsStandAsEmptyDictionaries) {
    // Object 99 is not defined, and object 12 is a usable descendant that has no FontDescriptor,
    // so the two elements fail at different stages.
    Built b({{5, "<< /Subtype /Type0 /DescendantFonts [99 0 R 12 0 R] >>"},
             {12, "<< /Subtype /CIDFontType2 /BaseFont /Real >>"}});
    auto font = b.Make();
    ASSERT_EQ(font->descendants.count, 2u);
    ASSERT_EQ(font->descriptors.count, 2u);
    EXPECT_EQ(AsDictionary(font->descendants.items[0])->count, 0u);
    // Subtype and BaseFont make 2: the defaults go to descriptors and are not added to the
    // descendant itself.
    EXPECT_EQ(AsDictionary(font->descendants.items[1])->count, 2u);
    // Descriptors: the six defaults only.
    EXPECT_EQ(AsDictionary(font->descriptors.items[0])->count, 6u);
    // A readable descendant without a descriptor gets the same six defaults as the unusable
    // element before it, which keeps both lists at equal length.
    EXPECT_EQ(AsDictionary(font->descriptors.items[1])->count, 6u);
}

TEST(CKestrinResource_Font, Type0DescendantFontsNotAnArrayGiveNone) {
    // The forms are a reference to a string, a reference to a single font dictionary, and a direct
    // name. The single dictionary is not treated as a list of one. A wrong type gives empty lists,
    // whereas a missing DescendantFonts throws, as ConstructionFailures shows.
    for (const char* list : {"11 0 R", "12 0 R", "/Name"}) {
        SCOPED_TRACE(list);
        Built b({{5, std::string("<< /Subtype /Type0 /DescendantFonts ") + list + " >>"},
                 {11, "(not an array)"},
                 {12, "<< /Subtype /CIDFontType2 >>"}});
        auto font = b.Make();
        EXPECT_EQ(font->descendants.count, 0u);
        EXPECT_EQ(font->descriptors.count, 0u);
    }
}

// The values the font slots read stand in the working copy as direct
// values: no reference is left in a position that is read.
TEST(CKestrinResource_Font, ReadValuesAreFollowedOnce) {
    // Object 7, the number 32, is reached from FirstChar, LastChar, a width and a box element,
    // while object 99 is undefined. This puts references at the top level, inside arrays and
    // inside the descriptor.
    Built b({{5, "<< /Subtype 6 0 R /BaseFont /A /FirstChar 7 0 R /LastChar 7 0 R /Widths 8 0 R "
                 "/FontDescriptor 9 0 R /ToUnicode 10 0 R >>"},
             {6, "/Type1"},
             {7, "32"},
             {8, "[7 0 R 99 0 R 250]"},
             {9, "<< /FontName /A /FontBBox [0 7 0 R 1 1] /MissingWidth 99 0 R /FontFile 10 0 R >>"},
             {10, "<< /Length 0 >>"}});
    auto font = b.Make();
    // Subtype is itself a reference here, so the font type has to be worked out after following
    // it.
    EXPECT_EQ(font->subtype, FONT_TYPE1);
    EXPECT_EQ(NumberOf(font.get(), "FirstChar"), 32.0f);
    const CPDFArray* widths = AsArray(font->Find("Widths"));
    ASSERT_NE(widths, nullptr);
    // The count stays 3 although the second element cannot be read. Dropping it would move 250 one
    // place forward and give it to the wrong character.
    ASSERT_EQ(widths->count, 3u);
    EXPECT_EQ(AsNumber(widths->items[0])->GetValue(), 32.0f);
    EXPECT_EQ(widths->items[1]->type, PDF_NULL); // names nothing: null, in its place
    // Values that no slot reads keep their references.
    EXPECT_EQ(font->Find("ToUnicode")->type, PDF_INDIRECT);
    ASSERT_EQ(font->descriptors.count, 1u);
    const CPDFDictionary* descriptor = AsDictionary(font->descriptors.items[0]);
    // The reference sits in an array inside the descriptor, two levels below the font, and is
    // still replaced by 32.
    EXPECT_EQ(AsNumber(AsArray(descriptor->Find("FontBBox"))->items[1])->GetValue(), 32.0f);
    // The key is present, so no default is appended, and its unreadable reference reads as null
    // instead of 0.
    EXPECT_EQ(descriptor->Find("MissingWidth")->type, PDF_NULL);
    EXPECT_EQ(descriptor->Find("FontFile")->type, PDF_INDIRECT);
}

TEST(CKestrinResource_Font, DirectDescriptorAndDescendantAreCopied) {
    // The first descendant and its descriptor are both written in place; the second descendant is
    // a reference whose descriptor is written in place.
    Built b({{5, "<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 /BaseFont /D "
                 "/FontDescriptor << /FontName /Inner /Flags 6 0 R >> >> 7 0 R] >>"},
             {6, "4"},
             {7, "<< /Subtype /CIDFontType0 /FontDescriptor << /FontName /Second >> >>"}});
    auto font = b.Make();
    ASSERT_EQ(font->descendants.count, 2u);
    ASSERT_EQ(font->descriptors.count, 2u);
    EXPECT_TRUE(AsName(AsDictionary(font->descendants.items[0])->Find("BaseFont"))->IsEqual("D"));
    const CPDFDictionary* inner = AsDictionary(font->descriptors.items[0]);
    EXPECT_TRUE(AsName(inner->Find("FontName"))->IsEqual("Inner"));
    // Flags refers to object 6, so references inside a descriptor written in place are followed
    // too.
    EXPECT_EQ(NumberOf(inner, "Flags"), 4.0f);
    EXPECT_EQ(NumberOf(inner, "XHeight"), 0.0f); // defaults added as for a fetched one
    EXPECT_TRUE(AsName(AsDictionary(font->descriptors.items[1])->Find("FontName"))->IsEqual("Second"));
}

// Elements that all name one large object: what the references bring in
// stays within kMaxFontResolvedObjects; the elements past it read as null.
TEST(CKestrinResource_Font, ReferencesThatFanOutStayBounded) {
    std::string large = "[";
    for (int i = 0; i < 4000; ++i) large += "1 ";
    large += "]";
    std::string widths = "[";
    std::string w = "[1 ";
    // Widths and W both name object 6 200 times. Copied in full, that would be 2 * 200 * 4000 =
    // 1,600,000 numbers from a small file.
    for (int i = 0; i < 200; ++i) {
        widths += "6 0 R ";
        w += "6 0 R ";
    }
    widths += "]";
    w += "]";
    Built b({{5, "<< /Subtype /Type0 /Widths " + widths + " /DescendantFonts [7 0 R] >>"},
             {6, large},
             {7, "<< /Subtype /CIDFontType2 /W " + w + " >>"}});
    auto font = b.Make();
    const unsigned limit = 4 * kMaxFontResolvedObjects;
    // The font's own entries and its descendants are added up and held against one limit, so
    // Widths and W cannot use a full allowance apiece.
    const unsigned held = CountObjects(font.get(), limit) + CountObjects(&font->descendants, limit);
    // The margin of 1000 leaves room for objects standing in the font itself, such as the 200 and
    // 201 elements of the two arrays.
    EXPECT_LE(held, kMaxFontResolvedObjects + 1000);
    // The lower bound fails if references were simply left out. One copy of object 6 takes about
    // 4001 objects, so a last copy that no longer fits stays within the 5000.
    EXPECT_GT(held, kMaxFontResolvedObjects - 5000);
    const CPDFArray* read = AsArray(font->Find("Widths"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count, 200u);
    EXPECT_EQ(read->items[0]->type, PDF_ARRAY);
    // The allowance is spent from the front: the first element is a full array, the last is null,
    // and all 200 places remain.
    EXPECT_EQ(read->items[199]->type, PDF_NULL);
}

TEST(CKestrinResource_Font, ConstructionFailures) {
    struct Case {
        const char* font;
        uint32_t code;
    } cases[] = {
        {"<< /Subtype /Type0 /BaseFont /NoDescendants >>", PDF_E_INVALID_PDF},
        {"<< /Subtype /Type1 /Length (x) >>", PDF_E_INVALID_PDF},
        {"<< /Subtype /Type1 /Length 0 /Filter /NoSuchFilter >>", PDF_E_UNSUPPORTED_PDF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        Built b({{5, c.font}});
        try {
            b.Make();
            // Reached when Make returns normally; without it a case that stopped throwing would
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const Kestrin::exception& e) {
            EXPECT_EQ(e.code, c.code);
        }
    }
}

TEST(CKestrinResource_Font, SetFontTypeReadsOneOrTwoCharacters) {
    // The table mixes full names with cut ones. "/M" is enough for FONT_MMTYPE1, but "/T" and
    // "/CIDFontType" lack the character that decides and stay unknown. A number or an array as
    // Subtype gives FONT_UNKNOWN and does not throw.
    struct Case {
        const char* subtype;
        int expected;
    } cases[] = {
        {"/Type1", FONT_TYPE1},
        {"/MMType1", FONT_MMTYPE1},
        {"/Type3", FONT_TYPE3},
        {"/Type0", FONT_TYPE0},
        {"/TrueType", FONT_TRUETYPE},
        {"/CIDFontType0", FONT_CIDTYPE0},
        {"/CIDFontType2", FONT_CIDTYPE2},
        {"/Type2", FONT_UNKNOWN},
        {"/Widget", FONT_UNKNOWN},
        {"/M", FONT_MMTYPE1},
        {"/T", FONT_UNKNOWN},
        {"/CIDFontType", FONT_UNKNOWN},
        {"/", FONT_UNKNOWN},
        {"1", FONT_UNKNOWN},
        {"[/Type1]", FONT_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        // Type0 needs descendants to be built; give it an empty list.
        Built b({{5, std::string("<< /Subtype ") + c.subtype + " /DescendantFonts [] >>"}});
        // The temporary font lives until the end of the full expression, so reading its subtype
        // here is valid.
        EXPECT_EQ(b.Make()->subtype, c.expected);
    }
}

} // namespace
