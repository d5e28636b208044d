// SPDX-License-Identifier: Apache-2.0
// The page tree: order of the pages, what is a node and what a page, the
// nodes pages inherit from, loops and depth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../api/LibrarySession.h"
#include "core/Limits.h"
#include "document/CKestrinPages.h"
#include "objects/ObjectCasts.h"

using Kestrin::ObjectRef;
using testing_support::LibrarySession;

namespace {

// A document whose catalog is object 1 and root node object 2; pages are
// "<< /Type /Page /Contents 99 0 R >>" objects numbered from 10.
fixture::PdfBuilder Tree(const std::string& root, const std::vector<unsigned>& pages = {},
                         const std::vector<std::pair<unsigned, std::string>>& others = {}) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>").Object(2, root);
    for (unsigned number : pages) pdf.Object(number, "<< /Type /Page /Parent 2 0 R /Contents 99 0 R >>");
    for (const auto& other : others) pdf.Object(other.first, other.second);
    pdf.Trailer("/Size 100 /Root 1 0 R");
    return pdf;
}

std::vector<unsigned> PageNumbers(const LibrarySession& opened) {
    std::vector<unsigned> numbers;
    const CKestrinPages* pages = opened.context.pages;
    if (!pages) return numbers;
    for (int i = 1; i <= pages->pageCount; ++i) numbers.push_back(pages->GetPage(static_cast<unsigned>(i)).first);
    return numbers;
}

TEST(Pages, FlatTreeInKidsOrder) {
    LibrarySession opened(Tree("<< /Type /Pages /Kids [12 0 R 10 0 R 11 0 R] /Count 3 >>", {10, 11, 12}).Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 3);
    EXPECT_EQ(PageNumbers(opened), (std::vector<unsigned>{12, 10, 11}));
    const CKestrinPages* pages = opened.context.pages;
    EXPECT_EQ(pages->fill, 3);
    EXPECT_EQ(pages->GetPage(0).first, 0u);
    EXPECT_EQ(pages->GetPage(4).first, 0u);
    EXPECT_EQ(pages->GetPage(0xFFFFFFFFu).first, 0u);
}

TEST(Pages, NestedTreeIsWalkedDepthFirst) {
    // Root [A p13], A [p10 B], B [p11 p12]; inner counts are not read.
    LibrarySession opened(Tree("<< /Type /Pages /Kids [3 0 R 13 0 R] /Count 4 >>", {10, 11, 12, 13},
                               {{3, "<< /Type /Pages /Kids [10 0 R 4 0 R] /Count 77 >>"},
                                {4, "<< /Type /Pages /Kids [11 0 R 12 0 R] >>"}})
                              .Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(PageNumbers(opened), (std::vector<unsigned>{10, 11, 12, 13}));
}

// Every child that is not a "Pages" node counts as a page: a dictionary
// without "Type" (even with "Kids"), an object that cannot be read. A
// "Pages" node whose "Kids" is empty, absent, or is or names null holds no
// page and is none, first, in the middle or last. Elements that are not
// references are skipped.
TEST(Pages, WhatCountsAsAPage) {
    LibrarySession opened(
        Tree("<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R 50 0 R (x) 7 0 R 8 0 R 5 0 R 9 0 R] /Count 9 >>", {},
             {{3, "<< /Type /Pages /Kids [] /Count 0 >>"},
              {4, "<< /Contents 99 0 R >>"},
              {5, "(not a dict)"},
              {6, "<< /Kids [4 0 R] /Count 1 >>"},
              {7, "<< /Type /Pages /Count 0 >>"},
              {8, "<< /Type /Pages /Kids null >>"},
              {9, "<< /Type /Pages /Kids 98 0 R /Count 0 >>"}})
            .Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(PageNumbers(opened), (std::vector<unsigned>{4, 6, 50, 5}));
}

// "Kids" given by reference, also along a chain, and kids that are
// references to references.
TEST(Pages, ReferencesAreFollowed) {
    LibrarySession opened(
        Tree("<< /Type /Pages /Kids 3 0 R /Count 3 >>", {10, 11, 12},
             {{3, "4 0 R"}, {4, "[10 0 R 5 0 R]"}, {5, "6 0 R"}, {6, "<< /Type /Pages /Kids [11 0 R 12 0 R] >>"}})
            .Build());
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(PageNumbers(opened), (std::vector<unsigned>{10, 11, 12}));
}

// A node's "Type" given by reference: one naming /Pages is a node, one
// naming /Page or nothing is a page.
TEST(Pages, TypeByReference) {
    LibrarySession typed(Tree("<< /Type 7 0 R /Kids [3 0 R 4 0 R 5 0 R] >>", {10, 11},
                              {{3, "<< /Type 7 0 R /Kids [10 0 R 11 0 R] >>"},
                               {4, "<< /Type 8 0 R /Contents 99 0 R >>"},
                               {5, "<< /Type 98 0 R /Kids [10 0 R] >>"},
                               {7, "/Pages"},
                               {8, "/Page"}})
                             .Build());
    ASSERT_EQ(typed.result, 0u);
    EXPECT_EQ(PageNumbers(typed), (std::vector<unsigned>{10, 11, 4, 5}));
}

// The pages found stand, whatever the root's "Count" says or whether it is
// there at all.
TEST(Pages, PagesFoundStandWhateverTheCount) {
    const char* const counts[] = {"/Count 2",   "/Count 4", "/Count 0",      "/Count -1",    "/Count 2147483647",
                                  "/Count 101", "",         "/Count /Three", "/Count 3 0 R", "/Count 99 0 R"};
    for (const char* count : counts) {
        SCOPED_TRACE(count);
        LibrarySession opened(
            Tree(std::string("<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] ") + count + " >>", {10, 11, 12}, {{3, "7"}})
                .Build());
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(PageNumbers(opened), (std::vector<unsigned>{10, 11, 12}));
    }
}

// Each page has, for "Resources", "MediaBox" and "CropBox", the value of the
// nearest node on its path that holds one, as stored (a reference stays
// one), one copy for all the pages under that node; a value that is or names
// null holds none.
TEST(Pages, PagesKeepTheValuesTheyInherit) {
    LibrarySession opened(Tree("<< /Type /Pages /Kids [3 0 R 11 0 R] /MediaBox [0 0 1 1] >>", {10, 11},
                               {{3, "<< /Type /Pages /Kids [4 0 R] /Resources 6 0 R /MediaBox null >>"},
                                {4, "<< /Type /Pages /Kids [10 0 R] /CropBox 99 0 R /MediaBox 5 0 R >>"},
                                {5, "null"},
                                {6, "<< >>"}})
                              .Build());
    ASSERT_EQ(opened.result, 0u);
    ASSERT_EQ(opened.context.CountPage(), 2);
    const PageEntry* deep = opened.context.pages->GetEntry(1);
    EXPECT_EQ(deep->page.number, 10u);
    const Kestrin::CPDFIndirect* resources = Kestrin::AsReference(deep->inherited[INHERIT_RESOURCES]);
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->GetValue().first, 6u);
    const Kestrin::CPDFArray* media = Kestrin::AsArray(deep->inherited[INHERIT_MEDIABOX]);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->count, 4u);
    EXPECT_EQ(deep->inherited[INHERIT_CROPBOX], nullptr);
    const PageEntry* shallow = opened.context.pages->GetEntry(2);
    EXPECT_EQ(shallow->page.number, 11u);
    EXPECT_EQ(shallow->inherited[INHERIT_RESOURCES], nullptr);
    EXPECT_EQ(shallow->inherited[INHERIT_MEDIABOX], deep->inherited[INHERIT_MEDIABOX]);
    EXPECT_EQ(opened.context.pages->GetEntry(3), nullptr);
}

// The walk keeps what opening a page reads from its dictionary when none of
// it is to be followed through a reference; otherwise the open reads the
// page again (tests/host/DocumentTest.cpp checks the answers of both).
TEST(Pages, PagesKeepTheirOwnValuesWhenNothingIsToBeFollowed) {
    const struct {
        const char* entries;
        bool own;
    } cases[] = {
        {"/Contents 99 0 R /MediaBox [0 0 612 792] /CropBox [1 2 3 4] /Resources 6 0 R", true},
        {"", true},
        {"/Contents null /MediaBox null /Resources null", true},
        {"/MediaBox [0 0 612] /CropBox /Big", true}, // not boxes: read as such, nothing inherited
        {"/MediaBox [0 0 612 792 7 0 R]", true},     // an element past the four is not read
        {"/Resources << /Font << /F1 7 0 R >> >>", true},
        {"/Contents [99 0 R]", false},
        {"/Contents 99 0 R /MediaBox 7 0 R", false},
        {"/CropBox [0 0 612 7 0 R]", false},
        {"/Resources << /Font << /F1 (a) >> >> /Contents 3 0 R", false}, // a string is not kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        LibrarySession opened(
            Tree("<< /Type /Pages /Kids [10 0 R] >>", {},
                 {{10, std::string("<< /Type /Page ") + c.entries + " >>"}, {6, "<< >>"}, {7, "[0 0 1 1]"}})
                .Build());
        ASSERT_EQ(opened.result, 0u);
        const PageEntry* entry = opened.context.pages->GetEntry(1);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->own, c.own);
    }
    LibrarySession opened(
        Tree("<< /Type /Pages /Kids [10 0 R] >>", {},
             {{10, "<< /Type /Page /Contents 99 3 R /MediaBox [0 0 612 792] /CropBox /Big /Resources 6 0 R >>"}})
            .Build());
    ASSERT_EQ(opened.result, 0u);
    const PageEntry* entry = opened.context.pages->GetEntry(1);
    ASSERT_TRUE(entry->own);
    EXPECT_EQ(entry->contents.number, 99u);
    EXPECT_EQ(entry->contents.generation, 3u);
    EXPECT_EQ(entry->boxState[0], OWN_BOX_READ);
    EXPECT_EQ(entry->boxes[0][3], 792.0f);
    EXPECT_EQ(entry->boxState[1], OWN_BOX_INVALID);
    ASSERT_NE(Kestrin::AsReference(entry->resources), nullptr);
    EXPECT_EQ(Kestrin::AsReference(entry->resources)->GetValue().first, 6u);
}

// Alike "Resources" of pages are kept once, unlike ones each on their own.
// Past kMaxKeptPageObjects no more are kept, nor any that holds a string:
// those pages are read again when they open.
TEST(Pages, AlikeResourcesAreKeptOnceWithinTheBound) {
    const std::string fonts = "<< /Font << /F1 7 0 R /F2 8 0 R >> /ProcSet [/PDF /Text] >>";
    std::string big = "<< /Big [";
    for (unsigned i = 0; i < Kestrin::kMaxKeptPageObjects; ++i) big += "0 ";
    big += "] >>";
    LibrarySession opened(Tree("<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R] >>", {},
                               {{10, "<< /Type /Page /Resources " + fonts + " >>"},
                                {11, "<< /Type /Page /Resources " + fonts + " >>"},
                                {12, "<< /Type /Page /Resources << /Font << /F1 7 0 R >> >> >>"},
                                {13, "<< /Type /Page /Resources " + fonts + " >>"},
                                {14, "<< /Type /Page /Resources << /S (a) >> >>"},
                                {15, "<< /Type /Page /Resources << /S (a) >> >>"},
                                {16, "<< /Type /Page /Resources " + big + " >>"}})
                              .Build());
    ASSERT_EQ(opened.result, 0u);
    ASSERT_EQ(opened.context.CountPage(), 7);
    const CKestrinPages* pages = opened.context.pages;
    for (unsigned i = 1; i <= 7; ++i) EXPECT_EQ(pages->GetEntry(i)->own, i <= 4) << i;
    EXPECT_EQ(pages->GetEntry(1)->resources, pages->GetEntry(2)->resources);
    EXPECT_EQ(pages->GetEntry(1)->resources, pages->GetEntry(4)->resources);
    EXPECT_NE(pages->GetEntry(1)->resources, pages->GetEntry(3)->resources);
}

// Documents without pages that are no error.
TEST(Pages, NoPagesWithoutError) {
    struct Case {
        const char* name;
        fixture::PdfBuilder pdf;
    };
    fixture::PdfBuilder noRoot = Tree("<< /Type /Pages /Kids [10 0 R] /Count 1 >>", {10});
    noRoot.Trailer("/Size 100");
    fixture::PdfBuilder catalogUnreadable = Tree("<< /Type /Pages /Kids [10 0 R] /Count 1 >>", {10});
    catalogUnreadable.Trailer("/Size 100 /Root 7 0 R");
    fixture::PdfBuilder catalogNotADictionary = Tree("<< /Type /Pages /Kids [10 0 R] /Count 1 >>", {10});
    catalogNotADictionary.Object(1, "[2 0 R]");
    fixture::PdfBuilder rootNodeMissing;
    rootNodeMissing.Object(1, "<< /Type /Catalog /Pages 2 0 R >>").Trailer("/Size 3 /Root 1 0 R");
    const Case cases[] = {
        {"no Root", noRoot},
        {"catalog cannot be read", catalogUnreadable},
        {"catalog not a dictionary", catalogNotADictionary},
        {"root node cannot be read", rootNodeMissing},
        {"Count 0, no Kids", Tree("<< /Type /Pages /Count 0 >>")},
        {"Count 3, no Kids", Tree("<< /Type /Pages /Count 3 >>")},
        {"Count 0, empty Kids", Tree("<< /Type /Pages /Kids [] /Count 0 >>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibrarySession opened(c.pdf.Build());
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 0);
        EXPECT_EQ(opened.context.OpenDocument(1), nullptr);
    }
}

// A page tree deeper than any real one: the root and 299 nested nodes.
fixture::PdfBuilder DeepTree() {
    fixture::PdfBuilder pdf = Tree("<< /Type /Pages /Kids [100 0 R] /Count 1 >>");
    for (unsigned n = 100; n < 400; ++n) {
        pdf.Object(n, "<< /Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R] >>");
    }
    pdf.Object(400, "<< /Type /Page /Contents 99 0 R >>").Trailer("/Size 401 /Root 1 0 R");
    return pdf;
}

TEST(Pages, InvalidTrees) {
    struct Case {
        const char* name;
        fixture::PdfBuilder pdf;
    };
    fixture::PdfBuilder directPages = Tree("<< /Type /Pages /Kids [10 0 R] /Count 1 >>", {10});
    directPages.Object(1, "<< /Type /Catalog /Pages << /Type /Pages /Kids [10 0 R] /Count 1 >> >>");
    fixture::PdfBuilder noPages = Tree("<< /Type /Pages /Kids [10 0 R] /Count 1 >>", {10});
    noPages.Object(1, "<< /Type /Catalog >>");
    const Case cases[] = {
        {"Pages a direct dictionary", directPages},
        {"catalog without Pages", noPages},
        {"Kids back to the root",
         Tree("<< /Type /Pages /Kids [10 0 R 3 0 R] /Count 2 >>", {10}, {{3, "<< /Type /Pages /Kids [2 0 R] >>"}})},
        {"Kids back to the node itself", Tree("<< /Type /Pages /Kids [2 0 R] /Count 1 >>")},
        {"node reached twice",
         Tree("<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>", {10}, {{3, "<< /Type /Pages /Kids [10 0 R] >>"}})},
        {"deeper than the limit", DeepTree()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibrarySession opened(c.pdf.Build());
        EXPECT_EQ(opened.result, PDF_E_INVALID_PDF);
        EXPECT_EQ(opened.context.pages, nullptr);
        EXPECT_EQ(opened.context.CountPage(), 0);
    }
}

// A huge "Count" allocates nothing: the page list grows with the pages found.
unsigned g_largest = 0;
void* RecordingAlloc(unsigned size, void*) {
    if (size > g_largest) g_largest = size;
    return std::malloc(size);
}
void* RecordingRealloc(void* block, unsigned size, void*) { return std::realloc(block, size); }
int RecordingReserved(void*) { return -1; }
void RecordingFree(void* block, void*) { std::free(block); }

TEST(Pages, HugeCountAllocatesNothingLarge) {
    HostAllocatorTable table = {RecordingAlloc, RecordingRealloc, RecordingReserved, RecordingFree};
    g_largest = 0;
    LibrarySession opened(Tree("<< /Type /Pages /Kids [10 0 R] /Count 100000000 >>", {10}).Build(), &table);
    EXPECT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), 1);
    EXPECT_LE(g_largest, 0x80000u);
}

// "Kids" naming one large page object many times: the page is parsed once,
// not once per mention (a 2 MB file of this form took minutes to open).
// Each parse of page 10 allocates blocks for its 20000-element array, larger
// than the list of 300 pages.
unsigned g_largeBlocks = 0;
void* CountingAlloc(unsigned size, void*) {
    if (size >= 100000) ++g_largeBlocks;
    return std::malloc(size);
}
void* CountingRealloc(void* block, unsigned size, void*) {
    if (size >= 100000) ++g_largeBlocks;
    return std::realloc(block, size);
}

TEST(Pages, RepeatedKidIsReadOnce) {
    const unsigned mentions = 300;
    std::string kids;
    for (unsigned i = 0; i < mentions; ++i) kids += "10 0 R ";
    fixture::PdfBuilder pdf = Tree("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(mentions) + " >>");
    std::string junk;
    for (unsigned i = 0; i < 20000; ++i) junk += "0 ";
    pdf.Object(10, "<< /Type /Page /Contents 99 0 R /Junk [" + junk + "] >>")
        .Entry(1999, 0) // the table must list as many objects as there are pages
        .Trailer("/Size 2000 /Root 1 0 R");
    HostAllocatorTable table = {CountingAlloc, CountingRealloc, RecordingReserved, RecordingFree};
    g_largeBlocks = 0;
    LibrarySession opened(pdf.Build(), &table);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), static_cast<int>(mentions));
    EXPECT_EQ(opened.context.pages->GetPage(mentions).first, 10u);
    EXPECT_LE(g_largeBlocks, 4u); // the two work buffers and one parse of the page
}

// Every node naming one large object as its "Resources": the object is read
// once by the walk, not once per node, and opening the pages reads no node.
TEST(Pages, SharedInheritedValueIsReadOnce) {
    const unsigned nodes = 300;
    std::string kids;
    for (unsigned i = 0; i < nodes; ++i) kids += std::to_string(100 + i) + " 0 R ";
    fixture::PdfBuilder pdf = Tree("<< /Type /Pages /Kids [" + kids + "] >>");
    for (unsigned i = 0; i < nodes; ++i) {
        pdf.Object(100 + i, "<< /Type /Pages /Kids [" + std::to_string(500 + i) + " 0 R] /Resources 10 0 R >>")
            .Object(500 + i, "<< /Type /Page /Contents 99 0 R >>");
    }
    std::string junk;
    for (unsigned i = 0; i < 20000; ++i) junk += "0 ";
    pdf.Object(10, "<< /Junk [" + junk + "] >>").Trailer("/Size 1000 /Root 1 0 R");
    HostAllocatorTable table = {CountingAlloc, CountingRealloc, RecordingReserved, RecordingFree};
    g_largeBlocks = 0;
    LibrarySession opened(pdf.Build(), &table);
    ASSERT_EQ(opened.result, 0u);
    EXPECT_EQ(opened.context.CountPage(), static_cast<int>(nodes));
    EXPECT_LE(g_largeBlocks, 4u); // the two work buffers and one parse of object 10
}

// A page that memory does not suffice to read whole is told from a node by
// its "Type" alone, as before the walk read pages whole: it counts, and is
// read again when it opens. Blocks of 1 MiB fail; the page's array of 200000
// numbers needs one.
void* SmallBlocksAlloc(unsigned size, void*) { return size >= (1u << 20) ? nullptr : std::malloc(size); }
void* SmallBlocksRealloc(void* block, unsigned size, void*) {
    return size >= (1u << 20) ? nullptr : std::realloc(block, size);
}

TEST(Pages, PageTooLargeToReadWholeIsStillAPage) {
    std::string numbers;
    for (unsigned i = 0; i < 200000; ++i) numbers += "0 ";
    const std::string bytes = Tree("<< /Type /Pages /Kids [10 0 R 11 0 R] >>", {11},
                                   {{10, "<< /Type /Page /Big [" + numbers + "] >>"}})
                                  .Build();
    {
        LibrarySession opened(bytes);
        ASSERT_EQ(opened.result, 0u);
        EXPECT_TRUE(opened.context.pages->GetEntry(1)->own);
    }
    HostAllocatorTable table = {SmallBlocksAlloc, SmallBlocksRealloc, RecordingReserved, RecordingFree};
    LibrarySession limited(bytes, &table);
    ASSERT_EQ(limited.result, 0u);
    ASSERT_EQ(limited.context.CountPage(), 2);
    EXPECT_EQ(PageNumbers(limited), (std::vector<unsigned>{10, 11}));
    EXPECT_FALSE(limited.context.pages->GetEntry(1)->own);
    EXPECT_TRUE(limited.context.pages->GetEntry(2)->own);
}

} // namespace
