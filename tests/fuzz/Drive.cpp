// SPDX-License-Identifier: Apache-2.0
#include "Drive.h"

#include <kestrin/kestrin.h>

#include <limits.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Bounds of the drive itself, so that one input costs bounded time.
constexpr int kMaxPages = 64;
constexpr int kMaxFonts = 64;
constexpr int kKeptOpen = 2;
constexpr long kMaxTextCalls = 100000;
constexpr long kMaxTwinCalls = 10000;
// Width buffers above this many entries are not handed over: a host would
// not allocate them either, and the drive has to stay within its memory.
constexpr long long kMaxEntries = 1 << 20;
constexpr unsigned kWholeArray = 0xFFFFFFFFu;
constexpr short kCanary = 0x5A5A;
constexpr size_t kLongPassword = 300;

// The file being driven, for the message of a failure: an abort ends the
// process before any test framework can say which input it was.
const char* drivenPath = nullptr;

[[noreturn]] void Fail(const char* what) {
    fprintf(stderr, "kestrin-drive: %s: broken promise: %s\n", drivenPath ? drivenPath : "(no file)", what);
    fflush(stderr);
    abort();
}

bool IsResultCode(uint32_t code) {
    switch (code) {
    case PDF_E_OUT_OF_RANGE:
    case PDF_E_MEMORY:
    case PDF_E_INPUT:
    case PDF_E_INVALID_PDF:
    case PDF_E_UNSUPPORTED_PDF:
    case PDF_E_FILTER:
    case PDF_E_OTHER: return true;
    default: return false;
    }
}

// Inside a catch block: the code that the class of the exception in flight
// stands for, or 0 for the base class itself. The rethrow is caught again
// here, so it also checks that each class is matched by its own handler.
uint32_t CodeOfClass() {
    try {
        throw;
    } catch (const Kestrin::PDFMemoryException&) {
        return PDF_E_MEMORY;
    } catch (const Kestrin::PDFInputException&) {
        return PDF_E_INPUT;
    } catch (const Kestrin::PDFInvalidPDFException&) {
        return PDF_E_INVALID_PDF;
    } catch (const Kestrin::PDFOutOfRangeException&) {
        return PDF_E_OUT_OF_RANGE;
    } catch (const Kestrin::PDFFilterException&) {
        return PDF_E_FILTER;
    } catch (const Kestrin::PDFUnsupportedPDFException&) {
        return PDF_E_UNSUPPORTED_PDF;
    } catch (const Kestrin::exception&) {
        return 0;
    }
}

void CheckText(const char* text, size_t size, const char* what) {
    if (!memchr(text, 0, size)) Fail(what);
}

// FNV-1a over bytes: the report's digest of records and walks.
uint32_t Digest(const void* data, size_t size, uint32_t digest = 2166136261u) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 16777619u;
    return digest;
}

unsigned Bits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A heap array of exactly n value-initialised elements, so that
// AddressSanitizer sees a write one element past the end (new T[0] is a
// valid allocation that no access may touch).
template <class T>
class Exact {
public:
    explicit Exact(size_t n) : items(new T[n]()) {}
    ~Exact() { delete[] items; }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    T* get() const { return items; }

private:
    T* items;
};

// One value-initialised record on the heap.
template <class T>
class One {
public:
    One() : item(new T()) {}
    ~One() { delete item; }
    One(const One&) = delete;
    One& operator=(const One&) = delete;
    T* get() const { return item; }
    T* operator->() const { return item; }

private:
    T* item;
};

class Driver {
public:
    Driver(DriveStats& s, FILE* r) : stats(s), report(r) {}

    void Line(const char* format, ...) {
        if (!report) return;
        va_list args;
        va_start(args, format);
        vfprintf(report, format, args);
        va_end(args);
        fputc('\n', report);
    }

    // A text from the library as the report shows it: printable ASCII as it
    // stands, every other byte as \xHH.
    const char* Shown(const char* text) {
        size_t at = 0;
        for (; *text && at + 5 < sizeof shown; ++text) {
            const unsigned char c = static_cast<unsigned char>(*text);
            if (c >= 0x21 && c < 0x7F && c != '\\') {
                shown[at++] = static_cast<char>(c);
            } else {
                static const char kHex[] = "0123456789abcdef";
                shown[at++] = '\\';
                shown[at++] = 'x';
                shown[at++] = kHex[c >> 4];
                shown[at++] = kHex[c & 15];
            }
        }
        shown[at] = 0;
        return shown;
    }

    // One font-slot call: a Kestrin::exception leaving it is allowed (slots 3
    // to 10 may throw) and must carry the code of its class; anything else
    // passes through and ends the process.
    template <class F>
    bool Slot(const char* what, F&& f) {
        try {
            f();
            return true;
        } catch (const Kestrin::exception& e) {
            if (!IsResultCode(e.code)) Fail("exception with a code outside the result codes");
            const uint32_t classCode = CodeOfClass();
            if (classCode != 0 && classCode != e.code) Fail("exception whose class and code disagree");
            ++stats.exceptions;
            lastCode = e.code;
            Line("  %s threw 0x%08x", what, (unsigned)e.code);
            return false;
        }
    }

    void Boxes(CPDFDocument* page, const char* what, int index) {
        Exact<float> media(4);
        Exact<float> crop(4);
        page->GetBoxes(media.get(), crop.get());
        page->GetBoxes(nullptr, crop.get());
        page->GetBoxes(media.get(), nullptr);
        page->GetBoxes(nullptr, nullptr);
        const float* m = media.get();
        const float* c = crop.get();
        Line("%s %d media %08x %08x %08x %08x crop %08x %08x %08x %08x", what, index, Bits(m[0]), Bits(m[1]),
             Bits(m[2]), Bits(m[3]), Bits(c[0]), Bits(c[1]), Bits(c[2]), Bits(c[3]));
    }

    void Encryption() {
        CKestrinEncryption* enc = CreateEncryption();
        if (!enc) {
            Line("encryption none");
            return;
        }
        const int encrypted = enc->IsEncrypted();
        const int needs = enc->NeedsPassword();
        One<EncryptionInfo> info;
        const int metadata = enc->GetInfo(info.get());
        enc->GetInfo(nullptr);
        const int permissions = enc->GetPermissions();
        Line("encryption encrypted %d needs %d info %d handler %d V %d R %d length %d metadata %d P %d", encrypted,
             needs, metadata, info->handler, info->version, info->revision, info->keyLength, info->encryptMetadata,
             permissions);
        Exact<char> longPassword(kLongPassword + 1);
        memset(longPassword.get(), 'p', kLongPassword);
        const char* passwords[] = {nullptr,           "", "user", "owner", "0123456789012345678901234567890123456789",
                                   longPassword.get()};
        for (const char* password : passwords) {
            const char* shownPassword = password ? (strlen(password) > 40 ? "long" : Shown(password)) : "null";
            int auth = AUTH_FAILED;
            // Authenticate throws only when memory runs out.
            if (!Slot("authenticate", [&] { auth = enc->Authenticate(password); })) {
                if (lastCode != PDF_E_MEMORY) Fail("Authenticate threw for another cause than memory");
                continue;
            }
            if (auth != AUTH_FAILED && auth != AUTH_USER && auth != AUTH_OWNER && auth != AUTH_UNKNOWN_HANDLER)
                Fail("Authenticate gave no KestrinAuth");
            Line("  authenticate [%s] %d", shownPassword, auth);
        }
        delete enc;
    }

    void Widths(CKestrinFontInformation* info, const char* font) {
        int first = -1, last = -1, known = 0;
        if (!Slot("GetCharRange", [&] { known = info->GetCharRange(font, &first, &last); })) return;
        Line("  range %d %d %d", known, first, last);
        if (!known && (first != 0 || last != 0)) Fail("GetCharRange gave 0 without setting both ends to 0");
        long long entries = known ? (long long)last - first + 1 : 0;
        if (entries > kMaxEntries) return;
        int got = -1;
        if (entries > 0) {
            Exact<short> widths((size_t)entries);
            if (Slot("GetWidths", [&] { got = info->GetWidths(font, widths.get()); }))
                Line("  widths %d %08x", got, Digest(widths.get(), (size_t)entries * sizeof(short)));
            return;
        }
        // No range: nothing may be written, and the answer is 0.
        short guarded[16];
        for (short& w : guarded) w = kCanary;
        if (!Slot("GetWidths", [&] { got = info->GetWidths(font, guarded); })) return;
        for (short w : guarded)
            if (w != kCanary) Fail("GetWidths wrote without a character range");
        if (!known && got != 0) Fail("GetWidths gave 1 without a character range");
        Line("  widths %d none", got);
    }

    // "W" skeleton, then each element, each first sized with a null buffer,
    // then with a buffer one short (nothing may be written), then exactly.
    void CIDWidths(CKestrinFontInformation* info, const char* font, unsigned index) {
        unsigned count = 0;
        int got = 0;
        if (!Slot("GetCIDWidths", [&] { got = info->GetCIDWidths(font, nullptr, &count, index); })) return;
        if (count == 0 || count > kMaxEntries) {
            Line("  cid %d size %d count %u", (int)index, got, count);
            return;
        }
        unsigned need = count;
        Exact<int> shortBuffer(need - 1);
        count = need - 1;
        Slot("GetCIDWidths", [&] { info->GetCIDWidths(font, shortBuffer.get(), &count, index); });
        for (unsigned i = 0; i + 1 < need; ++i)
            if (shortBuffer.get()[i] != 0) Fail("GetCIDWidths wrote into a buffer too small");
        Exact<int> values(need);
        count = need;
        if (Slot("GetCIDWidths", [&] { got = info->GetCIDWidths(font, values.get(), &count, index); }))
            Line("  cid %d %d count %u %08x", (int)index, got, count, Digest(values.get(), need * sizeof(int)));
        if (count > need) Fail("GetCIDWidths reported more entries than it was asked for");
    }

    void Font(CKestrinFontInformation* info, const char* font) {
        ++stats.fonts;
        Line(" font %s", Shown(font));
        Widths(info, font);
        Exact<float> box(4);
        int got = 0;
        if (Slot("GetFontBBox", [&] { got = info->GetFontBBox(font, box.get()); }))
            Line("  bbox %d %08x %08x %08x %08x", got, Bits(box.get()[0]), Bits(box.get()[1]), Bits(box.get()[2]),
                 Bits(box.get()[3]));
        Exact<char> base(260);
        if (Slot("GetBaseFont", [&] { got = info->GetBaseFont(font, base.get()); })) {
            if (got) CheckText(base.get(), 260, "GetBaseFont gave a text without its NUL");
            Line("  base %d %s", got, Shown(base.get()));
        }
        One<FontInfoRecord> record;
        if (Slot("GetFontInfo", [&] { got = info->GetFontInfo(font, record.get()); })) {
            CheckText(record->baseFont, sizeof record->baseFont, "FontInfoRecord.baseFont without NUL");
            CheckText(record->encoding, sizeof record->encoding, "FontInfoRecord.encoding without NUL");
            if (record->fontType == FONT_TYPE0) {
                CheckText(record->u.cid.cidBaseFont, sizeof record->u.cid.cidBaseFont, "cidBaseFont without NUL");
                CheckText(record->u.cid.registry, sizeof record->u.cid.registry, "registry without NUL");
                CheckText(record->u.cid.ordering, sizeof record->u.cid.ordering, "ordering without NUL");
                CheckText(record->u.cid.descriptor.fontName, 128, "descriptor fontName without NUL");
            } else {
                CheckText(record->u.simple.descriptor.fontName, 128, "descriptor fontName without NUL");
            }
            Line("  info %d type %d %08x", got, record->fontType, Digest(record.get(), sizeof(FontInfoRecord)));
        }
        unsigned elements = 0;
        Slot("GetCIDWidths", [&] { info->GetCIDWidths(font, nullptr, &elements, kWholeArray); });
        CIDWidths(info, font, kWholeArray);
        for (unsigned i = 0; i < elements && i < kMaxEntries; ++i) CIDWidths(info, font, i);
        // Past the end of "W": a number there must not be written through null.
        unsigned count = 0;
        Slot("GetCIDWidths", [&] { info->GetCIDWidths(font, nullptr, &count, elements); });
        Exact<int> none(0);
        count = 0;
        Slot("GetCIDWidths", [&] { info->GetCIDWidths(font, none.get(), &count, 0); });
    }

    void Text(CKestrinFontInformation* info) {
        One<TextStateRecord> state;
        bool ended = false;
        long calls = 0;
        uint32_t digest = Digest(nullptr, 0);
        for (; calls < kMaxTextCalls; ++calls) {
            char* text = nullptr;
            int length = 0;
            int op = OP_END;
            if (!Slot("NextText", [&] { op = info->NextText(&text, &length, state.get()); })) break;
            if (op < OP_END || op > OP_Tz) Fail("NextText gave no operator code");
            if (length < 0) Fail("NextText left a negative length");
            CheckText(state->fontName, sizeof state->fontName, "TextStateRecord.fontName without NUL");
            digest = Digest(&op, sizeof op, digest);
            digest = Digest(&length, sizeof length, digest);
            digest = Digest(state.get(), sizeof(TextStateRecord), digest);
            if (op == OP_END) {
                ended = true;
                break;
            }
            ++stats.operators;
            if (length > 0) {
                if ((op != OP_Tj && op != OP_TJ) || !text) Fail("NextText gave a length without a Tj or TJ text");
                if (op == OP_TJ && length > (1 << 20)) Fail("NextText gave a TJ text past its bound");
                if (text && text[length] != 0) Fail("NextText gave a text without its NUL");
                digest = Digest(text, (size_t)length, digest);
            }
        }
        Line(" text %ld %s %08x", calls, ended ? "end" : "stop", digest);
        // Once more after the end (or a failure): must stay harmless, and
        // after the end it is -1 with *length 0 and nothing else written.
        char marker = 0;
        char* text = &marker;
        int length = -1;
        TextStateRecord before = *state.get();
        int op = OP_NONE;
        if (Slot("NextText", [&] { op = info->NextText(&text, &length, state.get()); }) && ended) {
            if (op != OP_END || length != 0 || text != &marker || memcmp(&before, state.get(), sizeof before) != 0)
                Fail("NextText after the end gave more than -1 and *length 0");
        }
    }

    // Two walks over the same page at once must not disturb each other:
    // step by step they give the same operators and the same Tj bytes.
    void TwinWalks() {
        CKestrinFontInformation* a = CreateFontInformation(1);
        CKestrinFontInformation* b = CreateFontInformation(1);
        One<TextStateRecord> stateA;
        One<TextStateRecord> stateB;
        long steps = 0;
        for (; a && b && steps < kMaxTwinCalls; ++steps) {
            char* textA = nullptr;
            char* textB = nullptr;
            int lengthA = 0, lengthB = 0, opA = OP_END, opB = OP_END;
            if (!Slot("NextText", [&] { opA = a->NextText(&textA, &lengthA, stateA.get()); })) break;
            // A's text stays valid until A's next such call.
            if (!Slot("NextText", [&] { opB = b->NextText(&textB, &lengthB, stateB.get()); })) break;
            if (opA != opB || (lengthA > 0) != (lengthB > 0) ||
                (lengthA > 0 && (lengthA != lengthB || memcmp(textA, textB, (size_t)lengthA) != 0)))
                Fail("two walks over one page differ");
            if (opA == OP_END) break;
        }
        // Either object is null only when memory ran out.
        Line("twin %ld%s", steps, a && b ? "" : " null");
        delete a;
        delete b;
    }

    void FontInformation(int index) {
        CKestrinFontInformation* info = CreateFontInformation(index);
        if (!info) {
            Line("fonts %d null", index);
            return;
        }
        CPDFDocument* page = info->GetDocument();
        // Slots 1 and 2 do not throw.
        int fonts = info->CountFont();
        Line("fonts %d page %s count %d", index, page ? "yes" : "no", fonts);
        if (page) Boxes(page, " boxes", index);
        Exact<char> name(260);
        for (int i = 0; i <= fonts && i < kMaxFonts; ++i) {
            int got = 0;
            // Index == count is past the end: PDFOutOfRangeException.
            if (!Slot("GetResourceName", [&] { got = info->GetResourceName((unsigned)i, name.get()); }) || !got)
                continue;
            CheckText(name.get(), 260, "GetResourceName gave a text without its NUL");
            Font(info, name.get());
        }
        Font(info, "");
        Text(info);
        delete info;
    }

    void Run(const char* path, void (*change)(void*), void* context) {
        stats.initResult = (uint32_t)KestrinInitialize(path);
        if (change) change(context);
        if (stats.initResult != 0 && !IsResultCode(stats.initResult)) Fail("KestrinInitialize gave no result code");
        int pages = KestrinCountPage();
        stats.pages = pages;
        Line("init 0x%08x pages %d", (unsigned)stats.initResult, pages);
        if (pages < 0) Fail("negative page count");
        int driven = pages < kMaxPages ? pages : kMaxPages;

        // The first page handles stay open while the other objects read the
        // same file, as a host may keep them. Only a few: each holds its
        // page's decoded contents (up to kMaxPageContentSize).
        CPDFDocument* handles[kKeptOpen] = {};
        int kept = 0;
        for (int i = 1; i <= driven; ++i) {
            CPDFDocument* page = KestrinOpenDocument(i);
            if (!page) {
                Line("page %d null", i);
                continue;
            }
            Boxes(page, "page", i);
            if (kept < kKeptOpen)
                handles[kept++] = page;
            else
                KestrinCloseDocument(page);
        }
        const int outside[] = {0, -1, pages + 1, INT_MIN, INT_MAX};
        for (int index : outside) KestrinCloseDocument(KestrinOpenDocument(index));

        Encryption();
        for (int i = 1; i <= driven; ++i) FontInformation(i);
        FontInformation(pages + 1);
        TwinWalks();

        for (int i = 0; i < kept; ++i) {
            Boxes(handles[i], "kept", i + 1);
            if (KestrinCloseDocument(handles[i]) != 0) Fail("KestrinCloseDocument gave not 0");
        }
        KestrinCloseDocument(nullptr);
        if (KestrinCountPage() != pages) Fail("page count changed");
        KestrinDispose();
        if (KestrinCountPage() != 0) Fail("page count after KestrinDispose");
        KestrinDispose();
    }

private:
    DriveStats& stats;
    FILE* report;
    uint32_t lastCode = 0; // of the last exception a slot threw
    char shown[4 * 260 + 8];
};

} // namespace

uint32_t DriveChangingFile(const char* path, void (*change)(void*), void* context, DriveStats* stats, FILE* report) {
    DriveStats local;
    DriveStats& s = stats ? *stats : local;
    s = DriveStats();
    drivenPath = path;
    Driver(s, report).Run(path, change, context);
    drivenPath = nullptr;
    return s.initResult;
}

uint32_t DriveFile(const char* path, DriveStats* stats, FILE* report) {
    return DriveChangingFile(path, nullptr, nullptr, stats, report);
}
