// SPDX-License-Identifier: Apache-2.0
// The benchmark's host: one whole-process task over the public interface, so
// that its time can be set beside a peer tool doing the same work. It prints
// the page count and a digest of every answer, which must not change when
// the library is made faster.
//
//   kestrin-bench pages FILE   every page opened, both boxes read
//   kestrin-bench fonts FILE   every font of every page: GetFontInfo,
//                              GetCharRange, GetWidths, GetCIDWidths
//   kestrin-bench text FILE    the text walk of every page
//
// With several files it does the task for each in turn, in one process (one
// file is open at a time), and names each file before its line. The status
// is 1 when a file does not open.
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
    template <class T>
    void Add(const T& v) {
        Add(&v, sizeof v);
    }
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

// One file: its page count and digest, or 1 when it does not open.
int RunFile(const char* task, const char* path, bool named) {
    if (named) std::printf("%s: ", path);
    const int result = KestrinInitialize(path);
    if (result != 0) {
        std::printf("result 0x%08x\n", static_cast<unsigned>(result));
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
        std::printf("failure 0x%08x, ", e.code);
    }
    std::printf("%d pages, digest %016llx\n", count, static_cast<unsigned long long>(digest.value));
    KestrinDispose();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "pages") != 0 && std::strcmp(argv[1], "fonts") != 0 &&
                     std::strcmp(argv[1], "text") != 0)) {
        std::fprintf(stderr, "usage: kestrin-bench pages|fonts|text FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) status |= RunFile(argv[1], argv[i], argc > 3);
    return status;
}
