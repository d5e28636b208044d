#include "Seeds.h"

#include "PdfBuilder.h"

namespace {

using fixture::PdfBuilder;

const char* kContents = "q 1 0 0 1 10 20 cm BT /F1 12 Tf 14 TL 0.5 Tc 1 Tw 90 Tz 2 Ts 0 Tr\n"
                        "1 0 0 1 72 700 Tm (Hello) Tj T* 0 -14 Td [(W) 120 (orld)] TJ 5 -5 TD\n"
                        "/F2 9 Tf <00410042> Tj ' \" ET Q BX /Foo sh EX";

std::string SimpleFonts() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [10 10 600 780]"
                   " /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 << /Type /Font /Subtype /Type3"
                   " /FirstChar 65 /LastChar 66 /Widths [500 600] /Encoding << /Differences [65 /a /b] >> >> >> >>"
                   " /Contents 4 0 R >>")
        .Stream(4, "", kContents)
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 36"
                   " /Widths [278 278 355 556 40000.5] /Encoding /MacRomanEncoding /FontDescriptor 7 0 R >>")
        .Object(6, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold /FirstChar 0 /LastChar 1"
                   " /Widths 8 0 R /FontDescriptor << /FontName /Arial,Bold /Flags 32"
                   " /FontBBox [-665 -325 2000 1006] /ItalicAngle -12.5 /Ascent 905 /Descent -212.5"
                   " /CapHeight 716 /XHeight 519.9 /StemV 80 >> >>")
        .Object(7, "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [-166 -225 1000 931]"
                   " /ItalicAngle 0 /Ascent 718 /Descent -207 /CapHeight 718 /StemV 88 /FontFile 9 0 R >>")
        .Object(8, "[750 -1]")
        .Stream(9, "/Length1 4", "\x80\x01\x02\x03")
        .Trailer("/Size 10 /Root 1 0 R");
    return pdf.Build();
}

std::string Type0Font() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 595 842] >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /C0 5 0 R >> >> /Contents [4 0 R 9 0 R] >>")
        .FlateStream(4, "", "BT /C0 10 Tf 1 0 0 1 50 50 Tm <0001000200030004> Tj")
        .Object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /MSGothic /Encoding /Identity-H"
                   " /DescendantFonts [6 0 R] /ToUnicode 10 0 R >>")
        .Object(6, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MSGothic /DW 500"
                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>"
                   " /W [1 [500 600 700] 10 20 300 30 [1 2] -1] /FontDescriptor 7 0 R /CIDToGIDMap /Identity >>")
        .Object(7, "<< /Type /FontDescriptor /FontName /MSGothic /Flags 4 /FontBBox [0 -141 1000 859]"
                   " /ItalicAngle 0 /Ascent 859 /Descent -141 /CapHeight 769 /StemV 78 >>")
        .Stream(9, "", "ET")
        .Stream(10, "", "/CIDInit /ProcSet findresource begin endcmap")
        .Trailer("/Size 11 /Root 1 0 R");
    return pdf.Build();
}

// Nested "Pages" nodes, inherited resources and boxes, an incremental
// update that replaces a page and frees an object.
std::string PageTree() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 /MediaBox [0 0 200 200]"
                   " /Resources << /Font << /F1 << /Subtype /Type1 /BaseFont /Courier >> >> >> >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>")
        .Object(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 7 0 R] /Count 2 /CropBox [1 2 3 4] >>")
        .Object(5, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 100.5 100.25] >>")
        .Stream(6, "", "BT /F1 8 Tf (a) Tj ET")
        .Object(7, "<< /Type /Page /Parent 4 0 R /Rotate 90 >>")
        .Trailer("/Size 8 /Root 1 0 R /Info << /Producer (seed) >>")
        .Update()
        .Object(5, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 300 400] /Contents 6 0 R"
                   " /Resources << /Font << /F9 << /Subtype /Type1 /BaseFont /Times-Roman >> >> >> >>")
        .Free(7, 1)
        .Trailer("/Size 8 /Root 1 0 R");
    return pdf.Build();
}

std::string Encrypted() {
    const std::string o(32, '\x11');
    const std::string u(32, '\x22');
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
        .Object(4, "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -3904 /O (" + o + ") /U (" + u + ") >>")
        .Trailer("/Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> <00>]");
    return pdf.Build();
}

// Filters of every kind over the contents; the host decoder set inflates
// only FlateDecode, the rest are refused or passed through.
std::string Filters() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents [4 0 R 5 0 R] >>")
        .Stream(4, "/Filter [/ASCIIHexDecode] ", "42 54 20 45 54>")
        .Stream(5, "/Filter /ASCII85Decode /DecodeParms null", "6<#'\\7PQ#@~>")
        .Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 7 0 R >>")
        .Stream(7, "/Filter [/FlateDecode /RunLengthDecode] /DecodeParms [<< /Predictor 12 >> null]",
                fixture::Deflate("BT ET"))
        .Trailer("/Size 8 /Root 1 0 R");
    return pdf.Build();
}

// Damaged fonts: a Type0 font without "DescendantFonts" (its slots throw
// PDFInvalidPDFException) beside a font that is a reference to nothing.
std::string DamagedFonts() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R"
                   " /Resources << /Font << /T0 5 0 R /Gone 9 0 R >> >> >>")
        .Stream(4, "", "BT /T0 9 Tf (x) Tj ET")
        .Object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /Broken /Encoding /Identity-H >>")
        .Trailer("/Size 10 /Root 1 0 R");
    return pdf.Build();
}

// Catalog, page tree, page and fonts in an object stream, found through a
// cross-reference stream with the PNG predictor.
std::string ObjectStreams() {
    PdfBuilder pdf;
    pdf.ObjectStream(8, {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                         {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                         {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources"
                             " << /Font << /F1 5 0 R /F2 6 0 R >> >> /Contents 4 0 R >>"},
                         {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66"
                             " /Widths 7 0 R /FontDescriptor << /FontName /Helvetica /Flags 32 >> >>"},
                         {6, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
                         {7, "[500 600]"}},
                     "/Extends 9 0 R");
    pdf.ObjectStream(9, {{10, "(extended)"}});
    pdf.FlateStream(4, "", kContents);
    fixture::XrefStreamOptions options;
    options.predictor = true;
    pdf.Trailer("/Size 12 /Root 1 0 R /ID [<0123456789abcdef0123456789abcdef> <00>]").XrefStream(11, options);
    return pdf.Build();
}

// A classic original section, then an update written as a cross-reference
// stream whose objects lie in an object stream.
std::string XrefStreamUpdate() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>")
        .Stream(4, "", "BT /F1 8 Tf (a) Tj ET")
        .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>")
        .Trailer("/Size 6 /Root 1 0 R")
        .Update()
        .ObjectStream(6, {{5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>"},
                          {7, "(new)"}})
        .Free(3, 1)
        .Object(3, "<< /Type /Page /Parent 2 0 R /CropBox [1 1 9 9] >>", 1)
        .Object(2, "<< /Type /Pages /Kids [3 1 R 5 0 R] /Count 2 >>")
        .Trailer("/Size 9 /Root 1 0 R")
        .XrefStream(8);
    return pdf.Build();
}

// A hybrid file: a classic table for older readers, and "XRefStm" with the
// objects kept in an object stream.
std::string Hybrid() {
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .ObjectStream(5, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                          {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>"}})
        .FlateStream(4, "", "BT ET")
        .Trailer("/Size 7 /Root 1 0 R")
        .HybridXrefStream(6);
    return pdf.Build();
}

} // namespace

std::vector<Seed> SeedFiles() {
    return {{"simple-fonts.pdf", SimpleFonts()}, {"type0-font.pdf", Type0Font()},
            {"page-tree.pdf", PageTree()},       {"encrypted.pdf", Encrypted()},
            {"filters.pdf", Filters()},          {"damaged-fonts.pdf", DamagedFonts()},
            {"object-streams.pdf", ObjectStreams()}, {"xref-stream-update.pdf", XrefStreamUpdate()},
            {"hybrid.pdf", Hybrid()}};
}
