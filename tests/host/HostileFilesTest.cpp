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

double SecondsToDrive(const std::string& bytes, DriveStats* stats) {
    fixture::TempFile file(bytes);
    const Clock::time_point start = Clock::now();
    DriveFile(file.Path().c_str(), stats);
    return std::chrono::duration<double>(Clock::now() - start).count();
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
    DriveStats stats;
    EXPECT_LT(SecondsToDrive(pdf.Build(), &stats), 10.0);
    EXPECT_EQ(stats.initResult, 0u);
    EXPECT_EQ(stats.pages, kids);
}
