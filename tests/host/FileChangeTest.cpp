// SPDX-License-Identifier: Apache-2.0
// The file changing under the library after KestrinInitialize (another
// program truncates, overwrites, appends to or replaces it): every export
// and slot, driven over what is left, gives result codes or documented
// answers (the drive aborts on anything else), and the sanitizer build
// checks that nothing is read outside the library's buffers.
#include "Drive.h"
#include "PdfBuilder.h"
#include "Seeds.h"

#include <gtest/gtest.h>
#include <kestrin/kestrin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using fixture::PdfBuilder;

// Three pages whose contents (about 40 KiB each, the first two plain, the
// third compressed) and fonts lie between the page tree and the table, so
// that every cut and overwrite below lands in the middle of something.
PdfBuilder LargePdf() {
    std::string text;
    while (text.size() < 40000) text += "BT /F1 12 Tf 72 700 Td (A line of text on the page) Tj T* ET\n";
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792]"
                   " /Resources << /Font << /F1 9 0 R /F2 10 0 R >> >> >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>")
        .Object(5, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>")
        .Stream(6, "", text)
        .Stream(7, "", text)
        .FlateStream(8, "", text + text)
        .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 35"
                   " /Widths [278 278 355 556] /FontDescriptor 11 0 R >>")
        .Object(10, "<< /Type /Font /Subtype /Type0 /BaseFont /Gothic /DescendantFonts [12 0 R] >>")
        .Object(11, "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [-166 -225 1000 931] >>")
        .Object(12, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Gothic /W [1 [500 600] 10 20 300] >>")
        .Trailer("/Size 13 /Root 1 0 R");
    return pdf;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes, const char* mode) {
    FILE* file = std::fopen(path.c_str(), mode);
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// What a change does to the file at path; other is another PDF file.
struct Change {
    const char* name;
    void (*apply)(const std::string& path, const std::string& other);
    bool sameAnswers; // the library still reads the bytes it opened
};

void TruncateTo(const std::string& path, long size) { ASSERT_EQ(truncate(path.c_str(), size), 0); }
long SizeOf(const std::string& path) { return static_cast<long>(ReadAll(path).size()); }

void Zeros(const std::string& path, long from, long count) {
    FILE* file = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, from, SEEK_SET);
    const std::string zeros(static_cast<size_t>(count), '\0');
    std::fwrite(zeros.data(), 1, zeros.size(), file);
    std::fclose(file);
}

const Change kChanges[] = {
    {"cut to a half", [](const std::string& p, const std::string&) { TruncateTo(p, SizeOf(p) / 2); }, false},
    {"cut to a tenth", [](const std::string& p, const std::string&) { TruncateTo(p, SizeOf(p) / 10); }, false},
    {"cut to nothing", [](const std::string& p, const std::string&) { TruncateTo(p, 0); }, false},
    {"cut by one byte", [](const std::string& p, const std::string&) { TruncateTo(p, SizeOf(p) - 1); }, false},
    {"64 KiB of zeros from the middle",
     [](const std::string& p, const std::string&) {
         const long size = SizeOf(p);
         Zeros(p, size / 2, std::min(65536L, size - size / 2));
     },
     false},
    {"zeros over it all", [](const std::string& p, const std::string&) { Zeros(p, 0, SizeOf(p)); }, false},
    {"cut to a half, then grown back with zeros",
     [](const std::string& p, const std::string&) {
         const long size = SizeOf(p);
         TruncateTo(p, size / 2);
         TruncateTo(p, size);
     },
     false},
    {"another file appended", [](const std::string& p, const std::string& other) { WriteAll(p, other, "ab"); }, true},
    {"rewritten in place with another file",
     [](const std::string& p, const std::string& other) { WriteAll(p, other, "wb"); }, false},
    {"replaced by another file of its name",
     [](const std::string& p, const std::string& other) {
         WriteAll(p + ".new", other, "wb");
         ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
     },
     true},
    {"removed", [](const std::string& p, const std::string&) { ASSERT_EQ(std::remove(p.c_str()), 0); }, true},
};

struct Changing {
    const Change* change;
    std::string path;
    std::string other;
};

std::string Drive(const std::string& path, const Change* change, const std::string& other) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&buffer, &size);
    Changing changing{change, path, other};
    DriveChangingFile(
        path.c_str(),
        [](void* context) {
            const Changing* c = static_cast<const Changing*>(context);
            if (c->change) c->change->apply(c->path, c->other);
        },
        &changing, nullptr, report);
    std::fclose(report);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

std::vector<Seed> Fixtures() {
    std::vector<Seed> files = SeedFiles();
    files.push_back({"large.pdf", LargePdf().Build()});
    return files;
}

} // namespace

TEST(FileChange, EveryExportAndSlotAnswersOverWhatIsLeft) {
    const std::vector<Seed> files = Fixtures();
    for (size_t i = 0; i < files.size(); ++i) {
        const Seed& seed = files[i];
        const std::string& other = files[(i + 1) % files.size()].bytes;
        fixture::TempFile unchanged(seed.bytes, seed.name);
        const std::string before = Drive(unchanged.Path(), nullptr, other);
        for (const Change& change : kChanges) {
            SCOPED_TRACE(seed.name + ": " + change.name);
            fixture::TempFile file(seed.bytes, seed.name);
            const std::string after = Drive(file.Path(), &change, other);
            if (change.sameAnswers) {
                EXPECT_EQ(after, before);
            }
        }
    }
}

// The first page's contents stand before the cut, the others' after it: a
// reference to an object that can no longer be read is the null object, so
// the second page opens as a blank page, whose text walk ends at once, while
// the first page still shows its text. The third page's small contents stand
// in the file's last block, which the library kept from reading the table
// when it opened: it answers as the file was then, so only its opening is
// asserted.
TEST(FileChange, ContentsPastACutReadAsNoneAndThoseBeforeItStillShow) {
    const PdfBuilder pdf = LargePdf();
    fixture::TempFile file(pdf.Build());
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    ASSERT_EQ(KestrinCountPage(), 3);
    TruncateTo(file.Path(), pdf.OffsetOf(7));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        CPDFDocument* handle = KestrinOpenDocument(page);
        EXPECT_NE(handle, nullptr);
        KestrinCloseDocument(handle);
        CKestrinFontInformation* information = CreateFontInformation(page);
        ASSERT_NE(information, nullptr);
        char* text = nullptr;
        int length = 0;
        TextStateRecord state{};
        const int code = information->NextText(&text, &length, &state);
        if (page == 1) {
            EXPECT_NE(code, OP_END);
        } else if (page == 2) {
            EXPECT_EQ(code, OP_END);
        }
        delete information;
    }
    EXPECT_EQ(KestrinCountPage(), 3);
    KestrinDispose();
}
