// SPDX-License-Identifier: Apache-2.0
// The fixture writer: tests describe a small PDF object by object and get the
// file bytes with a correct cross-reference table, trailer and startxref.
//
//   fixture::PdfBuilder pdf;
//   pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
//      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
//      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
//      .Stream(4, "", "BT /F1 12 Tf (Hi) Tj ET")
//      .Trailer("/Size 5 /Root 1 0 R");
//   fixture::TempFile file(pdf.Build());     // file.Path() names it
//
// A file is one original section and, after each Update(), one incremental
// update section. A section is its objects and raw bytes in call order, then
//
//   xref
//   0 5
//   0000000000 65535 f
//   0000000009 00000 n
//   ...
//   trailer
//   << /Size 5 /Root 1 0 R >>
//   startxref
//   275
//   %%EOF
//
// The block starting at "xref" ends each section, whatever the order of the
// calls (without Trailer() its dictionary is "<< >>"); AfterEof() adds bytes
// after the section's "%%EOF" line.
//
// Objects are always written "N G obj\n" + body + "\nendobj\n"; LineEnd()
// changes only the lines of the cross-reference block.
//
// Nothing here throws except Deflate and TempFile (std::runtime_error), and
// nothing here knows the library.
#ifndef KESTRIN_TESTS_SUPPORT_PDFBUILDER_H
#define KESTRIN_TESTS_SUPPORT_PDFBUILDER_H

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// How PdfBuilder writes a cross-reference stream (see XrefStream below).
struct XrefStreamOptions {
    int typeWidth = 1; // bytes of each field ("W"); 0 leaves the field out
    int offsetWidth = 4;
    int generationWidth = 2;
    bool deflate = true;    // /Filter /FlateDecode
    bool predictor = false; // PNG "Up" rows: /DecodeParms << /Columns w /Predictor 12 >>
};

class PdfBuilder {
public:
    PdfBuilder();                                // header "%PDF-1.4\n"
    PdfBuilder& Header(const std::string& text); // replaces the header bytes (may be "")
    // The line end of the cross-reference block: "\n" (default), "\r\n" or
    // "\r". Entries end in " \n", "\r\n" or " \r" so they stay 20 bytes; any
    // other string is used as given (and the entries are then not 20 bytes).
    PdfBuilder& LineEnd(const std::string& eol);

    // "N G obj\n" + body + "\nendobj\n"; the object gets an "n" entry in the
    // current section (a later entry for the same number replaces it).
    PdfBuilder& Object(unsigned number, const std::string& body, unsigned generation = 0);
    // A stream object: "<< " + dict + " /Length L >>\nstream\n" + data +
    // "\nendstream", L the size of data. No "/Length" is added when dict
    // already has a /Length key (a /Length1 key does not count).
    PdfBuilder& Stream(unsigned number, const std::string& dict, const std::string& data, unsigned generation = 0);
    // The same with data deflated (zlib format) and "/Filter /FlateDecode"
    // added to dict; L is the size of the deflated bytes.
    PdfBuilder& FlateStream(unsigned number, const std::string& dict, const std::string& data, unsigned generation = 0);
    // Verbatim bytes at the current point (padding, comments, junk).
    PdfBuilder& Raw(const std::string& bytes);

    // An "f" entry in the current section: "nextFree generation f".
    PdfBuilder& Free(unsigned number, unsigned generation = 0, unsigned nextFree = 0);
    // An "n" entry with an offset of the test's choosing, tied to no object
    // written by the builder (objects written with Raw, or entries that point
    // at the wrong bytes).
    PdfBuilder& Entry(unsigned number, long offset, unsigned generation = 0);

    // The current section's trailer dictionary body, e.g. "/Size 4 /Root 1 0 R";
    // in an update section " /Prev <offset of the previous xref>" is appended.
    // A second call replaces the first.
    PdfBuilder& Trailer(const std::string& body);
    // "trailer << ... >>" on one line instead of "trailer\n<< ... >>".
    PdfBuilder& TrailerOnKeywordLine(bool yes);
    // Verbatim bytes after the current section's "%%EOF" line (trailing junk,
    // or damage between an original section and its update).
    PdfBuilder& AfterEof(const std::string& bytes);
    // Ends the current section and starts an incremental update.
    PdfBuilder& Update();
    // The current section's "startxref" gives this number instead of the
    // real offset of its "xref" (later sections' /Prev still use the real one).
    PdfBuilder& StartxrefOverride(long offset);

    // The complete file bytes; may be called any number of times.
    std::string Build() const;
    // Byte offset of the newest "N G obj" of that number in the file, -1 if none.
    long OffsetOf(unsigned number) const;
    // Offset of the "xref" keyword of section i (0 = the original one), -1 if
    // there is no such section.
    long XrefOffset(size_t section = 0) const;
    // Number of sections: 1 plus the number of Update() calls.
    size_t SectionCount() const { return sections.size(); }

    // ---- Cross-reference streams, object streams and hybrid files ----
    //
    // How the current section's table is written. By default a classic
    // table; XrefStream() writes it instead as a cross-reference stream
    // object (after the section's other objects), whose dictionary holds
    // the trailer entries:
    //
    //   9 0 obj
    //   << /Type /XRef /Size 10 /W [1 4 2] /Index [0 10] /Root 1 0 R
    //      /Filter /FlateDecode /DecodeParms << /Columns 7 /Predictor 12 >> /Length 43 >>
    //   stream ... endstream
    //   startxref
    //   <offset of "9 0 obj">
    //
    // HybridXrefStream() keeps the classic table and adds such a stream with
    // the entries a classic table cannot give (objects in object streams),
    // named by "/XRefStm <offset>" in the classic trailer.
    PdfBuilder& XrefStream(unsigned number, const XrefStreamOptions& options);
    PdfBuilder& XrefStream(unsigned number) { return XrefStream(number, XrefStreamOptions()); }
    PdfBuilder& HybridXrefStream(unsigned number, const XrefStreamOptions& options);
    PdfBuilder& HybridXrefStream(unsigned number) { return HybridXrefStream(number, XrefStreamOptions()); }
    // An object stream: "<< /Type /ObjStm /N n /First f" + dict + " >>" with
    // the objects' numbers and offsets, then the objects, deflated. Each
    // object gets a type-2 entry (this stream, its index) in the section,
    // which only a cross-reference stream can give (a classic table leaves
    // it out).
    PdfBuilder& ObjectStream(unsigned number, const std::vector<std::pair<unsigned, std::string>>& objects,
                             const std::string& dict = "");
    // A type-2 entry of the test's choosing (stream number, index) in the
    // current section, tied to no object stream written by the builder.
    PdfBuilder& CompressedEntry(unsigned number, unsigned stream, unsigned index);
    // Offset of the cross-reference stream of section i, -1 if it has none.
    long XrefStreamOffset(size_t section = 0) const;

private:
    // One piece of a section's body, in call order.
    struct Item {
        bool isObject;
        std::string bytes; // the whole "N G obj ... endobj" for an object
        unsigned number;   // objects only
    };
    // One line of a cross-reference table.
    struct TableEntry {
        bool inUse;
        long offset; // "n" entries with a fixed offset (Entry); -1 = the object's
        unsigned generation;
        unsigned nextFree;       // "f" entries
        bool compressed = false; // a type-2 entry: in object stream `stream` at `index`
        unsigned stream = 0;
        unsigned index = 0;
    };
    enum class XrefKind { Classic, Stream, Hybrid };
    struct Section {
        std::vector<Item> items;
        std::map<unsigned, TableEntry> entries;
        std::string trailer;
        std::string afterEof;
        bool overrideStartxref = false;
        long startxref = 0;
        XrefKind xrefKind = XrefKind::Classic;
        unsigned xrefNumber = 0;
        XrefStreamOptions xrefOptions;
    };
    // The rendered file with the positions the getters answer.
    struct Layout {
        std::string bytes;
        std::vector<long> xrefOffsets;
        std::vector<long> xrefStreamOffsets;
        std::map<unsigned, long> newestObject;
    };
    // The cross-reference stream object of entries, as it is written at
    // offset (its own entry included).
    std::string XrefStreamObject(unsigned number, const XrefStreamOptions& options,
                                 std::map<unsigned, TableEntry> entries, const std::map<unsigned, long>& objects,
                                 long offset, const std::string& trailer) const;

    Layout Render() const;
    void RenderXrefBlock(const Section& section, size_t index, const std::map<unsigned, long>& objects,
                         Layout& out) const;
    std::string EntryEnd() const;

    std::string header;
    std::string eol;
    bool trailerOnKeywordLine;
    std::vector<Section> sections;
};

// zlib-format (RFC 1950) compressed bytes; throws std::runtime_error.
std::string Deflate(const std::string& data);

// ---- Stream filter encoders -------------------------------------------
// Encoders for fixtures of the stream filters, each the plain form of its
// format; none throws.

// PNG predictor rows: data cut into rows of rowBytes bytes (the last may be
// shorter), each prefixed with the tag byte type (0 None, 1 Sub, 2 Up,
// 3 Average, 4 Paeth) and encoded with it; bytesPerPixel is the distance of
// the "left" byte. A type of 5 or more is written as given, data unchanged.
std::string PngPredict(const std::string& data, size_t rowBytes, unsigned type, size_t bytesPerPixel = 1);
// The TIFF predictor 2 for 8 bits per component: each byte minus the byte
// colors places before it in its row of rowBytes bytes.
std::string TiffPredict8(const std::string& data, size_t rowBytes, size_t colors);
// Deflate of PngPredict: the usual form of a cross-reference stream's data.
std::string DeflatePng(const std::string& data, size_t rowBytes, unsigned type);
// Two hexadecimal digits per byte, then ">".
std::string AsciiHexEncode(const std::string& data);
// Groups of four bytes as five characters ("z" for four zero bytes), the
// last group shortened, then "~>".
std::string Ascii85Encode(const std::string& data);
// Runs of equal bytes as repeat runs, the rest as literal runs, then the
// end byte 128.
std::string RunLengthEncode(const std::string& data);
// LZW codes of 9 to 12 bits from a clear code to the end code, the table
// cleared before it fills; earlyChange as in "EarlyChange".
std::string LzwEncode(const std::string& data, int earlyChange = 1);
// The given LZW codes packed at the widths a decoder reads them with (any
// codes, also those a decoder must refuse); no clear or end code is added.
std::string LzwPack(const std::vector<unsigned>& codes, int earlyChange = 1);
// ---- end of the stream filter encoders ---------------------------------

// A file in a fresh temporary directory, deleted with the directory on
// destruction. Throws std::runtime_error when it cannot be written.
class TempFile {
public:
    explicit TempFile(const std::string& contents, const std::string& name = "fixture.pdf");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const;

private:
    std::string directory;
    std::string path;
};

} // namespace fixture

#endif
