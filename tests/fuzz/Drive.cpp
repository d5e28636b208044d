#include "Drive.h"

#include <kestrin/kestrin.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Bounds of the drive itself, so that one input costs bounded time.
constexpr int kMaxPages = 64;
constexpr int kMaxFonts = 64;
constexpr size_t kKeptOpen = 2;
constexpr long kMaxTextCalls = 100000;
constexpr long kMaxTwinCalls = 10000;
// Width buffers above this many entries are not handed over: a host would
// not allocate them either, and the drive has to stay within its memory.
constexpr long long kMaxEntries = 1 << 20;
constexpr unsigned kWholeArray = 0xFFFFFFFFu;
constexpr short kCanary = 0x5A5A;

// The file being driven, for the message of a failure: an abort ends the
// process before any test framework can say which input it was.
const char* drivenPath = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "kestrin-drive: %s: broken promise: %s\n", drivenPath ? drivenPath : "(no file)", what);
    std::fflush(stderr);
    std::abort();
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

void CheckText(const char* text, size_t size, const char* what) {
    if (!std::memchr(text, 0, size)) Fail(what);
}

// Buffers are exactly as large as the host is told to make them, on the heap,
// so AddressSanitizer sees a write one byte past the end. new T[0] is a valid
// allocation that no access may touch.
template <class T>
std::unique_ptr<T[]> Exact(size_t n) {
    return std::unique_ptr<T[]>(new T[n]());
}

template <class T>
std::unique_ptr<T> One() {
    return std::unique_ptr<T>(new T());
}

class Driver {
public:
    explicit Driver(DriveStats& s) : stats(s) {}

    // One font-slot call: a Kestrin::exception leaving it is allowed (slots 3
    // to 10 may throw); anything else passes through and ends the process.
    template <class F>
    bool Slot(F&& f) {
        try {
            f();
            return true;
        } catch (const Kestrin::exception& e) {
            if (!IsResultCode(e.code)) Fail("exception with a code outside the result codes");
            ++stats.exceptions;
            return false;
        }
    }

    void Boxes(CPDFDocument* page) {
        auto media = Exact<float>(4);
        auto crop = Exact<float>(4);
        page->GetBoxes(media.get(), crop.get());
        page->GetBoxes(nullptr, crop.get());
        page->GetBoxes(media.get(), nullptr);
        page->GetBoxes(nullptr, nullptr);
    }

    void Encryption() {
        CKestrinEncryption* enc = CreateEncryption();
        if (!enc) return;
        enc->IsEncrypted();
        enc->NeedsPassword();
        auto info = One<EncryptionInfo>();
        enc->GetInfo(info.get());
        enc->GetPermissions();
        const std::string longPassword(300, 'p');
        const char* passwords[] = {
            nullptr, "", "user", "owner", "0123456789012345678901234567890123456789", longPassword.c_str()};
        for (const char* password : passwords) {
            int auth = enc->Authenticate(password);
            if (auth != AUTH_FAILED && auth != AUTH_USER && auth != AUTH_OWNER && auth != AUTH_UNKNOWN_HANDLER)
                Fail("Authenticate gave no KestrinAuth");
        }
        delete enc;
    }

    void Widths(CKestrinFontInformation* info, const char* font) {
        int first = -1, last = -1, known = 0;
        if (!Slot([&] { known = info->GetCharRange(font, &first, &last); })) return;
        if (!known && (first != 0 || last != 0)) Fail("GetCharRange gave 0 without setting both ends to 0");
        long long entries = known ? (long long)last - first + 1 : 0;
        if (entries > kMaxEntries) return;
        if (entries > 0) {
            auto widths = Exact<short>((size_t)entries);
            Slot([&] { info->GetWidths(font, widths.get()); });
            return;
        }
        // No range: nothing may be written, and the answer is 0.
        short guarded[16];
        for (short& w : guarded) w = kCanary;
        int got = -1;
        if (!Slot([&] { got = info->GetWidths(font, guarded); })) return;
        for (short w : guarded)
            if (w != kCanary) Fail("GetWidths wrote without a character range");
        if (!known && got != 0) Fail("GetWidths gave 1 without a character range");
    }

    // "W" skeleton, then each element, each first sized with a null buffer,
    // then with a buffer one short (nothing may be written), then exactly.
    void CIDWidths(CKestrinFontInformation* info, const char* font, unsigned index) {
        unsigned count = 0;
        if (!Slot([&] { info->GetCIDWidths(font, nullptr, &count, index); })) return;
        if (count == 0 || count > kMaxEntries) return;
        unsigned need = count;
        auto shortBuffer = Exact<int>(need - 1);
        count = need - 1;
        Slot([&] { info->GetCIDWidths(font, shortBuffer.get(), &count, index); });
        auto values = Exact<int>(need);
        count = need;
        Slot([&] { info->GetCIDWidths(font, values.get(), &count, index); });
        if (count > need) Fail("GetCIDWidths reported more entries than it was asked for");
    }

    void Font(CKestrinFontInformation* info, const char* font) {
        ++stats.fonts;
        Widths(info, font);
        auto box = Exact<float>(4);
        Slot([&] { info->GetFontBBox(font, box.get()); });
        auto base = Exact<char>(260);
        int got = 0;
        if (Slot([&] { got = info->GetBaseFont(font, base.get()); }) && got)
            CheckText(base.get(), 260, "GetBaseFont gave a text without its NUL");
        auto record = One<FontInfoRecord>();
        if (Slot([&] { info->GetFontInfo(font, record.get()); })) {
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
        }
        unsigned elements = 0;
        Slot([&] { info->GetCIDWidths(font, nullptr, &elements, kWholeArray); });
        CIDWidths(info, font, kWholeArray);
        for (unsigned i = 0; i < elements && i < kMaxEntries; ++i) CIDWidths(info, font, i);
        // Past the end of "W": a number there must not be written through null.
        unsigned count = 0;
        Slot([&] { info->GetCIDWidths(font, nullptr, &count, elements); });
        auto none = Exact<int>(0);
        count = 0;
        Slot([&] { info->GetCIDWidths(font, none.get(), &count, 0); });
    }

    void Text(CKestrinFontInformation* info) {
        auto state = One<TextStateRecord>();
        bool ended = false;
        for (long i = 0; i < kMaxTextCalls; ++i) {
            char* text = nullptr;
            int length = 0;
            int op = OP_END;
            if (!Slot([&] { op = info->NextText(&text, &length, state.get()); })) break;
            if (op < OP_END || op > OP_Tz) Fail("NextText gave no operator code");
            if (length < 0) Fail("NextText left a negative length");
            CheckText(state->fontName, sizeof state->fontName, "TextStateRecord.fontName without NUL");
            if (op == OP_END) {
                ended = true;
                break;
            }
            ++stats.operators;
            if (length > 0) {
                if (op != OP_Tj || !text) Fail("NextText gave a length without a Tj text");
                volatile char sink = 0;
                for (int k = 0; k < length; ++k) sink = sink ^ text[k];
                (void)sink;
            }
        }
        // Once more after the end (or a failure): must stay harmless, and
        // after the end it is -1 with *length 0 and nothing else written.
        char marker = 0;
        char* text = &marker;
        int length = -1;
        TextStateRecord before = *state;
        int op = OP_NONE;
        if (Slot([&] { op = info->NextText(&text, &length, state.get()); }) && ended) {
            if (op != OP_END || length != 0 || text != &marker || std::memcmp(&before, state.get(), sizeof before) != 0)
                Fail("NextText after the end gave more than -1 and *length 0");
        }
    }

    // Two walks over the same page at once must not disturb each other:
    // step by step they give the same operators and the same Tj bytes.
    void TwinWalks() {
        CKestrinFontInformation* a = CreateFontInformation(1);
        CKestrinFontInformation* b = CreateFontInformation(1);
        auto stateA = One<TextStateRecord>();
        auto stateB = One<TextStateRecord>();
        for (long i = 0; a && b && i < kMaxTwinCalls; ++i) {
            char* textA = nullptr;
            char* textB = nullptr;
            int lengthA = 0, lengthB = 0, opA = OP_END, opB = OP_END;
            if (!Slot([&] { opA = a->NextText(&textA, &lengthA, stateA.get()); })) break;
            std::string shownA(lengthA > 0 ? textA : "", lengthA > 0 ? (size_t)lengthA : 0);
            if (!Slot([&] { opB = b->NextText(&textB, &lengthB, stateB.get()); })) break;
            std::string shownB(lengthB > 0 ? textB : "", lengthB > 0 ? (size_t)lengthB : 0);
            if (opA != opB || shownA != shownB) Fail("two walks over one page differ");
            if (opA == OP_END) break;
        }
        delete a;
        delete b;
    }

    void FontInformation(int index) {
        CKestrinFontInformation* info = CreateFontInformation(index);
        if (!info) return;
        if (CPDFDocument* page = info->GetDocument()) Boxes(page);
        // Slots 1 and 2 do not throw.
        int fonts = info->CountFont();
        auto name = Exact<char>(260);
        for (int i = 0; i <= fonts && i < kMaxFonts; ++i) {
            int got = 0;
            // Index == count is past the end: PDFOutOfRangeException.
            if (!Slot([&] { got = info->GetResourceName((unsigned)i, name.get()); }) || !got) continue;
            CheckText(name.get(), 260, "GetResourceName gave a text without its NUL");
            Font(info, name.get());
        }
        Font(info, "");
        Text(info);
        delete info;
    }

    void Run(const char* path) {
        stats.initResult = (uint32_t)KestrinInitialize(path);
        if (stats.initResult != 0 && !IsResultCode(stats.initResult)) Fail("KestrinInitialize gave no result code");
        int pages = KestrinCountPage();
        stats.pages = pages;
        if (pages < 0) Fail("negative page count");
        int driven = pages < kMaxPages ? pages : kMaxPages;

        // The first page handles stay open while the other objects read the
        // same file, as a host may keep them. Only a few: each holds its
        // page's decoded contents (up to kMaxPageContentSize).
        std::vector<CPDFDocument*> handles;
        for (int i = 1; i <= driven; ++i)
            if (CPDFDocument* page = KestrinOpenDocument(i)) {
                Boxes(page);
                if (handles.size() < kKeptOpen)
                    handles.push_back(page);
                else
                    KestrinCloseDocument(page);
            }
        for (int index : {0, -1, pages + 1, INT_MIN, INT_MAX}) KestrinCloseDocument(KestrinOpenDocument(index));

        Encryption();
        for (int i = 1; i <= driven; ++i) FontInformation(i);
        FontInformation(pages + 1);
        TwinWalks();

        for (CPDFDocument* page : handles) {
            Boxes(page);
            if (KestrinCloseDocument(page) != 0) Fail("KestrinCloseDocument gave not 0");
        }
        KestrinCloseDocument(nullptr);
        if (KestrinCountPage() != pages) Fail("page count changed");
        KestrinDispose();
        if (KestrinCountPage() != 0) Fail("page count after KestrinDispose");
        KestrinDispose();
    }

private:
    DriveStats& stats;
};

} // namespace

uint32_t DriveFile(const char* path, DriveStats* stats) {
    DriveStats local;
    DriveStats& s = stats ? *stats : local;
    s = DriveStats();
    drivenPath = path;
    Driver(s).Run(path);
    drivenPath = nullptr;
    return s.initResult;
}
