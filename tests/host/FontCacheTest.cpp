// SPDX-License-Identifier: Apache-2.0
// Fonts built once and kept (for the slots asked in turn about one font,
// and for every page that refers to the same font object) answer exactly as
// a font built for a single question does.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PdfBuilder.h"

namespace {

constexpr int kSharedFonts = 70; // more than the file keeps
constexpr unsigned kFirstFont = 10;

std::string SimpleFont(int i, int widthCount) {
    std::string widths;
    for (int k = 0; k < widthCount; ++k) widths += std::to_string(100 + (i * 7 + k) % 900) + " ";
    return "<< /Type /Font /Subtype /" + std::string(i % 2 ? "TrueType" : "Type1") + " /BaseFont /Font" +
           std::to_string(i) + " /FirstChar 32 /LastChar " + std::to_string(31 + widthCount) + " /Widths [" + widths +
           "] /FontDescriptor " + std::to_string(200 + i) + " 0 R >>";
}

// Pages 1 and 2 share fonts F1..F70 (objects 10..79) and F71, a font with
// more widths than the file keeps (object 80); on page 2, F1 names the
// object that is F2 elsewhere, and F72 is a direct font dictionary.
std::string SharedFontsFile() {
    fixture::PdfBuilder pdf;
    std::string fonts1, fonts2;
    for (int i = 1; i <= kSharedFonts + 1; ++i) {
        const std::string entry = " 0 R";
        fonts1 += " /F" + std::to_string(i) + " " + std::to_string(kFirstFont + i - 1) + entry;
        fonts2 += " /F" + std::to_string(i) + " " + std::to_string(kFirstFont + (i == 1 ? 1 : i - 1)) + entry;
    }
    fonts2 += " /F72 << /Type /Font /Subtype /Type1 /BaseFont /Direct /FirstChar 65 /LastChar 66 /Widths [500 600] >>";
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font <<" + fonts1 + " >> >> >>")
        .Stream(4, "", "BT /F1 12 Tf (Hi) Tj ET")
        .Object(5, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font <<" + fonts2 + " >> >> >>");
    for (int i = 1; i <= kSharedFonts + 1; ++i) {
        pdf.Object(kFirstFont + i - 1, SimpleFont(i, i == kSharedFonts + 1 ? 40000 : 95));
        pdf.Object(200 + i, "<< /Type /FontDescriptor /FontName /Font" + std::to_string(i) + " /Flags " +
                                std::to_string(i) + " /FontBBox [0 -200 1000 " + std::to_string(800 + i) + "] >>");
    }
    pdf.Trailer("/Size 272 /Root 1 0 R");
    return pdf.Build();
}

// Every answer of the slots about one font, as bytes.
std::string Answers(CKestrinFontInformation* info, const std::string& name) {
    FontInfoRecord record;
    std::memset(&record, 0, sizeof record);
    std::string out(std::to_string(info->GetFontInfo(name.c_str(), &record)));
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
    int first = 0, last = 0;
    out += std::to_string(info->GetCharRange(name.c_str(), &first, &last)) + ":" + std::to_string(first) + "-" +
           std::to_string(last);
    std::vector<short> widths(last >= first ? static_cast<size_t>(last - first + 1) : 0);
    if (!widths.empty()) out += std::to_string(info->GetWidths(name.c_str(), widths.data()));
    out.append(reinterpret_cast<const char*>(widths.data()), widths.size() * sizeof(short));
    float box[4] = {0, 0, 0, 0};
    out += std::to_string(info->GetFontBBox(name.c_str(), box));
    out.append(reinterpret_cast<const char*>(box), sizeof box);
    return out;
}

} // namespace

TEST(FontCache, KeptFontsAnswerAsFreshOnes) {
    const fixture::TempFile file(SharedFontsFile());
    const int fonts[] = {1, 2, 3, 35, 69, 70, 71, 72};

    // Each answer from a library that built nothing before it.
    std::vector<std::string> fresh;
    for (int page = 1; page <= 2; ++page) {
        for (int font : fonts) {
            ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
            CKestrinFontInformation* info = CreateFontInformation(page);
            fresh.push_back(Answers(info, "F" + std::to_string(font)));
            delete info;
            KestrinDispose();
        }
    }

    // One session: every font of both pages asked in order, then in reverse,
    // so that kept fonts are found, replaced and built again.
    ASSERT_EQ(KestrinInitialize(file.Path().c_str()), 0);
    for (int pass = 0; pass < 2; ++pass) {
        size_t expected = 0;
        for (int page = 1; page <= 2; ++page) {
            CKestrinFontInformation* info = CreateFontInformation(page);
            ASSERT_NE(info, nullptr);
            const int count = info->CountFont();
            for (int i = 0; i < count; ++i) {
                const int index = pass == 0 ? i : count - 1 - i;
                char name[260];
                info->GetResourceName(static_cast<unsigned>(index), name);
                Answers(info, name);
            }
            for (int font : fonts) {
                SCOPED_TRACE("page " + std::to_string(page) + " F" + std::to_string(font));
                EXPECT_EQ(Answers(info, "F" + std::to_string(font)), fresh[expected++]);
            }
            delete info;
        }
    }
    KestrinDispose();
}
