// SPDX-License-Identifier: Apache-2.0
// Resources built once from an indirect "Resources" dictionary and shared by
// the pages that name it answer exactly as resources built for a single
// page, and a page keeps them whole while other pages close, are opened or
// push them out of the file's keeping.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfBuilder.h"

namespace {

constexpr int kDistinct = 20;    // pages with resources of their own, more than the file keeps
constexpr unsigned kFirst = 100; // their objects: page, resources, font

std::string Font(const std::string& name) {
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /FirstChar 65 /LastChar 66 /Widths [500 600] >>";
}

// Pages, in order:
//  1, 2  name resources 6 (fonts F1 and F2) directly;
//  3     inherits resources 7 from the root node;
//  4     names resources 99, which is missing, so it inherits 7 as well;
//  5     names object 10, a number: the page does not open;
//  6     names object 11, which names 6 in turn;
//  7     names resources 13, whose "Font" is the reference 14;
//  8     names resources 15, too large for the file to keep;
//  9..   name resources of their own, one each, and one font each;
//  last  names resources 6 again.
struct SharedResourcesFile {
    SharedResourcesFile() {
        fixture::PdfBuilder pdf;
        std::string kids;
        std::vector<std::string> pages = {"/Resources 6 0 R",  "/Resources 6 0 R",  "",
                                          "/Resources 99 0 R", "/Resources 10 0 R", "/Resources 11 0 R",
                                          "/Resources 13 0 R", "/Resources 15 0 R"};
        for (int i = 0; i < kDistinct; ++i)
            pages.push_back("/Resources " + std::to_string(kFirst + 3 * i + 1) + " 0 R");
        pages.push_back("/Resources 6 0 R");
        std::string large;
        for (int i = 0; i < 17000; ++i) large += " /L" + std::to_string(i) + " 8 0 R";
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(6, "<< /Font << /F1 8 0 R /F2 9 0 R >> /ProcSet [/PDF /Text] >>")
            .Object(7, "<< /Font << /F1 9 0 R >> >>")
            .Object(8, Font("Shared1"))
            .Object(9, Font("Shared2"))
            .Object(10, "42")
            .Object(11, "6 0 R")
            .Object(13, "<< /Font 14 0 R >>")
            .Object(14, "<< /F3 8 0 R /F4 9 0 R >>")
            .Object(15, "<< /Font << /F1 9 0 R" + large + " >> >>");
        for (int i = 0; i < kDistinct; ++i) {
            const unsigned base = kFirst + 3 * i;
            pdf.Object(base + 1,
                       "<< /Font << /F" + std::to_string(i + 1) + " " + std::to_string(base + 2) + " 0 R >> >>")
                .Object(base + 2, Font("Own" + std::to_string(i)));
        }
        unsigned number = 1000;
        for (const std::string& resources : pages) {
            pdf.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + resources + " >>");
            kids += " " + std::to_string(number) + " 0 R";
            ++number;
        }
        pageCount = static_cast<int>(pages.size());
        pdf.Object(2,
                   "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(pageCount) + " /Resources 7 0 R >>")
            .Trailer("/Size " + std::to_string(number) + " /Root 1 0 R");
        bytes = pdf.Build();
    }
    std::string bytes;
    int pageCount = 0;
};

// Every answer about a page's fonts, as text: whether it opens, then each
// font's name and base font (the large dictionary: its first and last).
std::string Answers(int page) {
    CPDFDocument* handle = KestrinOpenDocument(page);
    std::string out = handle ? "opens" : "fails";
    KestrinCloseDocument(handle);
    CKestrinFontInformation* info = CreateFontInformation(page);
    if (!info) return out + " no information";
    const int count = info->CountFont();
    out += " " + std::to_string(count) + ":";
    for (int i = 0; i < count; ++i) {
        if (count > 4 && i > 0 && i < count - 1) continue;
        char name[260] = {0};
        char base[260] = {0};
        info->GetResourceName(static_cast<unsigned>(i), name);
        const int found = info->GetBaseFont(name, base);
        out += std::string(" ") + name + "=" + std::to_string(found) + base;
    }
    delete info;
    return out;
}

} // namespace

TEST(ResourcesCache, SharedResourcesAnswerAsFreshOnes) {
    const SharedResourcesFile pdf;
    const fixture::TempFile file(pdf.bytes);

    // Each page from a library that opened nothing before it.
    std::vector<std::string> fresh;
    for (int page = 1; page <= pdf.pageCount; ++page) {
        ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
        fresh.push_back(Answers(page));
        KestrinDispose();
    }
    EXPECT_EQ(fresh[0], "opens 2: F1=1Shared1 F2=1Shared2");
    EXPECT_EQ(fresh[2], "opens 1: F1=1Shared2");
    EXPECT_EQ(fresh[3], fresh[2]);
    EXPECT_EQ(fresh[4], "fails 0:");
    EXPECT_EQ(fresh[5], fresh[0]);
    EXPECT_EQ(fresh[6], "opens 2: F3=1Shared1 F4=1Shared2");
    EXPECT_EQ(fresh[7], "opens 17001: F1=1Shared2 L16999=1Shared1");
    EXPECT_EQ(fresh[8], "opens 1: F1=1Own0");

    // One session: every page in order, then in reverse, so that kept
    // resources are found, pushed out and built again.
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < pdf.pageCount; ++k) {
            const int page = pass == 0 ? k + 1 : pdf.pageCount - k;
            SCOPED_TRACE("page " + std::to_string(page));
            EXPECT_EQ(Answers(page), fresh[page - 1]);
        }
    }
    KestrinDispose();
}

// The pages' handles outlive one another in every order, and outlive the
// file's keeping: the sanitizer build checks that no page reads resources
// that another page's close or the keeping has freed.
TEST(ResourcesCache, APageKeepsSharedResourcesWhileOthersCloseAndPushThemOut) {
    const SharedResourcesFile pdf;
    const fixture::TempFile file(pdf.bytes);
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    CKestrinFontInformation* first = CreateFontInformation(1);
    CKestrinFontInformation* second = CreateFontInformation(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    delete first;
    // Resources of their own for more pages than the file keeps.
    for (int page = 9; page < 9 + kDistinct; ++page) delete CreateFontInformation(page);
    char name[260] = {0};
    char base[260] = {0};
    ASSERT_EQ(second->CountFont(), 2);
    ASSERT_EQ(second->GetResourceName(1, name), 1);
    EXPECT_STREQ(name, "F2");
    EXPECT_EQ(second->GetBaseFont(name, base), 1);
    EXPECT_STREQ(base, "Shared2");
    // The last page names the same resources, built again after they were
    // pushed out while the second page still holds the first build.
    EXPECT_EQ(Answers(pdf.pageCount), "opens 2: F1=1Shared1 F2=1Shared2");
    delete second;
    KestrinDispose();
}
