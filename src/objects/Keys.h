// The key table: every dictionary key and file-structure keyword that code
// names, by position. "Length" stands twice: 8 for a stream's length, 20
// (KEY_EncryptLength) for the key length of the encryption dictionary.
// Constant data; nothing here throws.
#ifndef KESTRIN_OBJECTS_KEYS_H
#define KESTRIN_OBJECTS_KEYS_H

namespace Kestrin {

enum KeyIndex {
    KEY_true = 0,
    KEY_false = 1,
    KEY_stream = 2,
    KEY_endstream = 3,
    KEY_obj = 4,
    KEY_endobj = 5,
    KEY_Type = 6,
    KEY_Subtype = 7,
    KEY_Length = 8,
    KEY_Filter = 9,
    KEY_trailer = 10,
    KEY_xref = 11,
    KEY_startxref = 12,
    KEY_Size = 13,
    KEY_Prev = 14,
    KEY_Root = 15,
    KEY_Info = 16,
    KEY_Encrypt = 17,
    KEY_ID = 18,
    KEY_P = 19,
    KEY_EncryptLength = 20,
    KEY_U = 21,
    KEY_O = 22,
    KEY_R = 23,
    KEY_V = 24,
    KEY_EncryptMetadata = 25,
    KEY_Count = 26,
    KEY_Pages = 27,
    KEY_Kids = 28,
    KEY_Page = 29,
    KEY_Rotate = 30,
    KEY_MediaBox = 31,
    KEY_CropBox = 32,
    KEY_Contents = 33,
    KEY_Resources = 34,
    KEY_DecodeParms = 35,
    KEY_XObject = 36,
    KEY_Font = 37,
    KEY_ProcSet = 38,
    KEY_FontName = 39,
    KEY_BaseFont = 40,
    KEY_Encoding = 41,
    KEY_FirstChar = 42,
    KEY_LastChar = 43,
    KEY_Widths = 44,
    KEY_FontBBox = 45,
    KEY_FontDescriptor = 46,
    KEY_DescendantFonts = 47,
    KEY_CIDSystemInfo = 48,
    KEY_Flags = 49,
    KEY_Ascent = 50,
    KEY_Descent = 51,
    KEY_Leading = 52,
    KEY_StemV = 53,
    KEY_StemH = 54,
    KEY_AvgWidth = 55,
    KEY_MaxWidth = 56,
    KEY_MissingWidth = 57,
    KEY_ItalicAngle = 58,
    KEY_XHeight = 59,
    KEY_CapHeight = 60,
    KEY_Registry = 61,
    KEY_Ordering = 62,
    KEY_Supplement = 63,
    KEY_DW = 64,
    KEY_W = 65,
    // The parameters of the FlateDecode and LZWDecode filters.
    KEY_Predictor = 66,
    KEY_Colors = 67,
    KEY_BitsPerComponent = 68,
    KEY_Columns = 69,
    KEY_EarlyChange = 70,
    KEY_COUNT = 71
};

extern const char* const g_pdfKeys[KEY_COUNT];

} // namespace Kestrin

#endif
