// SPDX-License-Identifier: Apache-2.0
/*
 * Kestrin: a read-only PDF library.
 *
 * This is everything a host needs: the seven exported functions, the three
 * interfaces of the objects they hand out (called by slot, so their order is
 * fixed), the exception classes that may leave those objects, the result
 * codes and the fixed-layout records.
 *
 * Calling order: KestrinInitialize once; then any mix of the other calls;
 * release every page handle, security-handler and font-information object;
 * then KestrinDispose once (also after a failed KestrinInitialize). One file
 * is open per process at a time, and the library is called from one thread
 * at a time.
 *
 * Exceptions: the seven exports never throw. The slots of the objects they
 * hand out catch nothing: a failure inside one of them leaves it as a
 * Kestrin::exception (one of the six classes below), which the host catches
 * by reference. Each slot below says whether it can throw.
 *
 * Memory: running out of memory, in the heap functions the library is given
 * or in its own heap, is PDFMemoryException (PDF_E_MEMORY) on every
 * platform: KestrinInitialize answers PDF_E_MEMORY, the exports that make an
 * object answer null, and a slot throws it. No other exception (no
 * std::bad_alloc) leaves the library. The library's operator new is its own
 * and does not replace the host's.
 */
#ifndef KESTRIN_KESTRIN_H
#define KESTRIN_KESTRIN_H

#ifndef __cplusplus
#error "kestrin.h is a C++ header"
#endif

#include <stddef.h>
#include <stdint.h>

/* The version of this header and of the library built with it. The shared
 * library's SONAME carries the major version (libkestrin.so.0): within one
 * major version exports, slots and records are only added, never changed or
 * removed, so a host built against an older minor version runs unchanged. */
#define KESTRIN_VERSION_MAJOR 0
#define KESTRIN_VERSION_MINOR 1
#define KESTRIN_VERSION_PATCH 0
#define KESTRIN_VERSION_STRING "0.1.0"

/* KESTRIN_API marks the seven exports, KESTRIN_CLASS the exception classes.
 * On Windows the classes carry no dllexport: it would export their member
 * functions (the assignment operators); a host's catch matches them by their
 * decorated names, which every module makes for itself. On Linux their type
 * information is exported, so that a catch in the host matches. */
#if defined(_WIN32)
#  if defined(KESTRIN_BUILDING_LIBRARY)
#    define KESTRIN_API __declspec(dllexport)
#  else
#    define KESTRIN_API __declspec(dllimport)
#  endif
#  define KESTRIN_CLASS
#  define KESTRIN_CALL __cdecl
#else
#  define KESTRIN_API __attribute__((visibility("default")))
#  define KESTRIN_CLASS __attribute__((visibility("default")))
#  define KESTRIN_CALL
#endif

/* Result codes. 0 is success; the failures form one family. */
#define PDF_S_OK               0x00000000u
#define PDF_E_OUT_OF_RANGE     0x80a00001u
#define PDF_E_MEMORY           0x80a00002u
#define PDF_E_INPUT            0x80a00005u
#define PDF_E_INVALID_PDF      0x80a00007u
#define PDF_E_UNSUPPORTED_PDF  0x80a00008u
#define PDF_E_FILTER           0x80a00009u
#define PDF_E_OTHER            0x80afffffu

/* Content operator codes, as NextText returns them. The quote operators
 * come as the operators they stand for, one per call: ' (operand s) as
 * OP_TStar, then OP_Tj with s; " (operands aw ac s) as OP_Tw with aw, OP_Tc
 * with ac, OP_TStar, then OP_Tj with s. A " whose aw or ac is not a number,
 * or whose s is not a string, is one OP_NONE, as is any operator whose
 * operands do not fit. */
enum KestrinOperator {
    OP_END = -1, /* no operator left */
    OP_NONE = 0, /* an operator outside the table, or operands that do not fit */
    OP_q = 1, OP_Q = 2, OP_cm = 3, OP_BT = 4, OP_ET = 5, OP_TStar = 6,
    OP_TD = 7, OP_TJ = 8, OP_TL = 9, OP_Tc = 10, OP_Td = 11, OP_Tf = 12,
    OP_Tj = 13, OP_Tm = 14, OP_Tr = 15, OP_Ts = 16, OP_Tw = 17, OP_Tz = 18
};

/* Font type codes (FontInfoRecord::fontType). */
enum KestrinFontType {
    FONT_UNKNOWN = 0, FONT_TYPE1 = 1, FONT_MMTYPE1 = 2, FONT_TYPE3 = 3,
    FONT_TYPE0 = 16, FONT_TRUETYPE = 66, FONT_CIDTYPE0 = 192, FONT_CIDTYPE2 = 194
};

/* Security handler codes (EncryptionInfo::handler) and Authenticate results. */
enum KestrinHandler { HANDLER_STANDARD = 1, HANDLER_UNKNOWN = 15 };
enum KestrinAuth { AUTH_FAILED = 0, AUTH_USER = 1, AUTH_OWNER = 2, AUTH_UNKNOWN_HANDLER = 15 };

/* Records. Little-endian 32-bit ints and floats; NUL-terminated texts in
 * fixed fields; every byte the library does not write is 0. */
struct EncryptionInfo {
    int32_t handler;         /* HANDLER_STANDARD when "Filter" is /Standard, else 15 */
    int32_t version;         /* "V", 0 when absent */
    int32_t revision;        /* "R", 0 when absent */
    int32_t keyLength;       /* "Length" in bits, 40 when absent */
    int32_t encryptMetadata; /* "EncryptMetadata": 1 true, 0 false; 1 when absent */
};

struct FontDescriptorBlock {
    char fontName[128];
    float fontBBox[4];
    int32_t flags;
    int32_t stemV;
    int32_t reserved;
    int32_t ascent;
    int32_t descent;
    int32_t xHeight;
    int32_t capHeight;
    int32_t italicAngle;
};

struct FontInfoRecord {
    int32_t fontType;   /* a KestrinFontType */
    char baseFont[128];
    char encoding[128];
    union {
        /* fontType other than FONT_TYPE0: the font's own descriptor. */
        struct {
            FontDescriptorBlock descriptor;
            uint8_t unused[204];
        } simple;
        /* FONT_TYPE0: the descendant font. */
        struct {
            int32_t cidFontType;
            char cidBaseFont[128];
            int32_t defaultWidth;
            char registry[32];
            char ordering[32];
            int32_t supplement;
            FontDescriptorBlock descriptor;
        } cid;
    } u;
};

struct TextStateRecord {
    char fontName[128]; /* the Tf operand: the font's resource name */
    float fontSize;
    float charSpacing;
    float leading;
    float rise;
    float wordSpacing;
    float horizontalScaling;
    float lineX;        /* operands of the last line move */
    float lineY;
    float matrix[6];    /* a b c d e f of the last cm or Tm */
    int32_t renderMode;
};

namespace Kestrin {

/* The base of everything the library throws: one result code. */
class KESTRIN_CLASS exception {
public:
    uint32_t code;
};
class KESTRIN_CLASS PDFMemoryException : public exception {};
class KESTRIN_CLASS PDFInputException : public exception {};
class KESTRIN_CLASS PDFInvalidPDFException : public exception {};
class KESTRIN_CLASS PDFOutOfRangeException : public exception {};
class KESTRIN_CLASS PDFFilterException : public exception {};
class KESTRIN_CLASS PDFUnsupportedPDFException : public exception {};

} // namespace Kestrin

/*
 * The host-visible interfaces. Hosts call them by slot; the declaration order
 * below is the slot order, slot 0 being the virtual destructor.
 */

/* A page handle, from KestrinOpenDocument; released with KestrinCloseDocument. */
class CPDFDocument {
public:
    virtual ~CPDFDocument() {}
    /* Slot 1. Fills each record (four floats: llx lly urx ury as the
     * "MediaBox" / "CropBox" array holds them, the page's own or else the
     * one it inherits from the nearest "Pages" node above it) when the page
     * has that box; a box found nowhere leaves its record as the caller
     * filled it (a missing "CropBox" is not the media box). A null record is
     * skipped. Does not throw. */
    virtual void GetBoxes(float* mediaBox, float* cropBox) = 0;
};

/* The security-handler object, from CreateEncryption; released with delete. */
class CKestrinEncryption {
public:
    virtual ~CKestrinEncryption() {}
    /* Slot 1. 1 when the document has an "Encrypt" dictionary. Does not throw. */
    virtual int IsEncrypted() = 0;
    /* Slot 2. 0 when the empty password opens the document (or it is not
     * encrypted), else 1. Does not throw. */
    virtual int NeedsPassword() = 0;
    /* Slot 3. Fills the record; returns its encryptMetadata. Does not throw. */
    virtual int GetInfo(EncryptionInfo* info) = 0;
    /* Slot 4. The "P" value, or -1 without one. Does not throw. */
    virtual int GetPermissions() = 0;
    /* Slot 5. A KestrinAuth for the password (null: the empty password). The
     * password is neither kept nor copied beyond the check. Throws only
     * PDFMemoryException, when memory runs out. */
    virtual int Authenticate(const char* password) = 0;
};

/* The font-information object for one page, from CreateFontInformation;
 * released with delete. The font argument of slots 4 to 9 is a resource name
 * as GetResourceName gives it. Slots 3 to 10 can throw a Kestrin::exception
 * for a damaged font or page content, or when memory runs out; slots 1 and 2
 * do not throw. Without a page (index out of range, or a page that cannot be
 * opened) every slot answers 0, null or -1 and writes nothing. */
class CKestrinFontInformation {
public:
    virtual ~CKestrinFontInformation() {}
    /* Slot 1. The page handle (owned by this object; do not release), or null. */
    virtual CPDFDocument* GetDocument() = 0;
    /* Slot 2. The number of entries of the page's font dictionary. */
    virtual int CountFont() = 0;
    /* Slot 3. Copies the index-th resource name (at most 259 bytes and a NUL)
     * into name (260 bytes). Throws PDFOutOfRangeException past the count. */
    virtual int GetResourceName(unsigned index, char* name) = 0;
    /* Slot 4. "FirstChar" and "LastChar"; 1, or 0 with both set to 0. */
    virtual int GetCharRange(const char* font, int* firstChar, int* lastChar) = 0;
    /* Slot 5. The "Widths" as 16-bit entries, at most LastChar - FirstChar + 1
     * of them (the range GetCharRange reports); 0 and nothing written when
     * that range is unknown. */
    virtual int GetWidths(const char* font, short* widths) = 0;
    /* Slot 6. The first descriptor's "FontBBox" as four floats. */
    virtual int GetFontBBox(const char* font, float* box) = 0;
    /* Slot 7. "BaseFont" (at most 259 bytes and a NUL) into name (260 bytes). */
    virtual int GetBaseFont(const char* font, char* name) = 0;
    /* Slot 8. The whole 640-byte record. */
    virtual int GetFontInfo(const char* font, FontInfoRecord* record) = 0;
    /* Slot 9. The "W" array of a Type0 font's descendant: index 0xFFFFFFFF
     * gives the skeleton (-1 where a list stands), another index one element.
     * A count too small, or a null buffer, only reports the count needed. */
    virtual int GetCIDWidths(const char* font, int* values, unsigned* count, unsigned index) = 0;
    /* Slot 10. The next content operator's code (0 for one not recognised),
     * or -1 at the end; the text state after it goes into state. For an
     * operator that shows bytes, *text and *length give them, followed by a
     * NUL that *length does not count, exactly as the content holds them:
     * Tj its string; TJ the strings of its array joined in order (numbers,
     * and any other element, show nothing), at most 1,048,576 bytes (the
     * rest is cut off). They stay valid until the next call that shows
     * bytes, the end, or the object's destruction. *length is 0 after every
     * other call, and after a Tj or TJ that shows nothing (an empty string,
     * a TJ of numbers only), which leaves *text as it was. After the end,
     * -1 with *length 0 and nothing else written. */
    virtual int NextText(char** text, int* length, TextStateRecord* state) = 0;
};

extern "C" {
/* Opens the PDF file at path and reads its structure; 0 or a result code. */
KESTRIN_API int KESTRIN_CALL KestrinInitialize(const char* path);
/* Closes the file and frees everything; safe with nothing open. */
KESTRIN_API void KESTRIN_CALL KestrinDispose(void);
/* A page handle for page index (from 1), or null. */
KESTRIN_API CPDFDocument* KESTRIN_CALL KestrinOpenDocument(int index);
/* Releases a page handle (null is accepted); returns 0. */
KESTRIN_API int KESTRIN_CALL KestrinCloseDocument(CPDFDocument* handle);
/* The number of pages; 0 when nothing is open. */
KESTRIN_API int KESTRIN_CALL KestrinCountPage(void);
/* The security-handler object, or null. */
KESTRIN_API CKestrinEncryption* KESTRIN_CALL CreateEncryption(void);
/* The font-information object for page index; one without a page (every
 * slot answers 0) when the page cannot be opened; null when nothing is open
 * or memory runs out. */
KESTRIN_API CKestrinFontInformation* KESTRIN_CALL CreateFontInformation(int index);
}

/* The layouts are part of the exported interface. */
static_assert(sizeof(EncryptionInfo) == 20, "EncryptionInfo layout");
static_assert(offsetof(EncryptionInfo, keyLength) == 12, "EncryptionInfo layout");
static_assert(offsetof(EncryptionInfo, encryptMetadata) == 16, "EncryptionInfo layout");
static_assert(sizeof(FontDescriptorBlock) == 176, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, fontBBox) == 128, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, flags) == 144, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, stemV) == 148, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, reserved) == 152, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, ascent) == 156, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, descent) == 160, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, xHeight) == 164, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, capHeight) == 168, "FontDescriptorBlock layout");
static_assert(offsetof(FontDescriptorBlock, italicAngle) == 172, "FontDescriptorBlock layout");
static_assert(sizeof(FontInfoRecord) == 640, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, baseFont) == 4, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, encoding) == 132, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.simple.descriptor) == 260, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.cidFontType) == 260, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.cidBaseFont) == 264, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.defaultWidth) == 392, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.registry) == 396, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.ordering) == 428, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.supplement) == 460, "FontInfoRecord layout");
static_assert(offsetof(FontInfoRecord, u.cid.descriptor) == 464, "FontInfoRecord layout");
static_assert(sizeof(TextStateRecord) == 188, "TextStateRecord layout");
static_assert(offsetof(TextStateRecord, fontSize) == 128, "TextStateRecord layout");
static_assert(offsetof(TextStateRecord, horizontalScaling) == 148, "TextStateRecord layout");
static_assert(offsetof(TextStateRecord, lineX) == 152, "TextStateRecord layout");
static_assert(offsetof(TextStateRecord, matrix) == 160, "TextStateRecord layout");
static_assert(offsetof(TextStateRecord, renderMode) == 184, "TextStateRecord layout");
static_assert(sizeof(Kestrin::exception) == 4, "exception holds only its code");

#endif /* KESTRIN_KESTRIN_H */
