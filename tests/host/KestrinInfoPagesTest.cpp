// SPDX-License-Identifier: Apache-2.0
// kestrin-info's pages: the JSON fields (the format tools/ci reads) and the
// text report, over a fixture with a simple font, a Type0 font, a damaged
// font and a page that cannot be opened.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KestrinInfoRun.h"
#include "PdfBuilder.h"

using nlohmann::json;
using testing_support::RunKestrinInfo;

namespace {

std::string Fixture() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792.5] /Contents 4 0 R "
                   "/Resources << /Font << /F1 5 0 R /T0 6 0 R /Bad 9 0 R >> >> >>")
        .Stream(4, "", "BT /F1 12 Tf 0.1 Tc (Hi) Tj (a\\001b\\351) Tj [(T) -50 <4a>] TJ [5] TJ ET")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /A#01B\\#E9 /FirstChar 32 /LastChar 33 "
                   "/Widths [250 333.7] /FontDescriptor 11 0 R >>")
        .Object(6,
                "<< /Type /Font /Subtype /Type0 /BaseFont /Gothic-H /Encoding /Identity-H /DescendantFonts [7 0 R] >>")
        .Object(7, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Gothic /DW 900 "
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> "
                   "/W [1 [500 600] 10 20 300 -1] >>")
        .Object(9, "<< /Type /Font /Subtype /Type0 /BaseFont /NoDescendants >>")
        .Object(10, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 7 >>") // not a stream
        .Object(11, "<< /FontName /A /FontBBox [-1.5 -2 3 4] /Ascent 718 /Flags 32 >>")
        .Trailer("/Size 12 /Root 1 0 R");
    return pdf.Build();
}

TEST(KestrinInfoPages, JsonHasEveryFontFieldAndSlotErrors) {
    fixture::TempFile file(Fixture());
    const auto run = RunKestrinInfo({"--json", file.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = run.Json();
    EXPECT_EQ(report["file"], file.Path());
    EXPECT_EQ(report["result"], (json{{"code", 0}, {"hex", "0x00000000"}, {"name", "ok"}}));
    EXPECT_EQ(report["pageCount"], 2);
    EXPECT_EQ(report["encryption"], (json{{"encrypted", false}}));
    ASSERT_EQ(report["pages"].size(), 2u);

    const json& page = report["pages"][0];
    EXPECT_EQ(page["mediaBox"], (json{0, 0, 612, 792.5}));
    EXPECT_TRUE(page["cropBox"].is_null());
    EXPECT_EQ(page["fontCount"], 3);
    EXPECT_FALSE(page.contains("text"));

    // Names keep every byte as one Latin-1 character: 0x01, "\" and 0xE9.
    const json& simple = page["fonts"][0];
    EXPECT_EQ(simple["resourceName"], "F1");
    EXPECT_EQ(simple["baseFont"], "A\x01"
                                  "B\\\u00e9");
    EXPECT_EQ(simple["charRange"], (json{32, 33}));
    EXPECT_EQ(simple["widths"], (json{250, 333}));
    EXPECT_EQ(simple["fontBBox"], (json{-1.5, -2, 3, 4}));
    EXPECT_EQ(simple["info"], (json{{"answer", 1},
                                    {"fontType", 1},
                                    {"fontTypeName", "Type1"},
                                    {"baseFont", "A\x01"
                                                 "B\\\u00e9"},
                                    {"encoding", "WinAnsiEncoding"},
                                    {"descriptor",
                                     {{"fontName", "A"},
                                      {"fontBBox", {-1.5, -2, 3, 4}},
                                      {"flags", 32},
                                      {"stemV", 0},
                                      {"ascent", 718},
                                      {"descent", 0},
                                      {"xHeight", 0},
                                      {"capHeight", 0},
                                      {"italicAngle", 0}}}}));
    // Every font has every slot's field: "W" only a Type0 font has.
    EXPECT_TRUE(simple["cidWidths"].is_null());
    EXPECT_FALSE(simple.contains("errors"));

    // The Type0 font: its descendant's fields, and "W" rebuilt from the
    // skeleton and its lists (the trailing -1 is a number, not a list).
    const json& type0 = page["fonts"][1];
    EXPECT_TRUE(type0["charRange"].is_null());
    EXPECT_TRUE(type0["widths"].is_null());
    EXPECT_TRUE(type0["fontBBox"].is_null());
    EXPECT_EQ(type0["info"]["fontTypeName"], "Type0");
    EXPECT_EQ(type0["info"]["encoding"], "Identity-H");
    EXPECT_EQ(type0["info"]["cid"], (json{{"cidFontType", 194},
                                          {"cidBaseFont", "Gothic"},
                                          {"defaultWidth", 900},
                                          {"registry", "Adobe"},
                                          {"ordering", "Japan1"},
                                          {"supplement", 6}}));
    EXPECT_EQ(type0["cidWidths"], json::parse("[1, [500, 600], 10, 20, 300, -1]"));

    // Every slot of the damaged font throws; each error is kept by its field.
    const json& bad = page["fonts"][2];
    EXPECT_EQ(bad["resourceName"], "Bad");
    for (const char* key : {"baseFont", "charRange", "fontBBox", "info"}) {
        EXPECT_TRUE(bad[key].is_null()) << key;
        EXPECT_EQ(bad["errors"][key]["hex"], "0x80a00007") << key;
        EXPECT_EQ(bad["errors"][key]["name"], "invalid PDF") << key;
    }

    // A page without "Contents" cannot be opened: the chosen sections' fields
    // are null, as the page gives none of their values.
    EXPECT_EQ(report["pages"][1], (json{{"page", 2},
                                        {"opened", false},
                                        {"mediaBox", nullptr},
                                        {"cropBox", nullptr},
                                        {"fontCount", nullptr},
                                        {"fonts", nullptr}}));
    // A text of the library's that is empty is null, as GetBaseFont's is
    // when it answers 0: the descendant of T0 has no descriptor.
    EXPECT_TRUE(type0["info"]["descriptor"]["fontName"].is_null());
}

TEST(KestrinInfoPages, JsonTextWalkGivesStringsAsHexAndLatin1WithTheState) {
    fixture::TempFile file(Fixture());
    const json report = RunKestrinInfo({"--json", "--text", file.Path()}).Json();
    EXPECT_EQ(report["pages"][1], (json{{"page", 2}, {"opened", false}, {"text", nullptr}}));
    // The walk is written an operator at a time, indented or not.
    EXPECT_EQ(json::parse(RunKestrinInfo({"--json", "--pretty", "--text", file.Path()}).out), report);
    const json page = report["pages"][0];
    EXPECT_FALSE(page.contains("fonts")) << "--text alone chooses only the text";
    EXPECT_FALSE(page.contains("mediaBox"));
    const json& walk = page["text"];
    ASSERT_EQ(walk.size(), 8u) << walk.dump();
    const char* const operators[] = {"BT", "Tf", "Tc", "Tj", "Tj", "TJ", "TJ", "ET"};
    for (size_t i = 0; i < walk.size(); ++i) EXPECT_EQ(walk[i]["operator"], operators[i]);
    EXPECT_EQ(walk[3]["code"], 13);
    EXPECT_EQ(walk[3]["hex"], "4869");
    EXPECT_EQ(walk[3]["latin1"], "Hi");
    EXPECT_EQ(walk[4]["hex"], "610162e9");
    EXPECT_EQ(walk[4]["latin1"], "a\x01"
                                 "b\u00e9");
    // TJ's strings joined; a TJ that shows nothing has both empty.
    EXPECT_EQ(walk[5]["code"], 8);
    EXPECT_EQ(walk[5]["hex"], "544a");
    EXPECT_EQ(walk[5]["latin1"], "TJ");
    EXPECT_EQ(walk[6]["hex"], "");
    EXPECT_EQ(walk[6]["latin1"], "");
    EXPECT_FALSE(walk[1].contains("hex"));
    EXPECT_FALSE(walk[7].contains("hex"));
    // Floats as the shortest decimal of the 32-bit value: 0.1, not 0.100000001.
    EXPECT_EQ(walk[4]["state"], (json{{"fontName", "F1"},
                                      {"fontSize", 12},
                                      {"charSpacing", 0.1},
                                      {"leading", 0},
                                      {"rise", 0},
                                      {"wordSpacing", 0},
                                      {"horizontalScaling", 100},
                                      {"lineX", 0},
                                      {"lineY", 0},
                                      {"matrix", {1, 0, 0, 1, 0, 0}},
                                      {"renderMode", 0}}));
    EXPECT_TRUE(walk[0]["state"]["fontName"].is_null()) << "no font before Tf";
    EXPECT_NE(RunKestrinInfo({"--json", "--text", file.Path()}).out.find("\"charSpacing\":0.1,"), std::string::npos);
}

TEST(KestrinInfoPages, TextReportIsAlignedWithAFontTable) {
    fixture::TempFile file(Fixture());
    const auto run = RunKestrinInfo({file.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected =
        "Result:               0x00000000 (ok)\n"
        "Pages:                2\n"
        "Encrypted:            no\n"
        "\n"
        "Page 1\n"
        "  MediaBox:  0 0 612 792.5\n"
        "  CropBox:   none\n"
        "  name    type              base font                 encoding            descriptor  chars\n"
        "  ------  ----------------  ------------------------  ------------------  ----------  "
        "----------------\n"
        "  F1      Type1             A\\x01B\\x5c\\xe9            WinAnsiEncoding     yes         32-33\n"
        "  T0      Type0             Gothic-H                  Identity-H          no          -\n"
        "  Bad     error 0x80a00007  error 0x80a00007          -                   -           "
        "error 0x80a00007\n"
        "\n"
        "Page 2: cannot be opened\n";
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
}

TEST(KestrinInfoPages, SectionsChooseWhatTheTextReportShows) {
    fixture::TempFile file(Fixture());
    const std::string boxes = RunKestrinInfo({"--boxes", file.Path()}).out;
    EXPECT_NE(boxes.find("MediaBox:"), std::string::npos);
    EXPECT_EQ(boxes.find("base font"), std::string::npos);
    const std::string fonts = RunKestrinInfo({"--fonts", file.Path()}).out;
    EXPECT_EQ(fonts.find("MediaBox:"), std::string::npos);
    EXPECT_NE(fonts.find("base font"), std::string::npos);
    const std::string text = RunKestrinInfo({"--text", "--boxes", file.Path()}).out;
    EXPECT_NE(text.find("MediaBox:"), std::string::npos);
    EXPECT_EQ(text.find("base font"), std::string::npos);
    const std::string state = "Tc=0.1 TL=0 Ts=0 Tw=0 Tz=100 line=0,0 matrix=1,0,0,1,0,0 Tr=0\n";
    EXPECT_NE(text.find("  Text:\n    BT | font=- size=0 Tc=0 TL=0"), std::string::npos) << text;
    EXPECT_NE(text.find("    Tj \"a\\x01b\\xe9\" | font=F1 size=12 " + state + "    TJ \"TJ\" | font=F1 size=12 " +
                        state + "    TJ \"\" | font=F1 size=12 " + state + "    ET | "),
              std::string::npos)
        << text;
}

// A page whose font has a base font with a space and no encoding the
// library can name (an "Encoding" that is a number).
std::string OddFont() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R "
                   "/Resources << /Font << /F1 5 0 R >> >> >>")
        .Stream(4, "", "BT /F1 9 Tf (a\tb) Tj 1 2 3 d0 ET")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Two#20Words /Encoding 5 >>")
        .Trailer("/Size 6 /Root 1 0 R");
    return pdf.Build();
}

std::vector<std::vector<std::string>> Rows(const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

// Empty cells print "-" and a space inside a cell is escaped, so that awk's
// columns hold in the table; --tsv puts the file and the page on every row,
// and each kind of row has its number of cells.
TEST(KestrinInfoPages, TablesKeepTheirColumnsAndTsvPlacesEveryRow) {
    fixture::TempFile file(OddFont());
    const std::string table = RunKestrinInfo({"--fonts", file.Path()}).out;
    EXPECT_NE(table.find("\n  F1      Type1         Two\\x20Words              -                   no          -\n"),
              std::string::npos)
        << table;

    const auto run = RunKestrinInfo({"--tsv", "--boxes", "--fonts", "--text", file.Path(), file.Path() + ".missing"});
    EXPECT_EQ(run.status, 1);
    const std::map<std::string, size_t> cells = {{"result", 6}, {"pages", 4}, {"encryption", 14}, {"page", 4},
                                                 {"box", 8},    {"font", 10}, {"text", 21}};
    std::vector<std::vector<std::string>> rows = Rows(run.out);
    std::map<std::string, int> kinds;
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 3u);
        EXPECT_TRUE(row[0] == file.Path() || row[0] == file.Path() + ".missing") << row[0];
        const bool fileRow = row[2] == "result" || row[2] == "pages" || row[2] == "encryption";
        EXPECT_EQ(row[1], fileRow ? "-" : "1") << row[2];
        ASSERT_TRUE(cells.count(row[2])) << row[2];
        EXPECT_EQ(row.size(), cells.at(row[2])) << row[2];
        ++kinds[row[2]];
    }
    EXPECT_EQ(kinds["result"], 2);
    EXPECT_EQ(kinds["box"], 2);
    auto find = [&](const std::string& kind, size_t skip = 0) {
        for (const auto& row : rows)
            if (row[2] == kind && skip-- == 0) return row;
        return std::vector<std::string>();
    };
    EXPECT_EQ(find("font"), (std::vector<std::string>{file.Path(), "1", "font", "F1", "Type1", "Two\\x20Words", "-",
                                                      "no", "-", "-"}));
    EXPECT_EQ(find("box"), (std::vector<std::string>{file.Path(), "1", "box", "media", "0", "0", "10", "10"}));
    EXPECT_EQ(find("box", 1)[4], "-") << "no CropBox";
    // The shown string keeps its tab escaped; "d0" is an operator the
    // library does not follow: a "none" row.
    EXPECT_EQ(find("text", 2)[3], "Tj");
    EXPECT_EQ(find("text", 2)[4], "a\\x09b");
    EXPECT_EQ(find("text", 3)[3], "none");
    EXPECT_EQ(find("result", 1)[5], "No\\x20such\\x20file\\x20or\\x20directory");
}

} // namespace
