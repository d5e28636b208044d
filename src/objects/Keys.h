// SPDX-License-Identifier: Apache-2.0
// The key table: every dictionary key and file-structure keyword that code
// names, by position ("W" of the CID widths also names the field widths of
// a cross-reference stream). The enum and the texts are made from the one list
// below, so they cannot disagree; add a key at the end of the list.
// "Length" stands twice: 8 for a stream's length, 20 (KEY_EncryptLength)
// for the key length of the encryption dictionary. Constant data; nothing
// here throws.
#ifndef KESTRIN_OBJECTS_KEYS_H
#define KESTRIN_OBJECTS_KEYS_H

// X(identifier, text): KEY_identifier is the position of text.
// clang-format off
#define KESTRIN_KEYS(X) \
    X(true, "true") \
    X(false, "false") \
    X(stream, "stream") \
    X(endstream, "endstream") \
    X(obj, "obj") \
    X(endobj, "endobj") \
    X(Type, "Type") \
    X(Subtype, "Subtype") \
    X(Length, "Length") \
    X(Filter, "Filter") \
    X(trailer, "trailer") \
    X(xref, "xref") \
    X(startxref, "startxref") \
    X(Size, "Size") \
    X(Prev, "Prev") \
    X(Root, "Root") \
    X(Info, "Info") \
    X(Encrypt, "Encrypt") \
    X(ID, "ID") \
    X(P, "P") \
    X(EncryptLength, "Length") \
    X(U, "U") \
    X(O, "O") \
    X(R, "R") \
    X(V, "V") \
    X(EncryptMetadata, "EncryptMetadata") \
    X(Count, "Count") \
    X(Pages, "Pages") \
    X(Kids, "Kids") \
    X(Page, "Page") \
    X(Rotate, "Rotate") \
    X(MediaBox, "MediaBox") \
    X(CropBox, "CropBox") \
    X(Contents, "Contents") \
    X(Resources, "Resources") \
    X(DecodeParms, "DecodeParms") \
    X(XObject, "XObject") \
    X(Font, "Font") \
    X(ProcSet, "ProcSet") \
    X(FontName, "FontName") \
    X(BaseFont, "BaseFont") \
    X(Encoding, "Encoding") \
    X(FirstChar, "FirstChar") \
    X(LastChar, "LastChar") \
    X(Widths, "Widths") \
    X(FontBBox, "FontBBox") \
    X(FontDescriptor, "FontDescriptor") \
    X(DescendantFonts, "DescendantFonts") \
    X(CIDSystemInfo, "CIDSystemInfo") \
    X(Flags, "Flags") \
    X(Ascent, "Ascent") \
    X(Descent, "Descent") \
    X(Leading, "Leading") \
    X(StemV, "StemV") \
    X(StemH, "StemH") \
    X(AvgWidth, "AvgWidth") \
    X(MaxWidth, "MaxWidth") \
    X(MissingWidth, "MissingWidth") \
    X(ItalicAngle, "ItalicAngle") \
    X(XHeight, "XHeight") \
    X(CapHeight, "CapHeight") \
    X(Registry, "Registry") \
    X(Ordering, "Ordering") \
    X(Supplement, "Supplement") \
    X(DW, "DW") \
    X(W, "W") \
    /* The parameters of the FlateDecode and LZWDecode filters. */ \
    X(Predictor, "Predictor") \
    X(Colors, "Colors") \
    X(BitsPerComponent, "BitsPerComponent") \
    X(Columns, "Columns") \
    X(EarlyChange, "EarlyChange") \
    /* Cross-reference streams and object streams. */ \
    X(XRef, "XRef") \
    X(XRefStm, "XRefStm") \
    X(ObjStm, "ObjStm") \
    X(Index, "Index") \
    /* The crypt filters of the encryption dictionary. */ \
    X(CF, "CF") \
    X(CFM, "CFM") \
    X(StmF, "StmF") \
    X(StrF, "StrF") \
    X(Name, "Name") \
    X(OE, "OE") \
    X(UE, "UE") \
    X(Perms, "Perms")
// clang-format on

namespace Kestrin {

enum KeyIndex {
#define KESTRIN_KEY_ENUM(identifier, text) KEY_##identifier,
    KESTRIN_KEYS(KESTRIN_KEY_ENUM)
#undef KESTRIN_KEY_ENUM
        KEY_COUNT
};

static_assert(KEY_Length == 8 && KEY_EncryptLength == 20, "the two places of \"Length\"");

extern const char* const g_pdfKeys[KEY_COUNT];

} // namespace Kestrin

#endif
