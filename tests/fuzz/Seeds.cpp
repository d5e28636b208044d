// SPDX-License-Identifier: Apache-2.0
#include "Seeds.h"

#include "FilterInput.h"
#include "PdfBuilder.h"

namespace {

using fixture::PdfBuilder;

// Shared by SimpleFonts, which stores it plain, and ObjectStreams, which stores it compressed;
// both pages name F1 and F2 in their resources, so a font renamed here must be renamed there too.
// The hex string is four bytes, 00 41 00 42, shown in a simple font. The second ' and " come with
// no operands of their own, and /Foo in the BX ... EX section names a shading that neither page
// defines.
const char* kContents = "q 1 0 0 1 10 20 cm BT /F1 12 Tf 14 TL 0.5 Tc 1 Tw 90 Tz 2 Ts 0 Tr\n"
                        "1 0 0 1 72 700 Tm (Hello) Tj T* 0 -14 Td [(W) 120 (orld)] TJ 5 -5 TD\n"
                        "/F2 9 Tf <00410042> Tj (q) ' 1 2 (dq) \" ' \" ET Q BX /Foo sh EX";

// Three simple fonts that keep their values in different places. F1 has its widths inline and its
// descriptor, with an embedded font file, in object 7; F2 takes its widths from object 8 and has
// its descriptor inline; F3 is a Type3 font written straight into the page's resources. The odd
// numbers are deliberate input: a width of 40000.5 exceeds a signed 16-bit integer, -1 is
// negative, and 519.9 and -212.5 have fractions. ShiftedObjects builds on these bytes.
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

// A composite font whose "W" array mixes both forms: 1 [500 600 700] sets CIDs 1 to 3, 10 20 300
// gives one width to a whole range, 30 [1 2] sets CIDs 30 and 31, and the final -1 starts an entry
// that never continues. The text shows CIDs 1 to 4 as two-byte codes, so the last falls back to
// the "DW" of 500. The content is split: BT is in compressed stream 4 and its ET in stream 9, so
// the text object ends only if the streams are read as one.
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
    // The three leaves are pages 3, 5 and 7; 5 and 7 inherit the crop box of node 4. The update
    // gives page 5 new contents and its own resources, which replace the inherited dictionary as a
    // whole: its stream selects F1, but only F9 is defined there. Object 7 is freed while "Kids"
    // and both "Count" values stay as they were, so the tree still points at a page that is gone.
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

// A standard security handler dictionary of revision 3, where "O" and "U" must be 32 bytes long.
// Both are filler, not values computed from a password. They stand unescaped in literal strings,
// which works because neither 0x11 nor 0x22 is a parenthesis or a backslash; another filler byte
// must keep to that.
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

// Filters of every kind over the contents: each decoder alone, the
// predictors of FlateDecode and LZWDecode, "DecodeParms" as a dictionary, as
// an array with nulls and by reference, chains, an image filter that has no
// decoder, and a page whose content is damaged in every filter.
std::string Filters() {
    using namespace fixture;
    // 79 bytes, a prime number, so the text never fills whole predictor rows: in rows of 12 bytes
    // it makes six and leaves 7 bytes over. The repeated words give LZW and Flate something to
    // compress.
    const std::string text = "BT /F1 12 Tf 72 712 Td (Filters) Tj 0 -14 Td (again and again and again) Tj ET\n";
    // Filters are listed in decoding order, so the encoders nest the other way round: stream 7 is
    // run-length encoded first and deflated last. The helpers' row length must equal colours *
    // bits * columns / 8 of the parameters, such as 3 * 8 * 4 / 8 = 12 for stream 9, and the PNG
    // row type matches the predictor less 10. Stream 12 declares a TIFF predictor over text that
    // was never predicted, so its output differs from the text: with two 4-bit colours, "BT" (42
    // 54) becomes 42 96.
    PdfBuilder pdf;
    // Page 20 holds the damage. Stream 21 has a G among its hex digits. In stream 22 the group
    // uuuuu stands for 85^5 - 1, more than 32 bits hold, and a z falls inside a group. Stream 23
    // announces six literal bytes and has two; its literal is split because \x05 would otherwise
    // take the B as a further hex digit. Stream 24 is cut after 20 bytes and ends in ones.
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 6 0 R 20 0 R 16 0 R] /Count 4 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents [4 0 R 5 0 R 8 0 R 9 0 R 10 0 R] >>")
        .Stream(4, "/Filter [/ASCIIHexDecode] ", AsciiHexEncode(text))
        .Stream(5, "/Filter /ASCII85Decode /DecodeParms null", Ascii85Encode(text))
        .Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents [7 0 R 11 0 R 12 0 R 14 0 R] >>")
        .Stream(7, "/Filter [/FlateDecode /RunLengthDecode] /DecodeParms [<< /Predictor 12 /Columns 5 >> null]",
                DeflatePng(RunLengthEncode(text), 5, 2))
        .Stream(8, "/Filter /LZWDecode", LzwEncode(text))
        .Stream(9, "/Filter /LZW /DecodeParms << /EarlyChange 0 /Predictor 2 /Colors 3 /Columns 4 >>",
                LzwEncode(TiffPredict8(text, 12, 3), 0))
        .Stream(10, "/Filter /RunLengthDecode", RunLengthEncode(text))
        .Stream(11, "/Filter /FlateDecode /DecodeParms 15 0 R", Deflate(PngPredict(text, 9, 4, 3)))
        .Stream(12,
                "/Filter [/ASCII85Decode /LZWDecode /FlateDecode] /DecodeParms [null null << /Predictor 2 "
                "/BitsPerComponent 4 /Colors 2 /Columns 8 >>]",
                Ascii85Encode(LzwEncode(Deflate(text))))
        .Stream(13, "/Filter [/ASCIIHexDecode /DCTDecode]", AsciiHexEncode(text))
        .Stream(14, "/Filter /FlateDecode /DecodeParms << /Predictor 11 /Colors 2 /BitsPerComponent 16 /Columns 3 >>",
                Deflate(PngPredict(text, 12, 1, 4)))
        .Object(15, "<< /Predictor 14 /Colors 3 /Columns 3 >>")
        .Object(16, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 13 0 R >>")
        .Object(20, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents [21 0 R 22 0 R 23 0 R 24 0 R] >>")
        .Stream(21, "/Filter /ASCIIHexDecode", "42 54 2G 45 54")
        .Stream(22, "/Filter /ASCII85Decode", "9jqo^uuuuu9jz~>")
        .Stream(23, "/Filter /RunLengthDecode",
                "\x05"
                "BT")
        .Stream(24, "/Filter /LZWDecode", LzwEncode(text).substr(0, 20) + "\xFF\xFF\xFF")
        .Trailer("/Size 25 /Root 1 0 R");
    return pdf.Build();
}

// Damaged fonts: a Type0 font without "DescendantFonts" (its slots throw
// PDFInvalidPDFException) beside a font that is a reference to nothing.
std::string DamagedFonts() {
    // Object 9 is below "Size" but never written, so /Gone refers to a missing object, which PDF
    // treats as null.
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
    // Object 4 is written outside object stream 8 because a stream cannot lie inside another one.
    // The widths of F1 are a reference to object 7 in the same object stream.
    PdfBuilder pdf;
    pdf.ObjectStream(8,
                     {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources"
                          " << /Font << /F1 5 0 R /F2 6 0 R >> >> /Contents 4 0 R >>"},
                      {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66"
                          " /Widths 7 0 R /FontDescriptor << /FontName /Helvetica /Flags 32 >> >>"},
                      {6, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
                      {7, "[500 600]"}},
                     "/Extends 9 0 R");
    // The stream that "Extends" of object 8 names. No other object refers to object 10.
    pdf.ObjectStream(9, {{10, "(extended)"}});
    pdf.FlateStream(4, "", kContents);
    fixture::XrefStreamOptions options;
    options.predictor = true;
    // "Size" is one above 11, the number of the cross-reference stream itself, so both change
    // together when an object is added.
    pdf.Trailer("/Size 12 /Root 1 0 R /ID [<0123456789abcdef0123456789abcdef> <00>]").XrefStream(11, options);
    return pdf.Build();
}

// A classic original section, then an update written as a cross-reference
// stream whose objects lie in an object stream.
std::string XrefStreamUpdate() {
    // Object 3 is freed and its number used again with generation 1, so "Kids" must be rewritten
    // to say 3 1 R; the old 3 0 R would no longer match. It is written as a plain object because
    // objects in an object stream have generation 0. The new page 3 has no "MediaBox", and no node
    // above supplies one. Page 5 grows from 100 to 300 units through its copy in object stream 6.
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>")
        .Stream(4, "", "BT /F1 8 Tf (a) Tj ET")
        .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>")
        .Trailer("/Size 6 /Root 1 0 R")
        .Update()
        .ObjectStream(6, {{5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>"}, {7, "(new)"}})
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
    // A reader that follows only the classic table finds the catalog and the content stream but
    // not objects 2 and 3, the page tree and its page.
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .ObjectStream(5, {{2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                          {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Contents 4 0 R >>"}})
        .FlateStream(4, "", "BT ET")
        .Trailer("/Size 7 /Root 1 0 R")
        .HybridXrefStream(6);
    return pdf.Build();
}

// Damaged tables: bytes inserted after the header move every object and the
// table, and "startxref" follows the table, not the entries (each object is
// looked up in a scan of the file); line ends changed after writing, or a
// wrong "startxref", leave it pointing at no section (the whole table is
// rebuilt, with the object-stream entries of the cross-reference streams).
std::string ShiftedObjects() {
    std::string bytes = SimpleFonts();
    // The search runs from the end to find the last "startxref"; 10 is the length of that word and
    // its line end, so the position is that of the first digit.
    const size_t at = bytes.rfind("startxref\n") + 10;
    const size_t end = bytes.find('\n', at);
    // The 3 equals the number of line ends inserted below, and both must change together. The
    // number may gain a digit, as from 998 to 1001, without harm, since it stands after the table
    // it points to.
    bytes.replace(at, end - at, std::to_string(std::stol(bytes.substr(at, end - at)) + 3));
    return bytes.insert(9, "\n\n\n");
}

// Each line end becomes two bytes while the written offsets stay the same, so an offset with 40
// line ends before it now falls 40 bytes short. PageTree has no compressed stream, whose data this
// replacement could also alter.
std::string ChangedLineEnds() {
    std::string bytes;
    for (const char c : PageTree()) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return bytes;
}

// Offset 7 lies within the header line, where no section can begin. Only the last "startxref",
// that of the update, is changed; objects 5 and 7 of the update can then be found only by way of
// object stream 6.
std::string DamagedXrefStreamUpdate() {
    std::string bytes = XrefStreamUpdate();
    const size_t at = bytes.rfind("startxref\n") + 10;
    return bytes.replace(at, bytes.find('\n', at) - at, "7");
}

// Fonts whose values are references: the page's "Font" dictionary, every
// value of a simple font and of a Type0 font's descendant, descriptor and
// "CIDSystemInfo", elements of "Widths", "W" and "FontBBox", a chain of
// references, a cycle, a reference to nothing, a direct descendant.
std::string FontReferences() {
    // Objects 11 (32) and 12 (34) serve many values at once: character range, flags, widths, box
    // corners and supplement, so changing one changes all of these. The range 32 to 34 needs three
    // widths, and object 13 has three, the last a reference to nothing. Resolved, the "W" array
    // reads 1 [500 32 null] 32 40 34, which gives CIDs 32 to 40 the width 34. "Subtype" takes two
    // steps, 9 to 22 to /Type1. Objects 20 and 21 refer to each other, and "Ordering" leads into
    // that cycle as well as /Loop.
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font 5 0 R >>"
                   " /Contents 4 0 R >>")
        .Stream(4, "", "BT /F1 12 Tf (Hi) Tj /C0 10 Tf <0001> Tj ET")
        .Object(5, "<< /F1 6 0 R /C0 7 0 R /D0 8 0 R /Gone 99 0 R /Loop 20 0 R >>")
        .Object(6, "<< /Type /Font /Subtype 9 0 R /BaseFont 10 0 R /FirstChar 11 0 R /LastChar 12 0 R"
                   " /Widths 13 0 R /Encoding 14 0 R /FontDescriptor 15 0 R >>")
        .Object(7, "<< /Type /Font /Subtype /Type0 /BaseFont /G /Encoding /Identity-H /DescendantFonts 16 0 R >>")
        .Object(8, "<< /Type /Font /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType0 /W [1 [2 3]]"
                   " /FontDescriptor << /FontName /D /FontBBox [0 0 1 1] >> >>] >>")
        .Object(9, "22 0 R")
        .Object(22, "/Type1")
        .Object(10, "/Helvetica")
        .Object(11, "32")
        .Object(12, "34")
        .Object(13, "[278 11 0 R 99 0 R]")
        .Object(14, "<< /Type /Encoding /Differences [32 /space] >>")
        .Object(15, "<< /FontName 10 0 R /Flags 11 0 R /FontBBox [0 11 0 R 1000 12 0 R] /Ascent 12 0 R >>")
        .Object(16, "[17 0 R]")
        .Object(17, "<< /Subtype /CIDFontType2 /BaseFont 10 0 R /CIDSystemInfo 18 0 R /DW 12 0 R"
                    " /W [1 19 0 R 11 0 R 40 12 0 R] /FontDescriptor 15 0 R >>")
        .Object(18, "<< /Registry (Adobe) /Ordering 21 0 R /Supplement 11 0 R >>")
        .Object(19, "[500 11 0 R 99 0 R]")
        .Object(20, "21 0 R")
        .Object(21, "20 0 R")
        .Trailer("/Size 23 /Root 1 0 R");
    return pdf.Build();
}

// References in every position of the page tree and the page, attributes
// inherited three levels down, "Pages" nodes without kids first and last,
// a blank page, a cycle, objects numbered far above the file's length, and
// a root "Count" that is wrong.
std::string Inherited() {
    // The tree has three pages, in the order 6, 8, 7000, against a "Count" of 9. A null value
    // counts as absent, so the null "Resources" of node 4 lets the fonts of the root through. Page
    // 6 has a "MediaBox" that is the cycle 40 to 41 to 40; page 8 is the blank one and its
    // "CropBox" refers to nothing, while node 3 above has a good one. Page 7000 shows stream 25
    // twice, once through object 24. "Size" is 8000000 in a file of a few kilobytes, so memory
    // must not be reserved by that number.
    PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids 20 0 R /Count 9 /MediaBox 21 0 R /Resources 22 0 R >>")
        .Object(20, "[30 0 R 3 0 R 31 0 R]")
        .Object(21, "[0 0 612 23 0 R]")
        .Object(22, "<< /Font << /F1 5 0 R >> >>")
        .Object(23, "792")
        .Object(30, "<< /Type /Pages /Kids [] /Count 0 >>")
        .Object(31, "<< /Type /Pages >>")
        .Object(3, "<< /Type /Pages /Kids [4 0 R 7000 0 R] /CropBox [10 10 600 780] >>")
        .Object(4, "<< /Type /Pages /Kids [6 0 R 8 0 R] /Resources null >>")
        .Object(6, "<< /Type /Page /Contents 24 0 R /MediaBox 40 0 R >>")
        .Object(8, "<< /Type /Page /Contents null /CropBox 99 0 R >>")
        .Object(7000, "<< /Type /Page /Contents [24 0 R 25 0 R] >>")
        .Object(24, "25 0 R")
        .FlateStream(25, "", "BT /F1 12 Tf (Inherited) Tj ET")
        .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
        .Object(40, "41 0 R")
        .Object(41, "40 0 R")
        .Trailer("/Size 8000000 /Root 1 0 R");
    return pdf.Build();
}

} // namespace

// Each name becomes a file name in kestrin-seeds, so names must differ or a later seed overwrites
// an earlier one.
std::vector<Seed> SeedFiles() {
    return {{"simple-fonts.pdf", SimpleFonts()},
            {"type0-font.pdf", Type0Font()},
            {"page-tree.pdf", PageTree()},
            {"encrypted.pdf", Encrypted()},
            {"filters.pdf", Filters()},
            {"damaged-fonts.pdf", DamagedFonts()},
            {"object-streams.pdf", ObjectStreams()},
            {"xref-stream-update.pdf", XrefStreamUpdate()},
            {"hybrid.pdf", Hybrid()},
            {"shifted-objects.pdf", ShiftedObjects()},
            {"changed-line-ends.pdf", ChangedLineEnds()},
            {"damaged-xref-stream-update.pdf", DamagedXrefStreamUpdate()},
            {"font-references.pdf", FontReferences()},
            {"inherited.pdf", Inherited()}};
}

// Steps are listed in decoding order and the data is encoded in reverse: for hex, rl, flate the
// text is deflated, then run-length encoded, then written as hex.
std::vector<Seed> FilterSeeds() {
    using namespace fixture;
    const std::string text = "BT /F1 12 Tf 72 712 Td (Filters) Tj 0 -14 Td (again and again and again) Tj ET\n";
    // The first byte is the step code. These steps have no predictor, so their colours and columns
    // do not matter. The 0x80 of lzw sets EarlyChange to 1, while lzw0 leaves it 0 and needs data
    // from LzwEncode with 0 as its last argument.
    const FilterInputStep hex{1, 0, 0, 0}, a85{2, 0, 0, 0}, rl{3, 0, 0, 0}, lzw{4, 0x80, 0, 0}, lzw0{4, 0, 0, 0},
        flate{8, 0, 0, 0};
    // The target turns the second byte, 10, into predictor 10 + 2 = 12. Rows are 5 bytes, as
    // passed to DeflatePng. The row type there may be 4 or 2, because each PNG row names its own
    // type.
    const FilterInputStep flatePng{8, 2 | 2 << 2, 0x30, 4};      // PNG, 8 bits, 1 colour, 5 columns
    // A row is 3 colours * 4 columns = 12 bytes, the length given to TiffPredict8.
    const FilterInputStep lzwTiff{4, 0x80 | 1, 0x32, 3};         // TIFF, 8 bits, 3 colours, 4 columns
    // Rows are 2 * 2 * 3 = 12 bytes. The seed deflates the text without predicting it, so decoding
    // gives running sums and not the text.
    const FilterInputStep flateTiff16{8, 1, 0x41, 2};            // TIFF, 16 bits, 2 colours, 3 columns
    // Predictor 15; a pixel is 4 * 2 bits, one byte, and a row is 10 bytes, as passed to
    // PngPredict.
    const FilterInputStep flatePngSmall{8, 2 | 5 << 2, 0x13, 9}; // PNG, 2 bits, 4 colours, 10 columns
    // The additions to the text reach special cases. Of the eight zero bytes after the 79 of the
    // text, one completes a group of four, the next four form a group of zeros, which ASCII85 can
    // write as a single z, and three are left as a partial group. The 200 x exceed the 128 bytes
    // that one run can hold, so they need at least two.
    return {
        {"hex.bin", FilterInput({hex}, AsciiHexEncode(text))},
        {"a85.bin", FilterInput({a85}, Ascii85Encode(text + std::string(8, '\0')))},
        {"rl.bin", FilterInput({rl}, RunLengthEncode(text + std::string(200, 'x')))},
        {"lzw.bin", FilterInput({lzw}, LzwEncode(text + text + text))},
        {"lzw-early0.bin", FilterInput({lzw0}, LzwEncode(text + text, 0))},
        {"flate-png.bin", FilterInput({flatePng}, DeflatePng(text, 5, 4))},
        {"lzw-tiff.bin", FilterInput({lzwTiff}, LzwEncode(TiffPredict8(text, 12, 3)))},
        {"flate-tiff16.bin", FilterInput({flateTiff16}, Deflate(text))},
        {"flate-png2.bin", FilterInput({flatePngSmall}, Deflate(PngPredict(text, 10, 3)))},
        {"chain.bin", FilterInput({a85, lzw, flatePng}, Ascii85Encode(LzwEncode(DeflatePng(text, 5, 2))))},
        {"chain-hex-rl.bin", FilterInput({hex, rl, flate}, AsciiHexEncode(RunLengthEncode(Deflate(text))))},
    };
}
