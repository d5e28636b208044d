// kestrin-info's pages section: the line format that tools/compare_fonts.py
// reads, over a fixture with a simple font, a Type0 font, a damaged font and
// a page that cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PdfBuilder.h"

namespace {

std::string RunInfo(const std::string& path, const std::string& arguments) {
    const std::string command = std::string("'") + KESTRIN_INFO_PATH + "' '" + path + "' " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

std::string Fixture() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792.5] /Contents 4 0 R "
                   "/Resources << /Font << /F1 5 0 R /T0 6 0 R /Bad 9 0 R >> >> >>")
        .Stream(4, "", "BT /F1 12 Tf (Hi) Tj (a\\001b) Tj ET")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /A#01B\\ /FirstChar 32 /LastChar 33 "
                   "/Widths [250 333.7] /FontDescriptor 11 0 R >>")
        .Object(6, "<< /Type /Font /Subtype /Type0 /BaseFont /Gothic-H /Encoding /Identity-H /DescendantFonts [7 0 R] >>")
        .Object(7, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Gothic /DW 900 "
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> /W [1 [500 600] 10 20 300] >>")
        .Object(9, "<< /Type /Font /Subtype /Type0 /BaseFont /NoDescendants >>")
        .Object(10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
        .Object(11, "<< /FontName /A /FontBBox [-1.5 -2 3 4] /Ascent 718 >>")
        .Trailer("/Size 12 /Root 1 0 R");
    return pdf.Build();
}

TEST(KestrinInfoPages, ReportsBoxesAndEveryFontField) {
    fixture::TempFile file(Fixture());
    const std::string output = RunInfo(file.Path(), "");
    for (const char* line : {
             "page 1\n", "  mediabox: 0 0 612 792.5\n", "  cropbox: none\n", "  fonts: 3\n",
             // The simple font; the name's bytes 0x01 and "\" are escaped.
             "  font 0: F1\n", "    basefont: A\\x01B\\x5c\n", "    charrange: 32 33\n", "    widths: 250 333\n",
             "    fontbbox: -1.5 -2 3 4\n", "    info: 1\n", "    type: 1 Type1\n", "    encoding: WinAnsiEncoding\n",
             "    fontname: A\n", "    descriptor.fontbbox: -1.5 -2 3 4\n", "    ascent: 718\n",
             // The Type0 font with its descendant's fields and "W".
             "  font 1: T0\n", "    type: 16 Type0\n", "    encoding: Identity-H\n", "    cidfonttype: 194\n",
             "    cidbasefont: Gothic\n", "    defaultwidth: 900\n", "    registry: Adobe\n", "    ordering: Japan1\n",
             "    supplement: 6\n", "    charrange: none\n", "    widths: none\n", "    fontbbox: none\n",
             "    cidwidths: 1 -1 10 20 300\n", "    cidwidths[1]: 500 600\n",
             // Each slot's exception is printed, the others go on.
             "  font 2: Bad\n", "    info: error 0x80a00007 (invalid PDF)\n", "    basefont: error 0x80a00007 (invalid PDF)\n",
             // A page without "Contents" cannot be opened.
             "page 2\n  cannot be opened\n"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "in:\n" << output;
    }
}

TEST(KestrinInfoPages, TextWalkWithOperatorNamesStringsAndState) {
    fixture::TempFile file(Fixture());
    const std::string output = RunInfo(file.Path(), "--text");
    const std::string start = "Tc=0 TL=0 Ts=0 Tw=0 Tz=100 line=0,0 matrix=1,0,0,1,0,0 Tr=0\n";
    for (const std::string& line : {
             "  text:\n    BT | font= size=0 " + start,
             "    Tf | font=F1 size=12 " + start,
             "    Tj \"Hi\" | font=F1 size=12 " + start,
             "    Tj \"a\\x01b\" | font=F1 size=12 " + start,
             "    ET | font=F1 size=12 " + start + "    end | font=F1 size=12 " + start}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "in:\n" << output;
    }
    EXPECT_EQ(RunInfo(file.Path(), "").find("text:"), std::string::npos);
}

} // namespace
