// SPDX-License-Identifier: Apache-2.0
// Two files open at once through two library contexts, each with its own
// memory service over the host allocator table (as KestrinInitialize makes
// them), read call by call in turn: page count, the boxes of every page,
// the fonts of the first page and its text walk. Each answers as it does
// alone, and each context's memory service gives back all it took.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "LibrarySession.h"

using testing_support::LibrarySession;

namespace {

// The host allocator table, and per context the blocks its memory service
// holds and the frees of blocks it did not give out.
HostAllocatorTable g_host{};
std::set<void*> g_held[2];
int g_foreignFrees[2];

template <int N>
void* Alloc(unsigned size, void* client) {
    void* block = g_host.alloc(size, client);
    if (block) g_held[N].insert(block);
    return block;
}
template <int N>
void* Realloc(void* block, unsigned size, void* client) {
    if (block && g_held[N].erase(block) == 0) ++g_foreignFrees[N];
    void* moved = g_host.realloc(block, size, client);
    if (moved) g_held[N].insert(moved);
    return moved;
}
template <int N>
int Reserved(void* client) {
    return g_host.reserved(client);
}
template <int N>
void Free(void* block, void* client) {
    if (block && g_held[N].erase(block) == 0) ++g_foreignFrees[N];
    g_host.free(block, client);
}

HostAllocatorTable g_counted[2] = {{Alloc<0>, Realloc<0>, Reserved<0>, Free<0>},
                                   {Alloc<1>, Realloc<1>, Reserved<1>, Free<1>}};

std::string Floats(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, " %g", static_cast<double>(values[i]));
        text += number;
    }
    return text;
}

// One context's reads, one call each: the page count, then each page's
// boxes, then the font count of page 1, each font, and its text operators.
class Reader {
public:
    explicit Reader(LibrarySession& opened) : context(opened.context) {}
    ~Reader() { delete info; }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The answer of the next call; "" once every call was made.
    std::string Next() {
        if (pages < 0) {
            pages = context.CountPage();
            return "pages " + std::to_string(pages);
        }
        if (page < pages) return Boxes(++page);
        if (!info) {
            info = context.CreateFontInformation(1);
            fonts = info ? info->CountFont() : 0;
            return "fonts " + std::to_string(fonts);
        }
        if (font < fonts) return Font(static_cast<unsigned>(font++));
        if (ended) return "";
        char* text = nullptr;
        int length = 0;
        TextStateRecord state{};
        const int op = info->NextText(&text, &length, &state);
        ended = op < 0;
        return "op " + std::to_string(op) + " [" + std::string(text ? text : "", static_cast<size_t>(length)) + "] " +
               state.fontName + Floats(&state.fontSize, 1) + Floats(state.matrix, 6);
    }

private:
    std::string Boxes(int index) {
        CPDFDocument* handle = context.OpenDocument(index);
        if (!handle) return "page " + std::to_string(index) + " none";
        float media[4] = {-1, -1, -1, -1};
        float crop[4] = {-1, -1, -1, -1};
        handle->GetBoxes(media, crop);
        context.CloseDocument(handle);
        return "page " + std::to_string(index) + Floats(media, 4) + " /" + Floats(crop, 4);
    }
    std::string Font(unsigned index) {
        char name[260] = {};
        char base[260] = {};
        info->GetResourceName(index, name);
        info->GetBaseFont(name, base);
        int first = 0;
        int last = 0;
        info->GetCharRange(name, &first, &last);
        std::vector<short> widths(last >= first ? static_cast<size_t>(last - first + 1) : 0u);
        std::string answer = std::string(name) + " " + base + " " + std::to_string(first) + "-" + std::to_string(last);
        if (!widths.empty() && info->GetWidths(name, widths.data())) {
            for (short width : widths) answer += " " + std::to_string(width);
        }
        return answer;
    }

    CKestrin& context;
    int pages = -1;
    int page = 0;
    CKestrinFontInformation* info = nullptr;
    int fonts = 0;
    int font = 0;
    bool ended = false;
};

// Three pages under an inherited MediaBox, one with a CropBox; the first two
// share their "Resources" by reference; a classic table.
std::string First() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Resources 6 0 R /Contents 8 0 R >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /Resources 6 0 R /CropBox [10 10 600 780] /Contents 9 0 R >>")
        .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>")
        .Object(6, "<< /Font << /F1 7 0 R >> >>")
        .Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 67 "
                   "/Widths [556 667 722] >>")
        .Stream(8, "", "BT /F1 12 Tf 72 700 Td (alpha) Tj [(be) -20 (ta)] TJ ET")
        .Stream(9, "", "BT /F1 9 Tf (page two) Tj ET")
        .Trailer("/Size 10 /Root 1 0 R");
    return pdf.Build();
}

// Two pages in an object stream behind a cross-reference stream, two fonts,
// a deflated content stream.
std::string Second() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>")
        .ObjectStream(10, {{3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
                               "/Resources << /Font << /T1 5 0 R /T2 6 0 R >> >> /Contents 7 0 R >>"},
                           {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] >>"},
                           {5, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 33 "
                               "/Widths [278 333] >>"},
                           {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}})
        .FlateStream(7, "", "BT /T2 10 Tf 1 0 0 1 5 5 Tm (gamma) Tj /T1 8 Tf (delta) ' ET")
        .Trailer("/Size 12 /Root 1 0 R")
        .XrefStream(11);
    return pdf.Build();
}

class TwoContexts : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAllocatorTable(&g_host);
        for (int c = 0; c < 2; ++c) {
            g_held[c].clear();
            g_foreignFrees[c] = 0;
        }
    }
    // Both services gave back every block, each only its own.
    void ExpectNothingHeld() {
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(c);
            EXPECT_TRUE(g_held[c].empty());
            EXPECT_EQ(g_foreignFrees[c], 0);
        }
    }
};

TEST_F(TwoContexts, InterleavedCallsAnswerAsEachFileAlone) {
    const std::string bytes[2] = {First(), Second()};
    std::vector<std::string> alone[2];
    for (int c = 0; c < 2; ++c) {
        LibrarySession opened(bytes[c], &g_counted[c]);
        ASSERT_EQ(opened.result, 0u);
        Reader reader(opened);
        for (std::string answer = reader.Next(); !answer.empty(); answer = reader.Next()) alone[c].push_back(answer);
    }
    ExpectNothingHeld();
    // The files differ in every kind of answer the walk compares.
    EXPECT_EQ(alone[0][0], "pages 3");
    EXPECT_EQ(alone[1][0], "pages 2");
    EXPECT_EQ(alone[0][2], "page 2 0 0 612 792 / 10 10 600 780");
    EXPECT_EQ(alone[1][3], "fonts 2");
    EXPECT_EQ(alone[0][5], "F1 Helvetica 65-67 556 667 722");
    EXPECT_EQ(alone[1][4], "T1 Arial 32-33 278 333");
    EXPECT_EQ(alone[0][9], "op 13 [alpha] F1 12 1 0 0 1 0 0");
    EXPECT_EQ(alone[1].back(), "op -1 [] T1 8 1 0 0 1 5 5");

    {
        LibrarySession first(bytes[0], &g_counted[0]);
        LibrarySession second(bytes[1], &g_counted[1]);
        ASSERT_EQ(first.result, 0u);
        ASSERT_EQ(second.result, 0u);
        Reader readers[2] = {Reader(first), Reader(second)};
        std::vector<std::string> together[2];
        for (bool more = true; more;) {
            more = false;
            for (int c = 0; c < 2; ++c) {
                const std::string answer = readers[c].Next();
                if (answer.empty()) continue;
                together[c].push_back(answer);
                more = true;
            }
            // Both services hold the blocks of their own open file.
            EXPECT_FALSE(g_held[0].empty());
            EXPECT_FALSE(g_held[1].empty());
        }
        EXPECT_EQ(together[0], alone[0]);
        EXPECT_EQ(together[1], alone[1]);
    }
    ExpectNothingHeld();
}

} // namespace
