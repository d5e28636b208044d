// SPDX-License-Identifier: Apache-2.0
// Regression fixtures for what fuzzing and the corpus pass found: each file is
// small, opens (or fails) in bounded time, and survives the whole drive.
#include <kestrin/kestrin.h>

#include "Drive.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void Drive(const std::string& bytes, DriveStats* stats) {
    fixture::TempFile file(bytes);
    DriveFile(file.Path().c_str(), stats);
}

} // namespace

// "Kids" naming one large page 4000 times: each leaf was read again for
// every mention (minutes for a file of 300 KB); now a leaf is read once.
TEST(HostileFiles, KidsNamingOneLargePageManyTimesOpenQuickly) {
    const int kids = 4000;
    std::string list;
    for (int i = 0; i < kids; ++i) list += "3 0 R ";
    std::string junk;
    for (int i = 0; i < 50000; ++i) junk += "1 ";
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [" + list + "] /Count " + std::to_string(kids) + " >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Junk [" + junk + "] >>");
    // "Count" may not exceed the objects the table lists.
    for (unsigned n = 4; n <= kids + 1; ++n) pdf.Free(n);
    pdf.Trailer("/Size " + std::to_string(kids + 2) + " /Root 1 0 R");
    fixture::TempFile file(pdf.Build());
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0);
    EXPECT_EQ(KestrinCountPage(), kids);
    KestrinDispose();
}

// Objects read by number while the cross-reference table was still being
// read went through the missing table (a null pointer): a "startxref" that
// points at an object holding a reference, or a trailer that is a stream
// with an indirect "Length". Each file now fails with a result code.
TEST(HostileFiles, TrailerThatNeedsTheTableGivesAResultCode) {
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const std::string pages = "<< /Type /Pages /Kids [] /Count 0 >>";
    fixture::PdfBuilder reference;
    reference.Object(1, catalog).Object(2, pages).Object(3, "4 0 R").Object(4, "<< /Size 5 /Root 1 0 R >>");
    reference.StartxrefOverride(reference.OffsetOf(3)).Trailer("/Size 5 /Root 1 0 R");

    fixture::PdfBuilder stream;
    stream.Object(1, catalog).Object(2, pages).Object(3, "0");
    stream.Raw("trailer\n<< /Size 4 /Root 1 0 R /Length 3 0 R >>\nstream\nx\nendstream\n");
    // The real table comes after; startxref points at the stream trailer.
    const long streamTrailer = static_cast<long>(stream.Build().find("trailer"));
    stream.StartxrefOverride(streamTrailer).Trailer("/Size 4 /Root 1 0 R");

    for (const fixture::PdfBuilder* pdf : {&reference, &stream}) {
        DriveStats stats;
        Drive(pdf->Build(), &stats);
        EXPECT_EQ(stats.pages, 0);
    }
}
