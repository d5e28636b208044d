// SPDX-License-Identifier: Apache-2.0
/*
 * The table layout as a host built by an MSVC-ABI compiler sees it, checked
 * in C without kestrin.h: the exports declared by hand, every slot called
 * through the raw virtual table at its slot number with a thiscall pointer
 * (x86; x64 has one calling convention),
 * each object released through slot 0 (the scalar deleting destructor) with
 * flags 1. Records are read at their byte offsets.
 *
 *   kestrin-layout samples/hello.pdf tests/data/encrypted/r3-128.pdf
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#if defined(_M_IX86)
#  define THISCALL __attribute__((thiscall))
#else
#  define THISCALL
#endif

/* An object starts with the pointer to its virtual table. */
typedef struct KestrinObject {
    void* const* table;
} * Object;

__declspec(dllimport) int __cdecl KestrinInitialize(const char* path);
__declspec(dllimport) void __cdecl KestrinDispose(void);
__declspec(dllimport) Object __cdecl KestrinOpenDocument(int index);
__declspec(dllimport) int __cdecl KestrinCloseDocument(Object handle);
__declspec(dllimport) int __cdecl KestrinCountPage(void);
__declspec(dllimport) Object __cdecl CreateEncryption(void);
__declspec(dllimport) Object __cdecl CreateFontInformation(int index);

/* Slot 0 of every table. */
typedef void*(THISCALL* DeletingDestructor)(Object self, unsigned flags);
/* CPDFDocument */
typedef void(THISCALL* GetBoxesSlot)(Object self, float* media, float* crop);
/* CKestrinEncryption */
typedef int(THISCALL* IntSlot)(Object self);
typedef int(THISCALL* GetInfoSlot)(Object self, void* info);
typedef int(THISCALL* AuthenticateSlot)(Object self, const char* password);
/* CKestrinFontInformation */
typedef Object(THISCALL* GetDocumentSlot)(Object self);
typedef int(THISCALL* GetResourceNameSlot)(Object self, unsigned index, char* name);
typedef int(THISCALL* GetCharRangeSlot)(Object self, const char* font, int* first, int* last);
typedef int(THISCALL* GetWidthsSlot)(Object self, const char* font, short* widths);
typedef int(THISCALL* GetFontBBoxSlot)(Object self, const char* font, float* box);
typedef int(THISCALL* GetBaseFontSlot)(Object self, const char* font, char* name);
typedef int(THISCALL* GetFontInfoSlot)(Object self, const char* font, void* record);
typedef int(THISCALL* GetCIDWidthsSlot)(Object self, const char* font, int* values, unsigned* count, unsigned index);
typedef int(THISCALL* NextTextSlot)(Object self, char** text, int* length, void* state);

#define SLOT(object, n, type) ((type)(object)->table[n])

static int failures;

static void Check(int ok, const char* what) {
    printf("%s %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

static void Release(Object object) { SLOT(object, 0, DeletingDestructor)(object, 1); }

static int32_t IntAt(const void* record, size_t offset) {
    int32_t value;
    memcpy(&value, (const char*)record + offset, sizeof value);
    return value;
}

/* samples/hello.pdf: one US Letter page, Helvetica as F1 and a TrueType
 * SampleSans as F2 with FirstChar 32, LastChar 35; eight operators. */
static void Unencrypted(const char* path) {
    Check(KestrinInitialize(path) == 0, "KestrinInitialize");
    Check(KestrinCountPage() == 1, "KestrinCountPage");

    Object page = KestrinOpenDocument(1);
    Check(page != NULL, "KestrinOpenDocument");
    if (page) {
        float media[4] = {0}, crop[4] = {0};
        SLOT(page, 1, GetBoxesSlot)(page, media, crop);
        Check(media[2] == 612.0f && media[3] == 792.0f, "CPDFDocument slot 1 GetBoxes");
        Check(KestrinCloseDocument(page) == 0, "KestrinCloseDocument");
    }

    Object enc = CreateEncryption();
    Check(enc != NULL, "CreateEncryption");
    if (enc) {
        unsigned char info[20];
        memset(info, 0xEE, sizeof info);
        Check(SLOT(enc, 1, IntSlot)(enc) == 0, "CKestrinEncryption slot 1 IsEncrypted");
        Check(SLOT(enc, 2, IntSlot)(enc) == 0, "CKestrinEncryption slot 2 NeedsPassword");
        Check(SLOT(enc, 3, GetInfoSlot)(enc, info) == 1 && IntAt(info, 0) == 15 && IntAt(info, 12) == 40 &&
                  IntAt(info, 16) == 1,
              "CKestrinEncryption slot 3 GetInfo");
        Check(SLOT(enc, 4, IntSlot)(enc) == -1, "CKestrinEncryption slot 4 GetPermissions");
        Check(SLOT(enc, 5, AuthenticateSlot)(enc, NULL) == 1, "CKestrinEncryption slot 5 Authenticate");
        Release(enc);
    }

    Object fonts = CreateFontInformation(1);
    Check(fonts != NULL, "CreateFontInformation");
    if (fonts) {
        char name[260];
        int first = 0, last = 0;
        short widths[4] = {0};
        float box[4] = {0};
        unsigned char record[640];
        unsigned count = 0;
        Object owned = SLOT(fonts, 1, GetDocumentSlot)(fonts);
        Check(owned != NULL, "CKestrinFontInformation slot 1 GetDocument");
        if (owned) {
            float media[4] = {0};
            SLOT(owned, 1, GetBoxesSlot)(owned, media, NULL);
            Check(media[3] == 792.0f, "GetBoxes through the owned page handle");
        }
        Check(SLOT(fonts, 2, IntSlot)(fonts) == 2, "CKestrinFontInformation slot 2 CountFont");
        Check(SLOT(fonts, 3, GetResourceNameSlot)(fonts, 1, name) == 1 && strcmp(name, "F2") == 0,
              "CKestrinFontInformation slot 3 GetResourceName");
        Check(SLOT(fonts, 4, GetCharRangeSlot)(fonts, "F2", &first, &last) == 1 && first == 32 && last == 35,
              "CKestrinFontInformation slot 4 GetCharRange");
        Check(SLOT(fonts, 5, GetWidthsSlot)(fonts, "F2", widths) == 1 && widths[0] != 0,
              "CKestrinFontInformation slot 5 GetWidths");
        Check(SLOT(fonts, 6, GetFontBBoxSlot)(fonts, "F2", box) == 1 && box[2] == 1000.0f,
              "CKestrinFontInformation slot 6 GetFontBBox");
        Check(SLOT(fonts, 7, GetBaseFontSlot)(fonts, "F1", name) == 1 && strcmp(name, "Helvetica") == 0,
              "CKestrinFontInformation slot 7 GetBaseFont");
        memset(record, 0, sizeof record);
        Check(SLOT(fonts, 8, GetFontInfoSlot)(fonts, "F2", record) == 1 && IntAt(record, 0) == 66 &&
                  strcmp((const char*)record + 4, "SampleSans") == 0,
              "CKestrinFontInformation slot 8 GetFontInfo");
        /* A simple font has no "W": 0, and no count. */
        Check(SLOT(fonts, 9, GetCIDWidthsSlot)(fonts, "F2", NULL, &count, 0xFFFFFFFFu) == 0 && count == 0,
              "CKestrinFontInformation slot 9 GetCIDWidths");
        {
            unsigned char state[188];
            char* text = NULL;
            int length = 0, op, operators = 0, shown = 0;
            memset(state, 0, sizeof state);
            while ((op = SLOT(fonts, 10, NextTextSlot)(fonts, &text, &length, state)) != -1 && operators < 100) {
                ++operators;
                if (op == 13 && length > 0) ++shown; /* OP_Tj */
            }
            Check(operators == 8 && shown > 0, "CKestrinFontInformation slot 10 NextText");
        }
        Release(fonts);
    }
    KestrinDispose();
    Check(KestrinCountPage() == 0, "KestrinDispose");
}

/* tests/data/encrypted/r3-128.pdf: user password "user", owner "owner", P -4. */
static void Encrypted(const char* path) {
    Object enc;
    Check(KestrinInitialize(path) == 0, "KestrinInitialize of the encrypted file");
    enc = CreateEncryption();
    Check(enc != NULL, "CreateEncryption of the encrypted file");
    if (enc) {
        unsigned char info[20];
        Check(SLOT(enc, 1, IntSlot)(enc) == 1, "IsEncrypted");
        Check(SLOT(enc, 2, IntSlot)(enc) == 1, "NeedsPassword");
        Check(SLOT(enc, 3, GetInfoSlot)(enc, info) == 1 && IntAt(info, 0) == 1 && IntAt(info, 4) == 2 &&
                  IntAt(info, 8) == 3 && IntAt(info, 12) == 128,
              "GetInfo");
        Check(SLOT(enc, 4, IntSlot)(enc) == -4, "GetPermissions");
        Check(SLOT(enc, 5, AuthenticateSlot)(enc, "user") == 1, "Authenticate user");
        Check(SLOT(enc, 5, AuthenticateSlot)(enc, "owner") == 2, "Authenticate owner");
        Check(SLOT(enc, 5, AuthenticateSlot)(enc, "wrong") == 0, "Authenticate wrong");
        Release(enc);
    }
    KestrinDispose();
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: kestrin-layout PLAIN.pdf R3-128.pdf\n");
        return 2;
    }
    Unencrypted(argv[1]);
    Encrypted(argv[2]);
    printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
