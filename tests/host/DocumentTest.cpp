// The document through the exports only, as a host drives it: opening,
// page handles, boxes, and the answers with nothing (or a failed file) open.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfBuilder.h"

namespace {

fixture::PdfBuilder ThreePages() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 1 1] >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 6 0 R >>")
        .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] /Contents 6 0 R >>")
        .Stream(6, "", "BT ET")
        .Trailer("/Size 7 /Root 1 0 R");
    return pdf;
}

std::vector<float> MediaBox(CPDFDocument* page) {
    std::vector<float> box(4, -1.0f);
    page->GetBoxes(box.data(), nullptr);
    return box;
}

void ExpectNothingOpen() {
    EXPECT_EQ(KestrinCountPage(), 0);
    EXPECT_EQ(KestrinOpenDocument(1), nullptr);
    EXPECT_EQ(KestrinCloseDocument(nullptr), 0);
    EXPECT_EQ(CreateEncryption(), nullptr);
    EXPECT_EQ(CreateFontInformation(1), nullptr);
}

TEST(Document, ExportsAfterDisposeAnswerNothing) {
    fixture::TempFile file(ThreePages().Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    EXPECT_EQ(KestrinCountPage(), 3);
    KestrinDispose();
    ExpectNothingOpen();
    KestrinDispose();
    ExpectNothingOpen();
}

TEST(Document, FileThatCannotBeOpened) {
    const std::string missing = fixture::TempFile("x").Path(); // deleted again at once
    for (const char* path : {missing.c_str(), static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(path ? path : "(null)");
        EXPECT_EQ(static_cast<uint32_t>(KestrinInitialize(path)), PDF_E_INPUT);
        EXPECT_EQ(KestrinCountPage(), 0);
        EXPECT_EQ(KestrinOpenDocument(1), nullptr);
        KestrinDispose();
    }
}

TEST(Document, PageHandlesOfThreePages) {
    fixture::TempFile file(ThreePages().Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    ASSERT_EQ(KestrinCountPage(), 3);
    for (int index : {0, 4, -1, 1 << 30}) EXPECT_EQ(KestrinOpenDocument(index), nullptr) << index;

    CPDFDocument* first = KestrinOpenDocument(1);
    CPDFDocument* third = KestrinOpenDocument(3);
    CPDFDocument* again = KestrinOpenDocument(1);
    ASSERT_TRUE(first && third && again);
    EXPECT_EQ(MediaBox(first), (std::vector<float>{0, 0, 612, 792}));
    EXPECT_EQ(MediaBox(third), (std::vector<float>{0, 0, 100, 200}));
    // Closed in another order than opened; each handle reads on its own.
    EXPECT_EQ(KestrinCloseDocument(first), 0);
    EXPECT_EQ(MediaBox(again), (std::vector<float>{0, 0, 612, 792}));
    EXPECT_EQ(KestrinCloseDocument(third), 0);
    EXPECT_EQ(KestrinCloseDocument(again), 0);

    CPDFDocument* second = KestrinOpenDocument(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(MediaBox(second), (std::vector<float>{0, 0, 595, 842}));
    KestrinCloseDocument(second);
    KestrinDispose();
}

TEST(Document, FontInformationOutsideThePagesHasNoPage) {
    fixture::TempFile file(ThreePages().Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    for (int index : {0, 4, -7}) {
        CKestrinFontInformation* information = CreateFontInformation(index);
        ASSERT_NE(information, nullptr) << index;
        EXPECT_EQ(information->GetDocument(), nullptr);
        delete information;
    }
    CKestrinFontInformation* information = CreateFontInformation(2);
    ASSERT_NE(information, nullptr);
    ASSERT_NE(information->GetDocument(), nullptr);
    EXPECT_EQ(MediaBox(information->GetDocument()), (std::vector<float>{0, 0, 595, 842}));
    delete information;
    KestrinDispose();
}

// After a failed KestrinInitialize the context stays without a page tree.
TEST(Document, FailedFileLeavesNoPages) {
    fixture::PdfBuilder pdf = ThreePages();
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 2 >>");
    fixture::TempFile file(pdf.Build());
    EXPECT_EQ(static_cast<uint32_t>(KestrinInitialize(file.Path().c_str())), PDF_E_INVALID_PDF);
    EXPECT_EQ(KestrinCountPage(), 0);
    EXPECT_EQ(KestrinOpenDocument(1), nullptr);
    CKestrinFontInformation* information = CreateFontInformation(1);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->GetDocument(), nullptr);
    delete information;
    KestrinDispose();
}

TEST(Document, ResultCodesOfWholeFiles) {
    fixture::PdfBuilder xrefStream = ThreePages();
    xrefStream.Stream(7, "/Type /XRef /Size 8 /W [1 2 1] /Root 1 0 R", std::string(32, '\0'))
        .StartxrefOverride(xrefStream.OffsetOf(7));
    fixture::PdfBuilder noRoot = ThreePages();
    noRoot.Trailer("/Size 7");
    fixture::PdfBuilder oneLine = ThreePages();
    oneLine.TrailerOnKeywordLine(true).LineEnd("\r\n");
    const struct {
        const char* name;
        fixture::PdfBuilder pdf;
        uint32_t code;
        int pages;
    } cases[] = {
        {"three pages", ThreePages(), 0, 3},
        {"trailer on the keyword line, CR LF", oneLine, 0, 3},
        // Read now: its entries are all free, so there is no catalog.
        {"xref stream", xrefStream, 0, 0},
        {"no Root", noRoot, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::TempFile file(c.pdf.Build());
        EXPECT_EQ(static_cast<uint32_t>(KestrinInitialize(file.Path().c_str())), c.code);
        EXPECT_EQ(KestrinCountPage(), c.pages);
        KestrinDispose();
    }
}

// A second KestrinInitialize without KestrinDispose replaces the first file.
TEST(Document, InitializeTwice) {
    fixture::TempFile three(ThreePages().Build());
    fixture::PdfBuilder one = ThreePages();
    one.Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
    fixture::TempFile single(one.Build());
    ASSERT_EQ(KestrinInitialize(three.Path().c_str()), 0);
    ASSERT_EQ(KestrinInitialize(single.Path().c_str()), 0);
    EXPECT_EQ(KestrinCountPage(), 1);
    KestrinDispose();
}

// The page's own boxes, as the arrays hold them; anything else leaves the
// host's record as it was (-1 here).
TEST(Document, Boxes) {
    const std::vector<float> unchanged(4, -1.0f);
    const struct {
        const char* page;
        std::vector<float> media;
        std::vector<float> crop;
    } cases[] = {
        {"/MediaBox [0 0 612 792]", {0, 0, 612, 792}, unchanged},
        {"/MediaBox [0 0 612 792] /CropBox [10 20 300 400]", {0, 0, 612, 792}, {10, 20, 300, 400}},
        {"/CropBox [10 20 300 400]", unchanged, {10, 20, 300, 400}},
        {"/MediaBox [612 792 0 0]", {612, 792, 0, 0}, unchanged},
        {"/MediaBox [-0.5 1.25 612.75 -792]", {-0.5f, 1.25f, 612.75f, -792}, unchanged},
        {"/MediaBox [0 0 612 792 5]", {0, 0, 612, 792}, unchanged},
        {"", unchanged, unchanged}, // the parent's MediaBox is not inherited
        {"/MediaBox [0 0 612]", unchanged, unchanged},
        {"/MediaBox []", unchanged, unchanged},
        {"/MediaBox [0 0 612 /Big]", unchanged, unchanged},
        {"/MediaBox [0 0 612 7 0 R]", unchanged, unchanged},
        {"/MediaBox 7 0 R", unchanged, unchanged},
        {"/MediaBox (0 0 612 792) /CropBox 5", unchanged, unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        fixture::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [1 2 3 4] /CropBox [1 2 3 4] >>")
            .Object(3, std::string("<< /Type /Page /Parent 2 0 R /Contents 4 0 R ") + c.page + " >>")
            .Stream(4, "", "BT ET")
            .Object(7, "[0 0 612 792]")
            .Trailer("/Size 8 /Root 1 0 R");
        fixture::TempFile file(pdf.Build());
        ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
        CPDFDocument* page = KestrinOpenDocument(1);
        ASSERT_NE(page, nullptr);
        std::vector<float> media(4, -1.0f), crop(4, -1.0f);
        page->GetBoxes(media.data(), crop.data());
        EXPECT_EQ(media, c.media);
        EXPECT_EQ(crop, c.crop);
        page->GetBoxes(nullptr, nullptr); // null records are skipped
        KestrinCloseDocument(page);
        KestrinDispose();
    }
}

TEST(Document, PageWithoutContentsCannotBeOpened) {
    fixture::PdfBuilder pdf = ThreePages();
    pdf.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>")
        .Object(5, "(not a dictionary)");
    fixture::TempFile file(pdf.Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    ASSERT_EQ(KestrinCountPage(), 3);
    CPDFDocument* first = KestrinOpenDocument(1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(KestrinOpenDocument(2), nullptr);
    EXPECT_EQ(KestrinOpenDocument(3), nullptr);
    KestrinCloseDocument(first);
    KestrinDispose();
}

} // namespace
