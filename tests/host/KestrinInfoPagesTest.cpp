// kestrin-info's pages: the JSON fields (the format tools/ci reads) and the
// text report, over a fixture with a simple font, a Type0 font, a damaged
// font and a page that cannot be opened.
#include <gtest/gtest.h>

#include <string>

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
        .Stream(4, "", "BT /F1 12 Tf 0.1 Tc (Hi) Tj (a\\001b\\351) Tj ET")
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
    EXPECT_EQ(simple["baseFont"], "A\x01" "B\\\u00e9");
    EXPECT_EQ(simple["charRange"], (json{32, 33}));
    EXPECT_EQ(simple["widths"], (json{250, 333}));
    EXPECT_EQ(simple["fontBBox"], (json{-1.5, -2, 3, 4}));
    EXPECT_EQ(simple["info"], (json{{"answer", 1},
                                    {"fontType", 1},
                                    {"fontTypeName", "Type1"},
                                    {"baseFont", "A\x01" "B\\\u00e9"},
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
    EXPECT_FALSE(simple.contains("cidWidths"));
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

    // A page without "Contents" cannot be opened.
    EXPECT_EQ(report["pages"][1], (json{{"page", 2}, {"opened", false}}));
}

TEST(KestrinInfoPages, JsonTextWalkGivesStringsAsHexAndLatin1WithTheState) {
    fixture::TempFile file(Fixture());
    const json report = RunKestrinInfo({"--json", "--text", file.Path()}).Json();
    EXPECT_EQ(report["pages"][1], (json{{"page", 2}, {"opened", false}}));
    // The walk is written an operator at a time; as JSON Lines too.
    const std::string lines = RunKestrinInfo({"--json", "--text", file.Path(), file.Path()}).out;
    const size_t end = lines.find('\n');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(json::parse(lines.substr(0, end)), report);
    EXPECT_EQ(lines.substr(end + 1), lines.substr(0, end + 1));
    const json page = report["pages"][0];
    EXPECT_FALSE(page.contains("fonts")) << "--text alone chooses only the text";
    EXPECT_FALSE(page.contains("mediaBox"));
    const json& walk = page["text"];
    ASSERT_EQ(walk.size(), 6u) << walk.dump();
    const char* const operators[] = {"BT", "Tf", "Tc", "Tj", "Tj", "ET"};
    for (size_t i = 0; i < walk.size(); ++i) EXPECT_EQ(walk[i]["operator"], operators[i]);
    EXPECT_EQ(walk[3]["code"], 13);
    EXPECT_EQ(walk[3]["hex"], "4869");
    EXPECT_EQ(walk[3]["latin1"], "Hi");
    EXPECT_EQ(walk[4]["hex"], "610162e9");
    EXPECT_EQ(walk[4]["latin1"], "a\x01" "b\u00e9");
    EXPECT_FALSE(walk[1].contains("hex"));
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
    EXPECT_NE(RunKestrinInfo({"--json", "--text", file.Path()}).out.find("\"charSpacing\": 0.1,"), std::string::npos);
}

TEST(KestrinInfoPages, TextReportIsAlignedWithAFontTable) {
    fixture::TempFile file(Fixture());
    const auto run = RunKestrinInfo({file.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string expected = "Result:               0x00000000 (ok)\n"
                                 "Pages:                2\n"
                                 "Encrypted:            no\n"
                                 "\n"
                                 "Page 1\n"
                                 "  MediaBox:  0 0 612 792.5\n"
                                 "  CropBox:   none\n"
                                 "  name  type              base font         encoding         descriptor  chars\n"
                                 "  ----  ----------------  ----------------  ---------------  ----------  ----------------\n"
                                 "  F1    Type1             A\\x01B\\x5c\\xe9    WinAnsiEncoding  yes         32-33\n"
                                 "  T0    Type0             Gothic-H          Identity-H       no          -\n"
                                 "  Bad   error 0x80a00007  error 0x80a00007  -                -           error 0x80a00007\n"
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
    EXPECT_NE(text.find("  Text:\n    BT | font= size=0 Tc=0 TL=0"), std::string::npos) << text;
    EXPECT_NE(text.find("    Tj \"a\\x01b\\xe9\" | font=F1 size=12 " + state + "    ET | "), std::string::npos) << text;
}

} // namespace
