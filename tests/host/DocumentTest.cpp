// SPDX-License-Identifier: Apache-2.0
// The document through the exports only, as a host drives it: opening,
// page handles, boxes, and the answers with nothing (or a failed file) open.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfBuilder.h"

namespace {

// Drives the library through whole files: PdfBuilder puts a small PDF together, TempFile gives it
// a path, KestrinInitialize opens it, and the tests compare page count, handles, boxes, fonts and
// security answers with expected values. The open file is state that the exports share, so page
// handles and created objects are released first and KestrinDispose comes after them. ThreePages
// is the base that several tests vary by setting an object number or the trailer again, which
// replaces what it held. Its pages differ in size, so a box tells which page a handle reads; the
// root's [0 0 1 1] would show only if a page's own box were passed over.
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

// The box starts as four times -1, so a record that GetBoxes leaves alone can be told from one
// filled with zeros. Null for the second record skips the crop box.
std::vector<float> MediaBox(CPDFDocument* page) {
    std::vector<float> box(4, -1.0f);
    page->GetBoxes(box.data(), nullptr);
    return box;
}

// Page 1 exists in the file that was open before, so the null answers here come from the closed
// file and not from the index. Closing a null handle returns 0.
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
    // A second KestrinDispose with nothing open must change nothing, so the same answers are
    // checked again.
    KestrinDispose();
    ExpectNothingOpen();
}

TEST(Document, FileThatCannotBeOpened) {
    const std::string missing = fixture::TempFile("x").Path(); // deleted again at once
    // The cast gives the three list elements one type, const char*; a bare nullptr would stop the
    // compiler from deducing the list's type.
    for (const char* path : {missing.c_str(), static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(path ? path : "(null)");
        EXPECT_EQ(static_cast<uint32_t>(KestrinInitialize(path)), PDF_E_INPUT);
        EXPECT_EQ(KestrinCountPage(), 0);
        EXPECT_EQ(KestrinOpenDocument(1), nullptr);
        // KestrinDispose also follows a failed KestrinInitialize, so each round starts with
        // nothing open.
        KestrinDispose();
    }
}

TEST(Document, PageHandlesOfThreePages) {
    fixture::TempFile file(ThreePages().Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    ASSERT_EQ(KestrinCountPage(), 3);
    // Page numbers start at 1. With three pages, 0 and 4 lie just outside the range, and -1 and 1
    // << 30 far outside it.
    for (int index : {0, 4, -1, 1 << 30}) EXPECT_EQ(KestrinOpenDocument(index), nullptr) << index;

    CPDFDocument* first = KestrinOpenDocument(1);
    CPDFDocument* third = KestrinOpenDocument(3);
    // A second handle on page 1 while the first is still open. Closing the first must leave this
    // one readable, so the two cannot share one open state.
    CPDFDocument* again = KestrinOpenDocument(1);
    ASSERT_TRUE(first && third && again);
    EXPECT_EQ(MediaBox(first), (std::vector<float>{0, 0, 612, 792}));
    EXPECT_EQ(MediaBox(third), (std::vector<float>{0, 0, 100, 200}));
    // Closed in another order than opened; each handle reads on its own.
    EXPECT_EQ(KestrinCloseDocument(first), 0);
    EXPECT_EQ(MediaBox(again), (std::vector<float>{0, 0, 612, 792}));
    EXPECT_EQ(KestrinCloseDocument(third), 0);
    EXPECT_EQ(KestrinCloseDocument(again), 0);

    // All earlier handles are closed by now; page 2 still opens, so closing handles does not close
    // the file itself.
    CPDFDocument* second = KestrinOpenDocument(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(MediaBox(second), (std::vector<float>{0, 0, 595, 842}));
    KestrinCloseDocument(second);
    KestrinDispose();
}

TEST(Document, FontInformationOutsideThePagesHasNoPage) {
    fixture::TempFile file(ThreePages().Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    // Unlike KestrinOpenDocument, CreateFontInformation returns an object for a page number
    // outside the file. The missing page shows only in GetDocument, which is null, so a host has
    // to check both.
    for (int index : {0, 4, -7}) {
        CKestrinFontInformation* information = CreateFontInformation(index);
        ASSERT_NE(information, nullptr) << index;
        EXPECT_EQ(information->GetDocument(), nullptr);
        delete information;
    }
    CKestrinFontInformation* information = CreateFontInformation(2);
    ASSERT_NE(information, nullptr);
    // The handle is reached through the information object and read only while that object lives;
    // the test deletes the object and does not close the handle itself.
    ASSERT_NE(information->GetDocument(), nullptr);
    EXPECT_EQ(MediaBox(information->GetDocument()), (std::vector<float>{0, 0, 595, 842}));
    delete information;
    KestrinDispose();
}

// After a failed KestrinInitialize the context stays without a page tree.
TEST(Document, FailedFileLeavesNoPages) {
    fixture::PdfBuilder pdf = ThreePages();
    // The page tree root stands directly in the catalog instead of behind a reference. Its Kids
    // and Count are the same as in the sound file, so the direct dictionary alone makes the file
    // fail.
    pdf.Object(1, "<< /Type /Catalog /Pages << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >> >>");
    fixture::TempFile file(pdf.Build());
    EXPECT_EQ(static_cast<uint32_t>(KestrinInitialize(file.Path().c_str())), PDF_E_INVALID_PDF);
    EXPECT_EQ(KestrinCountPage(), 0);
    EXPECT_EQ(KestrinOpenDocument(1), nullptr);
    // The object is still created after a failed file, only without a page. After KestrinDispose
    // the same call returns null, as ExpectNothingOpen checks.
    CKestrinFontInformation* information = CreateFontInformation(1);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->GetDocument(), nullptr);
    delete information;
    KestrinDispose();
}

TEST(Document, ResultCodesOfWholeFiles) {
    // The entry widths 1, 2 and 1 make 4 bytes per entry, and Size 8 asks for 8 entries, hence 32
    // bytes. Changing Size or W means changing the length of the data too.
    fixture::PdfBuilder xrefStream = ThreePages();
    xrefStream.Stream(7, "/Type /XRef /Size 8 /W [1 2 1] /Root 1 0 R", std::string(32, '\0'))
        .StartxrefOverride(xrefStream.OffsetOf(7));
    fixture::PdfBuilder noRoot = ThreePages();
    // The new trailer drops Root. Such a file opens with code 0 and no pages, whereas a catalog
    // with an unusable page tree gives PDF_E_INVALID_PDF, as FailedFileLeavesNoPages shows.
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
        // The trace adds the case's name to a failure, since the checks below are the same lines
        // for every case.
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
    // Only page object 4 is left in Kids, so the page count tells the files apart: 3 would mean
    // that the first one is still open, 1 that the second took its place.
    one.Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
    fixture::TempFile single(one.Build());
    ASSERT_EQ(KestrinInitialize(three.Path().c_str()), 0);
    ASSERT_EQ(KestrinInitialize(single.Path().c_str()), 0);
    EXPECT_EQ(KestrinCountPage(), 1);
    KestrinDispose();
}

// The page's own boxes, as the arrays hold them (elements and the box
// itself may be references); a box the page lacks, or whose value is or
// names null, comes from the parent ([1 2 3 4]); any other value of its own
// leaves the host's record as it was (-1 here).
TEST(Document, Boxes) {
    // No box in the table holds four times -1, so this value can only mean that GetBoxes did not
    // write the record.
    const std::vector<float> unchanged(4, -1.0f);
    const std::vector<float> parent{1, 2, 3, 4};
    // For "/MediaBox [0 0 612 7 0 R] /CropBox [0 0 612 8 0 R]", object 7 is an array, so the media
    // box has no fourth number and stays -1; object 8 is 792, so the crop box reads 0 0 612 792.
    // Corners are not sorted ([612 792 0 0] comes back as written), and a fifth element is
    // ignored. An array with a bad element still counts as the page's own value, so the parent's
    // box does not step in.
    const struct {
        const char* page;
        std::vector<float> media;
        std::vector<float> crop;
    } cases[] = {
        {"/MediaBox [0 0 612 792]", {0, 0, 612, 792}, parent},
        {"/MediaBox [0 0 612 792] /CropBox [10 20 300 400]", {0, 0, 612, 792}, {10, 20, 300, 400}},
        {"/CropBox [10 20 300 400]", parent, {10, 20, 300, 400}},
        {"/MediaBox [612 792 0 0]", {612, 792, 0, 0}, parent},
        {"/MediaBox [-0.5 1.25 612.75 -792]", {-0.5f, 1.25f, 612.75f, -792}, parent},
        {"/MediaBox [0 0 612 792 5]", {0, 0, 612, 792}, parent},
        {"", parent, parent},
        {"/MediaBox null /CropBox 99 0 R", parent, parent},
        {"/MediaBox [0 0 612]", unchanged, parent},
        {"/MediaBox []", unchanged, parent},
        {"/MediaBox [0 0 612 /Big]", unchanged, parent},
        {"/MediaBox [0 0 612 7 0 R] /CropBox [0 0 612 8 0 R]", unchanged, {0, 0, 612, 792}},
        {"/MediaBox [0 0 612 null] /CropBox [0 0 612 99 0 R]", unchanged, unchanged},
        {"/MediaBox 7 0 R /CropBox 9 0 R", {0, 0, 612, 792}, {0, 0, 612, 792}},
        {"/MediaBox (0 0 612 792) /CropBox 5", unchanged, unchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        fixture::PdfBuilder pdf;
        // Objects 7 to 10 are the targets of the table's references: 9 leads through 10 to the
        // array in 7. Object 99 is not defined, so a reference to it means null.
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [1 2 3 4] /CropBox [1 2 3 4] >>")
            .Object(3, std::string("<< /Type /Page /Parent 2 0 R /Contents 4 0 R ") + c.page + " >>")
            .Stream(4, "", "BT ET")
            .Object(7, "[0 0 612 792]")
            .Object(8, "792")
            .Object(9, "10 0 R") // a chain of two references
            .Object(10, "7 0 R")
            .Trailer("/Size 11 /Root 1 0 R");
        fixture::TempFile file(pdf.Build());
        ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
        CPDFDocument* page = KestrinOpenDocument(1);
        ASSERT_NE(page, nullptr);
        // New buffers for every case, or a box left unwritten would show the numbers of the case
        // before.
        std::vector<float> media(4, -1.0f), crop(4, -1.0f);
        page->GetBoxes(media.data(), crop.data());
        EXPECT_EQ(media, c.media);
        EXPECT_EQ(crop, c.crop);
        page->GetBoxes(nullptr, nullptr); // null records are skipped
        KestrinCloseDocument(page);
        KestrinDispose();
    }
}

// A page without "Contents", or whose "Contents" is or names null, is a
// blank page: it opens, with its boxes, and its text walk ends at once. A
// page that is no dictionary still cannot be opened.
TEST(Document, PageWithoutContentsOpensBlank) {
    // The four ways to have no content: no entry, a direct null, a reference to an undefined
    // object, and a reference to an object that holds null.
    for (const char* contents : {"", "/Contents null", "/Contents 99 0 R", "/Contents 6 0 R"}) {
        SCOPED_TRACE(contents);
        fixture::PdfBuilder pdf = ThreePages();
        // Object 6, the content stream in ThreePages, becomes null here, and the third page
        // becomes a string. Page 2 is the one whose "Contents" varies.
        pdf.Object(4, std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] ") + contents + " >>")
            .Object(5, "(not a dictionary)")
            .Object(6, "null");
        fixture::TempFile file(pdf.Build());
        ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
        // The count stays 3 although the third entry of Kids is no dictionary; that shows only
        // when page 3 is opened below.
        ASSERT_EQ(KestrinCountPage(), 3);
        CPDFDocument* blank = KestrinOpenDocument(2);
        ASSERT_NE(blank, nullptr);
        EXPECT_EQ(MediaBox(blank), (std::vector<float>{0, 0, 595, 842}));
        KestrinCloseDocument(blank);
        EXPECT_EQ(KestrinOpenDocument(3), nullptr);
        CKestrinFontInformation* information = CreateFontInformation(2);
        ASSERT_NE(information, nullptr);
        ASSERT_NE(information->GetDocument(), nullptr);
        // Neither this page nor the root has "Resources", so there are no fonts to count.
        EXPECT_EQ(information->CountFont(), 0);
        char* text = nullptr;
        int length = 0;
        TextStateRecord state;
        EXPECT_EQ(information->NextText(&text, &length, &state), OP_END);
        delete information;
        KestrinDispose();
    }
}

} // namespace

namespace {

// A chain of hops references from object first on, ending in value.
void Chain(fixture::PdfBuilder& pdf, unsigned first, unsigned hops, const std::string& value) {
    // Chain(pdf, 40, 32, value) writes references into objects 40 to 71 and the value into 72. The
    // objects from first to first + hops must be free, as existing ones would be replaced.
    for (unsigned i = 0; i < hops; ++i) pdf.Object(first + i, std::to_string(first + i + 1) + " 0 R");
    pdf.Object(first + hops, value);
}

// The resource names of the fonts of page 1.
std::vector<std::string> FontNames() {
    std::vector<std::string> names;
    CKestrinFontInformation* information = CreateFontInformation(1);
    if (!information) return names;
    for (int i = 0; i < information->CountFont(); ++i) {
        // Zeroed for each font, so the string is terminated and holds nothing of the font before.
        char name[260] = {};
        information->GetResourceName(i, name);
        names.push_back(name);
    }
    delete information;
    return names;
}

// A page without its own "Resources", "MediaBox" or "CropBox" takes the
// nearest "Pages" node's value on its path: root 2 > node 3 > node 4 > page
// 5. Values that are or name null (a reference to nothing, a cycle, a chain
// past the bound) are as if absent; a chain at the bound is followed.
TEST(Document, InheritedAttributes) {
    // The root has no "CropBox", so a crop box found nowhere on the path leaves the record as it
    // was; the media box is not put in its place.
    const std::vector<float> unchanged(4, -1.0f);
    // Each attribute is looked up by itself. In "the nearest node wins" the media box comes from
    // node 4 ([0 0 50 50] before node 3's [0 0 70 70]), while the crop box comes from node 3, as
    // node 4 has none. An empty "Resources" dictionary on the page is a value of its own and hides
    // the inherited fonts.
    const struct {
        const char* what;
        const char* node3;
        const char* node4;
        const char* page;
        std::vector<float> media, crop;
        // R, M and N all name font object 20, so the name alone tells which "Resources" was used:
        // the root's, object 8 or object 9.
        std::vector<std::string> fonts;
    } cases[] = {
        {"three levels up", "", "", "", {0, 0, 100, 100}, unchanged, {"R"}},
        {"the nearest node wins",
         "/CropBox [1 1 9 9] /MediaBox [0 0 70 70]",
         "/MediaBox [0 0 50 50] /Resources 8 0 R",
         "",
         {0, 0, 50, 50},
         {1, 1, 9, 9},
         {"M"}},
        {"the page's own values win",
         "/CropBox [1 1 9 9]",
         "/Resources 8 0 R",
         "/MediaBox [0 0 5 5] /CropBox [2 2 3 3] /Resources << >>",
         {0, 0, 5, 5},
         {2, 2, 3, 3},
         {}},
        {"null, a reference to nothing and a cycle are absent",
         "/Resources null",
         "/MediaBox 199 0 R",
         "/MediaBox null /CropBox 30 0 R /Resources 31 0 R",
         {0, 0, 100, 100},
         unchanged,
         {"R"}},
        {"a chain at the bound", "", "", "/MediaBox 40 0 R", {0, 0, 7, 7}, unchanged, {"R"}},
        {"a chain past the bound", "", "", "/MediaBox 80 0 R", {0, 0, 100, 100}, unchanged, {"R"}},
        {"inherited Resources by reference", "/Resources 9 0 R", "", "", {0, 0, 100, 100}, unchanged, {"N"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 100] "
                       "/Resources << /Font << /R 20 0 R >> >> >>")
            .Object(3, std::string("<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] ") + c.node3 + " >>")
            .Object(4, std::string("<< /Type /Pages /Parent 3 0 R /Kids [5 0 R] ") + c.node4 + " >>")
            .Object(5, std::string("<< /Type /Page /Parent 4 0 R /Contents 6 0 R ") + c.page + " >>")
            .Stream(6, "", "BT ET")
            .Object(8, "<< /Font << /M 20 0 R >> >>")
            .Object(9, "<< /Font << /N 20 0 R >> >>")
            .Object(20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
            .Object(30, "31 0 R")
            .Object(31, "30 0 R");
        // The page's own reference comes on top of the hops: 33 references lead to the value here
        // and 34 in the next chain, whose box is then ignored in favour of the root's. The chains
        // take objects 40 to 72 and 80 to 113, clear of each other and below Size 120.
        Chain(pdf, 40, 32, "[0 0 7 7]");
        Chain(pdf, 80, 33, "[0 0 7 7]");
        pdf.Trailer("/Size 120 /Root 1 0 R");
        fixture::TempFile file(pdf.Build());
        ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
        // Only the root has a Count; the nodes 3 and 4 between it and the page have none, and the
        // one page is still found.
        ASSERT_EQ(KestrinCountPage(), 1);
        CPDFDocument* page = KestrinOpenDocument(1);
        ASSERT_NE(page, nullptr);
        std::vector<float> media(4, -1.0f), crop(4, -1.0f);
        page->GetBoxes(media.data(), crop.data());
        EXPECT_EQ(media, c.media);
        EXPECT_EQ(crop, c.crop);
        KestrinCloseDocument(page);
        // FontNames makes its own information object for page 1, so the handle above can be closed
        // first.
        EXPECT_EQ(FontNames(), c.fonts);
        KestrinDispose();
    }
}

} // namespace

namespace {

// The answers of a security object, in one text.
std::string SecurityAnswers(CKestrinEncryption* security) {
    EncryptionInfo info;
    const int stored = security->GetInfo(&info);
    // The numbers stand in a fixed order with a space between them, so two objects can be compared
    // as one string. IsEncrypted and NeedsPassword come first, because the test below checks them
    // by position.
    return std::to_string(security->IsEncrypted()) + " " + std::to_string(security->NeedsPassword()) + " " +
           std::to_string(stored) + " " + std::to_string(info.handler) + " " + std::to_string(info.version) + " " +
           std::to_string(info.revision) + " " + std::to_string(info.keyLength) + " " +
           std::to_string(security->GetPermissions()) + " " + std::to_string(security->Authenticate(nullptr)) + " " +
           std::to_string(security->Authenticate("secret"));
}

// When the trailer was read and only the page tree failed, the security
// object still answers as for the file with a sound tree; the other exports
// answer as for a failed file.
TEST(Document, SecurityObjectAfterAFailedPageTree) {
    fixture::PdfBuilder pdf = ThreePages();
    // "O" and "U" are filler, 64 hex digits for 32 bytes each. The test needs answers that can be
    // compared, not a password that fits.
    pdf.Object(8, "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -44 /O <" + std::string(64, 'a') + "> /U <" +
                      std::string(64, 'b') + "> >>")
        .Trailer("/Size 9 /Root 1 0 R /Encrypt 8 0 R /ID [<00112233445566778899aabbccddeeff> <00>]");
    fixture::TempFile sound(pdf.Build());
    ASSERT_EQ(KestrinInitialize(sound.Path().c_str()), 0);
    CKestrinEncryption* expected = CreateEncryption();
    ASSERT_NE(expected, nullptr);
    // The answers of the sound file are the yardstick, so no expected numbers have to be kept here
    // for the broken ones.
    const std::string answers = SecurityAnswers(expected);
    delete expected;
    KestrinDispose();
    // Makes sure that the yardstick says something: the file counts as encrypted and the empty
    // password does not open it.
    EXPECT_EQ(answers.substr(0, 4), "1 1 ");

    for (const char* catalog : {"<< /Type /Catalog >>", "<< /Type /Catalog /Pages << >> >>"}) {
        SCOPED_TRACE(catalog);
        // Only the catalog changes. The encryption dictionary, "ID" and trailer stay as in the
        // sound file, so the answers must stay the same too.
        pdf.Object(1, catalog);
        fixture::TempFile broken(pdf.Build());
        EXPECT_EQ(static_cast<uint32_t>(KestrinInitialize(broken.Path().c_str())), PDF_E_INVALID_PDF);
        // Not null although KestrinInitialize failed; a missing page tree must not take the
        // security object away.
        CKestrinEncryption* security = CreateEncryption();
        ASSERT_NE(security, nullptr);
        EXPECT_EQ(SecurityAnswers(security), answers);
        delete security;
        EXPECT_EQ(KestrinCountPage(), 0);
        EXPECT_EQ(KestrinOpenDocument(1), nullptr);
        CKestrinFontInformation* information = CreateFontInformation(1);
        ASSERT_NE(information, nullptr);
        EXPECT_EQ(information->GetDocument(), nullptr);
        EXPECT_EQ(information->CountFont(), 0);
        delete information;
        KestrinDispose();
    }
}

} // namespace
