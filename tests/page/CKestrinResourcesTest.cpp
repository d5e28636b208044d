// SPDX-License-Identifier: Apache-2.0
// The page resources: which sub-dictionaries are kept, counting, iterating,
// and the resource objects built by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../api/LibrarySession.h"
#include "ThrownCode.h"
#include "objects/ObjectCasts.h"
#include "page/CKestrinResource_Font.h"
#include "page/CKestrinResources.h"

using namespace Kestrin;
using testing_support::LibrarySession;
using testing_support::OnePageWith;
using testing_support::ThrownCode;

namespace {

// The resources made from the value of object 5's "Resources".
struct Resources {
    explicit Resources(const std::map<unsigned, std::string>& objects) : session(OnePageWith(objects)) {
        holder.reset(session.Fetch(5));
    }
    std::unique_ptr<CKestrinResources> Make() {
        // The value is passed as it stands in object 5, reference or not, so following it and
        // refusing a wrong type are left to the CKestrinResources constructor.
        return std::make_unique<CKestrinResources>(*session.Memory(), AsDictionary(holder.get())->Find("Resources"));
    }
    // Declared before the holder so that it is destroyed after it; Make also takes its memory
    // object from here, so this struct must outlive the resources made.
    LibrarySession session;
    std::unique_ptr<CPDFObject> holder;
};

TEST(CKestrinResources, ResourcesByReferenceListFontsInOrder) {
    // The Font dictionary holds one entry by reference, one written in place and one that is a
    // number.
    Resources r({{5, "<< /Resources 6 0 R >>"},
                 {6, "<< /Font << /F1 7 0 R /F2 << /Subtype /TrueType /BaseFont /Direct >> /F3 12 >> >>"},
                 {7, "<< /Subtype /Type1 /BaseFont /Referenced >>"}});
    ASSERT_EQ(r.session.result, 0);
    auto resources = r.Make();
    // Count takes the entries as they are: F3 is included although GetResource gives null for it
    // below.
    EXPECT_EQ(resources->Count(RESOURCE_FONT), 3u);
    EXPECT_EQ(resources->Count(RESOURCE_XOBJECT), 0u);
    // An unknown kind counts as 0 here, while GetIterator throws for one.
    EXPECT_EQ(resources->Count(7), 0u);
    // A new iterator already stands on the first entry, so Current is valid before the first Next.
    CPDFIteratorPtr<DictEntry> it = resources->GetIterator(RESOURCE_FONT);
    EXPECT_TRUE(it->Current().first->IsEqual("F1"));
    it->Next();
    EXPECT_TRUE(it->Current().first->IsEqual("F2"));

    // A referenced entry, a direct one, a number, a name that is not there.
    std::unique_ptr<CKestrinResource> f1(resources->GetResource("F1", RESOURCE_FONT));
    // GetResource hands out a raw pointer that the caller owns, hence the unique_ptr around it.
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->subtype, FONT_TYPE1);
    std::unique_ptr<CKestrinResource> f2(resources->GetResource("F2", RESOURCE_FONT));
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->subtype, FONT_TRUETYPE);
    EXPECT_EQ(resources->GetResource("F3", RESOURCE_FONT), nullptr);
    EXPECT_EQ(resources->GetResource("F4", RESOURCE_FONT), nullptr);
    // F1 exists among the fonts, but a request for one kind does not fall back to another.
    EXPECT_EQ(resources->GetResource("F1", RESOURCE_XOBJECT), nullptr);
    // RESOURCE_ANY finds the font, kind 1 giving nothing.
    std::unique_ptr<CKestrinResource> any(resources->GetResource("F1", RESOURCE_ANY));
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->kind, RESOURCE_FONT);
    EXPECT_EQ(any->subtype, FONT_TYPE1);
    EXPECT_EQ(resources->GetResource("F1", 1), nullptr);
}

TEST(CKestrinResources, IteratorsForKindsWithoutADictionary) {
    Resources r({{5, "<< /Resources << /Font 6 0 R >> >>"}, {6, "[/F1 7 0 R]"}});
    auto resources = r.Make();
    EXPECT_EQ(resources->fonts, nullptr); // a reference to an array names no fonts
    EXPECT_EQ(resources->Count(RESOURCE_FONT), 0u);
    CPDFIteratorPtr<DictEntry> it = resources->GetIterator(RESOURCE_FONT);
    // A valid kind without a dictionary still gets an iterator, an empty one. Reading its current
    // entry throws.
    EXPECT_EQ(it->Count(), 0u);
    EXPECT_EQ(ThrownCode([&] { it->Current(); }), PDF_E_OUT_OF_RANGE);
    EXPECT_EQ(ThrownCode([&] { resources->GetIterator(5); }), PDF_E_OUT_OF_RANGE);
    // RESOURCE_ANY works for GetResource, which can search, but is refused here like the unknown
    // kind 5.
    EXPECT_EQ(ThrownCode([&] { resources->GetIterator(RESOURCE_ANY); }), PDF_E_OUT_OF_RANGE);
}

TEST(CKestrinResources, XObjectResourcesKeepNoEntries) {
    // Im1 refers to an image dictionary, Im2 to an undefined object and Im3 to an array.
    Resources r({{5, "<< /Resources << /XObject << /Im1 6 0 R /Im2 9 0 R /Im3 7 0 R >> >> >>"},
                 {6, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /Length 0 >>"},
                 {7, "[1 2]"}});
    auto resources = r.Make();
    // All three names count, since counting does not look at what they refer to.
    EXPECT_EQ(resources->Count(RESOURCE_XOBJECT), 3u);
    std::unique_ptr<CKestrinResource> image(resources->GetResource("Im1", RESOURCE_XOBJECT));
    ASSERT_NE(image, nullptr);
    // Object 6 has five entries, yet the resource holds none of them, and its kind and subtype
    // stay 0. Callers cannot read the width or height from it.
    EXPECT_EQ(image->count, 0u);
    EXPECT_EQ(image->kind, 0);
    EXPECT_EQ(image->subtype, 0);
    EXPECT_EQ(image->filters, 0u);
    // A reference to nothing readable, or to an array: no resource.
    EXPECT_EQ(resources->GetResource("Im2", RESOURCE_XOBJECT), nullptr);
    EXPECT_EQ(resources->GetResource("Im3", RESOURCE_XOBJECT), nullptr);
    std::unique_ptr<CKestrinResource> any(resources->GetResource("Im1", RESOURCE_ANY));
    ASSERT_NE(any, nullptr);
    // The search finds Im1 with no Font dictionary present; kind 0 tells the result apart from a
    // font.
    EXPECT_EQ(any->kind, 0);
}

TEST(CKestrinResources, FontAndXObjectDictionariesByReference) {
    // Object 8 is a reference to 11 and object 10 a reference to 12, so the XObject dictionary and
    // F3 both need two steps. Object 9 is undefined.
    Resources r({{5, "<< /Resources << /Font 6 0 R /XObject 8 0 R >> >>"},
                 {6, "<< /F1 7 0 R /F2 9 0 R /F3 10 0 R >>"},
                 {7, "<< /Subtype /Type1 /BaseFont /Referenced >>"},
                 {8, "11 0 R"},
                 {10, "12 0 R"},
                 {11, "<< /Im1 << /Subtype /Image >> >>"},
                 {12, "<< /Subtype /TrueType >>"}});
    auto resources = r.Make();
    ASSERT_NE(resources->fonts, nullptr);
    // F2 names nothing but is still counted.
    EXPECT_EQ(resources->Count(RESOURCE_FONT), 3u);
    EXPECT_EQ(resources->Count(RESOURCE_XOBJECT), 1u);
    EXPECT_TRUE(resources->GetIterator(RESOURCE_FONT)->Current().first->IsEqual("F1"));
    std::unique_ptr<CKestrinResource> f1(resources->GetResource("F1", RESOURCE_FONT));
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->subtype, FONT_TYPE1);
    // A font entry that names nothing gives no font; a chain is followed.
    EXPECT_EQ(resources->GetResource("F2", RESOURCE_FONT), nullptr);
    std::unique_ptr<CKestrinResource> f3(resources->GetResource("F3", RESOURCE_FONT));
    ASSERT_NE(f3, nullptr);
    EXPECT_EQ(f3->subtype, FONT_TRUETYPE);
    std::unique_ptr<CKestrinResource> image(resources->GetResource("Im1", RESOURCE_XOBJECT));
    // Im1 is a dictionary written in place, which serves as well as a referenced one.
    EXPECT_NE(image, nullptr);
}

TEST(CKestrinResources, ResourcesValueForms) {
    // An unreadable reference is treated like an empty dictionary, but a value that can be read
    // and is not a dictionary throws, directly or through a reference.
    struct Case {
        const char* page;
        uint32_t code; // 0: made
    } cases[] = {
        {"<< /Resources << >> >>", 0},
        {"<< /Resources 9 0 R >>", 0}, // a reference to nothing readable: no fonts
        {"<< /Resources 12 >>", PDF_E_INVALID_PDF},
        {"<< /Resources [1] >>", PDF_E_INVALID_PDF},
        {"<< /Resources 6 0 R >>", PDF_E_INVALID_PDF}, // refers to a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Resources r({{5, c.page}, {6, "42"}});
        // Declared outside the lambda so that the result survives the call; it stays null when
        // Make throws, and the count below is then skipped.
        std::unique_ptr<CKestrinResources> made;
        EXPECT_EQ(ThrownCode([&] { made = r.Make(); }), c.code);
        if (made) {
            EXPECT_EQ(made->Count(RESOURCE_FONT), 0u);
        }
    }
}

TEST(CKestrinResources, FontExceptionsPassThroughGetResource) {
    Resources r({{5, "<< /Resources << /Font << /F1 << /Subtype /Type0 >> >> >> >>"}});
    // Making the resources succeeds although F1 is a Type0 font without DescendantFonts: the error
    // appears when that font is built by name.
    auto resources = r.Make();
    // The exception is not turned into null, unlike an entry that is no dictionary. The delete
    // frees the font should nothing be thrown.
    EXPECT_EQ(ThrownCode([&] { delete resources->GetResource("F1", RESOURCE_FONT); }), PDF_E_INVALID_PDF);
}

} // namespace
