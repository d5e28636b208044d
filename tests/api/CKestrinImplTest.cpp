// SPDX-License-Identifier: Apache-2.0
// The library context: its arguments, and a host allocator that runs out at
// each allocation in turn.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LibrarySession.h"
#include "document/CKestrinPages.h"

using testing_support::LibrarySession;
using testing_support::OnePageDocument;

namespace {

// Fails the allocation numbered failAt (from 1); 0 fails none.
unsigned g_failAt = 0;
unsigned g_calls = 0;
void* Alloc(unsigned size, void*) { return ++g_calls == g_failAt ? nullptr : std::malloc(size); }
void* Realloc(void* block, unsigned size, void*) { return ++g_calls == g_failAt ? nullptr : std::realloc(block, size); }
int Reserved(void*) { return -1; }
void Free(void* block, void*) { std::free(block); }

TEST(Context, EveryAllocationThatFailsGivesTheMemoryCode) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>");
    // Also with a table that must be rebuilt from a scan of the file.
    const std::string clean = pdf.Build();
    for (const std::string& bytes : {clean, clean.substr(0, clean.rfind("startxref"))}) {
        SCOPED_TRACE(bytes.size());
        HostAllocatorTable table = {Alloc, Realloc, Reserved, Free};
        unsigned failAt = 1;
        for (; failAt < 1000; ++failAt) {
            SCOPED_TRACE(failAt);
            g_failAt = failAt;
            g_calls = 0;
            LibrarySession opened(bytes, &table);
            if (opened.result == 0) break;
            EXPECT_EQ(opened.result, PDF_E_MEMORY);
            EXPECT_EQ(opened.context.pages, nullptr);
            EXPECT_EQ(opened.context.CountPage(), 0);
            EXPECT_EQ(opened.context.OpenDocument(1), nullptr);
        }
        // At least the two work buffers, the cross-reference slots and the page
        // list come from the host allocator.
        EXPECT_GT(failAt, 4u);
        EXPECT_LT(failAt, 1000u);
        g_failAt = 0;
        LibrarySession opened(bytes, &table);
        EXPECT_EQ(opened.result, 0u);
        EXPECT_EQ(opened.context.CountPage(), 2);
    }
}

TEST(Context, NullArgumentsAreOutOfRange) {
    fixture::TempFile file(OnePageDocument().Build());
    CInputStreamImpl input(file.Path().c_str());
    HostAllocatorTable table{};
    HostDecoderSet decoders{};
    InstallAllocatorTable(&table);
    InstallDecoderSet(&decoders);
    {
        CKestrinImpl context;
        EXPECT_EQ(static_cast<uint32_t>(context.Initialize(nullptr, &decoders, &input)), PDF_E_OUT_OF_RANGE);
        context.Dispose();
    }
    {
        CKestrinImpl context;
        EXPECT_EQ(static_cast<uint32_t>(context.Initialize(&table, &decoders, nullptr)), PDF_E_OUT_OF_RANGE);
        EXPECT_EQ(context.OpenDocument(1), nullptr);
        EXPECT_EQ(context.CreateEncryption(), nullptr);
        context.Dispose();
    }
    // Without a decoder set the file opens; only decoding fails.
    {
        CKestrinImpl context;
        EXPECT_EQ(context.Initialize(&table, nullptr, &input), 0);
        EXPECT_EQ(context.CountPage(), 1);
        context.Dispose();
    }
}

} // namespace
