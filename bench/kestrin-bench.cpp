// The benchmark's host: one whole-process task over the public interface, so
// that its time can be set beside a peer tool doing the same work. It prints
// the page count and a digest of every answer, which must not change when
// the library is made faster.
//
//   kestrin-bench pages FILE   every page opened, both boxes read
//   kestrin-bench fonts FILE   every font of every page: GetFontInfo,
//                              GetCharRange, GetWidths, GetCIDWidths
//   kestrin-bench text FILE    the text walk of every page
#include <kestrin/kestrin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// FNV-1a over the bytes of every answer.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    template <class T> void Add(const T& v) { Add(&v, sizeof v); }
};

void Pages(int count, Digest& digest) {
    for (int i = 1; i <= count; ++i) {
        CPDFDocument* page = KestrinOpenDocument(i);
        float media[4] = {-1, -1, -1, -1};
        float crop[4] = {-1, -1, -1, -1};
        if (page) page->GetBoxes(media, crop);
        digest.Add(media);
        digest.Add(crop);
        KestrinCloseDocument(page);
    }
}

void Fonts(CKestrinFontInformation* info, Digest& digest) {
    std::vector<short> widths;
    std::vector<int> values;
    const int fonts = info->CountFont();
    for (int f = 0; f < fonts; ++f) {
        char name[260] = {0};
        info->GetResourceName(static_cast<unsigned>(f), name);
        FontInfoRecord record;
        std::memset(&record, 0, sizeof record);
        info->GetFontInfo(name, &record);
        digest.Add(record);
        int first = 0, last = 0;
        info->GetCharRange(name, &first, &last);
        digest.Add(first);
        digest.Add(last);
        widths.assign(last >= first ? static_cast<size_t>(last - first + 1) : 0, 0);
        if (!widths.empty()) {
            const int n = info->GetWidths(name, widths.data());
            digest.Add(widths.data(), static_cast<size_t>(n) * sizeof(short));
        }
        unsigned elements = 0;
        info->GetCIDWidths(name, nullptr, &elements, 0xFFFFFFFFu);
        if (elements > 0) {
            values.assign(elements, 0);
            info->GetCIDWidths(name, values.data(), &elements, 0xFFFFFFFFu);
            digest.Add(values.data(), elements * sizeof(int));
        }
    }
}

void Text(CKestrinFontInformation* info, Digest& digest) {
    TextStateRecord state;
    char* text = nullptr;
    int length = 0;
    for (int op; (op = info->NextText(&text, &length, &state)) != OP_END;) {
        digest.Add(op);
        if (op == OP_Tj && text && length > 0) digest.Add(text, static_cast<size_t>(length));
        if (op == OP_Tf || op == OP_Tm) digest.Add(state);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrin-bench pages|fonts|text FILE\n");
        return 2;
    }
    const char* task = argv[1];
    const int result = KestrinInitialize(argv[2]);
    if (result != 0) {
        std::fprintf(stderr, "kestrin-bench: %s: result 0x%08x\n", argv[2], static_cast<unsigned>(result));
        KestrinDispose();
        return 1;
    }
    const int count = KestrinCountPage();
    Digest digest;
    try {
        if (std::strcmp(task, "pages") == 0) {
            Pages(count, digest);
        } else {
            const bool fonts = std::strcmp(task, "fonts") == 0;
            for (int i = 1; i <= count; ++i) {
                CKestrinFontInformation* info = CreateFontInformation(i);
                if (!info) continue;
                try {
                    fonts ? Fonts(info, digest) : Text(info, digest);
                } catch (const Kestrin::exception& e) {
                    digest.Add(e.code);
                }
                delete info;
            }
        }
    } catch (const Kestrin::exception& e) {
        std::fprintf(stderr, "kestrin-bench: failure 0x%08x\n", e.code);
    }
    std::printf("%d pages, digest %016llx\n", count, static_cast<unsigned long long>(digest.value));
    KestrinDispose();
    return 0;
}
