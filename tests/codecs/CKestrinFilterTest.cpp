// SPDX-License-Identifier: Apache-2.0
// The filter service over the installed decoder set and over decoder tables
// written here: chains, failures, growth of the work buffers and the cap.
#include <gtest/gtest.h>
#include <kestrin/kestrin.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PdfBuilder.h"
#include "FilterSession.h"
#include "ThrownCode.h"
#include "api/HostTables.h"
#include "codecs/CKestrinFilter.h"
#include "core/CKestrinMemory.h"
#include "core/Limits.h"
#include "core/MemoryOwner.h"

using testing_support::ThrownCode;

namespace {

// What the decoders written here share through the client data. The
// installed FlateDecode decoder reads the same block: it begins with the
// ClientBlock.
struct Client {
    ClientBlock block{};
    unsigned factor = 1;      // Repeat: output = input repeated factor times
    unsigned largestRoom = 0; // the most room any decode was offered
    size_t offset = 0;        // ResumingDecode: the next byte to write
    unsigned begins = 0;      // ResumingBegin: the begins so far
    unsigned decodes = 0;     // NeedOneMoreDecode: the decodes so far
    unsigned ends = 0;        // FakeEnd: the ends so far
    int beginResult = static_cast<int>(DECODER_OK);
    int decodeResult = static_cast<int>(DECODER_OK);
    int endResult = static_cast<int>(DECODER_OK);
};

int FakeBegin(void* client) { return static_cast<Client*>(client)->beginResult; }
int FakeSetup(int, void*) { return 0; }
int FakeSetInput(const void* data, unsigned length, void* client) {
    static_cast<Client*>(client)->block = ClientBlock{data, length, 0, nullptr};
    return 0;
}
int FakeEnd(void* client) {
    Client* c = static_cast<Client*>(client);
    ++c->ends;
    return c->endResult;
}

// Writes the input factor times, as much as fits; reports what it wrote.
int RepeatDecode(void* output, unsigned* length, void* client) {
    Client* c = static_cast<Client*>(client);
    if (*length > c->largestRoom) c->largestRoom = *length;
    unsigned char* out = static_cast<unsigned char*>(output);
    unsigned written = 0;
    for (unsigned i = 0; i < c->factor && written < *length; ++i) {
        const unsigned n = c->block.length < *length - written ? c->block.length : *length - written;
        std::memcpy(out + written, c->block.data, n);
        written += n;
    }
    *length = written;
    return c->decodeResult;
}

// A decompression bomb's answer: the room is always filled (nothing is
// written, so no memory is touched).
int FillDecode(void*, unsigned* length, void* client) {
    Client* c = static_cast<Client*>(client);
    if (*length > c->largestRoom) c->largestRoom = *length;
    return static_cast<int>(DECODER_OK);
}

HostDecoderTable repeatTable = {FakeBegin, FakeSetup, FakeSetInput, nullptr, RepeatDecode, FakeEnd};
HostDecoderTable fillTable = {FakeBegin, FakeSetup, FakeSetInput, nullptr, FillDecode, FakeEnd};

class FilterService : public testing::Test {
protected:
    // Runs one decoding; the decoded bytes, or "" with *code set.
    std::string Decode(uint32_t chain, const std::string& input, uint32_t* code, void** output = nullptr) {
        void* out = nullptr;
        unsigned length = 0;
        *code = ThrownCode([&] {
            filter->Begin(chain, 0);
            filter->SetInput(input.data(), static_cast<unsigned>(input.size()));
            filter->Run(&out, &length);
        });
        if (output) *output = out;
        return *code == 0 ? std::string(static_cast<char*>(out), length) : std::string();
    }

    // Decodes FlateDecode steps with table alone.
    void UseFlate(HostDecoderTable* table) {
        flateOnly = HostDecoderSet{};
        flateOnly.flate = table;
        filter->SetDecoderSet(&flateOnly);
    }

    Client client;
    HostDecoderSet flateOnly{};
    testing_support::FilterSession session{&client};
    HostAllocatorTable& allocator = session.allocator;
    HostDecoderSet& installed = session.installed;
    CKestrinFilterImpl* filter = session.filter;
};

TEST_F(FilterService, InstalledFlateOneAndTwoSteps) {
    const std::string text = "BT (one) Tj ET BT (two) Tj ET";
    uint32_t code = 1;
    void* output = nullptr;
    EXPECT_EQ(Decode(FILTER_FLATE, fixture::Deflate(text), &code, &output), text);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(output, filter->bufferA);

    EXPECT_EQ(Decode(0x88, fixture::Deflate(fixture::Deflate(text)), &code, &output), text);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(output, filter->bufferB);
}

// Each step gets its own parameters, and a later Begin forgets them.
TEST_F(FilterService, StepParametersBelongToTheirStepAndDecoding) {
    const std::string rows = "abcdefgh";
    const std::string stored = fixture::Deflate(fixture::DeflatePng(rows, 4, 1));
    const FilterStepParameters steps[] = {{0, {1, 1, 8, 1}}, {0, {12, 1, 8, 4}}};
    void* out = nullptr;
    unsigned length = 0;
    filter->BeginSteps(0x88, steps);
    filter->SetInput(stored.data(), static_cast<unsigned>(stored.size()));
    filter->Run(&out, &length);
    EXPECT_EQ(std::string(static_cast<char*>(out), length), rows);
    EXPECT_EQ(out, filter->bufferB);

    uint32_t code = 1;
    EXPECT_EQ(Decode(0x88, stored, &code), fixture::PngPredict(rows, 4, 1));
    EXPECT_EQ(code, 0u);
}

TEST_F(FilterService, ChainsWithoutADecoderFail) {
    const std::string input = fixture::Deflate("x");
    // 0, 0x40 and 0x80 have no step in their lowest group; codes 10 to 15
    // name no kind; 0x68 and 0x98 run FlateDecode and then find DCTDecode
    // and JPXDecode, which have no decoder, nor has CCITTFaxDecode (5).
    for (uint32_t chain : {0x0u, 0x40u, 0x80u, 0xFu, 0xAu, 0xA8u, 0x68u, 0x98u, 0x5u, 0x7u}) {
        uint32_t code = 0;
        Decode(chain, input, &code);
        EXPECT_EQ(code, PDF_E_FILTER) << std::hex << chain;
    }
    // The library decodes LZWDecode itself where the set has no table for
    // it; a table of the host's comes first.
    uint32_t code = 1;
    EXPECT_EQ(Decode(FILTER_LZW, fixture::LzwEncode("xyz"), &code), "xyz");
    EXPECT_EQ(code, 0u);
    HostDecoderSet withLzw = installed;
    withLzw.lzw = &repeatTable;
    client.factor = 2;
    filter->SetDecoderSet(&withLzw);
    EXPECT_EQ(Decode(FILTER_LZW, "xyz", &code), "xyzxyz");
    filter->SetDecoderSet(&installed);
    CKestrinFilterImpl bare(*session.memory);
    EXPECT_EQ(ThrownCode([&] { bare.Begin(FILTER_FLATE, 0); }), PDF_E_FILTER);
}

// Any answer other than DECODER_OK fails the filter; PDF_E_MEMORY, a decoder
// out of memory, is memory running out.
TEST_F(FilterService, DecoderAnswersOtherThanOkFail) {
    HostDecoderSet set{};
    set.flate = &repeatTable;
    filter->SetDecoderSet(&set);
    for (const uint32_t given : {0u, PDF_E_FILTER, PDF_E_MEMORY}) {
        for (int* answer : {&client.beginResult, &client.decodeResult, &client.endResult}) {
            client = Client();
            *answer = static_cast<int>(given);
            uint32_t code = 0;
            void* output = nullptr;
            Decode(FILTER_FLATE, "abc", &code, &output);
            EXPECT_EQ(code, given == PDF_E_MEMORY ? PDF_E_MEMORY : PDF_E_FILTER);
            EXPECT_TRUE(output == filter->bufferA) << "output is set before the failure";
        }
    }
}

// Issue: every step was offered 524,288 bytes and longer output was cut.
// The buffers grow and the step runs again; in the second step of a chain
// the first step's output moves with its buffer.
TEST_F(FilterService, OutputBeyondTheWorkBufferComesBackWhole) {
    HostDecoderSet set{};
    set.flate = &repeatTable;
    filter->SetDecoderSet(&set);
    client.factor = 4;
    std::string input(200001, '\0');
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>('a' + i % 23);

    uint32_t code = 1;
    const std::string output = Decode(0x88, input, &code);
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(output.size(), input.size() * 16);
    for (size_t k = 0; k < 16; ++k) {
        ASSERT_EQ(output.compare(k * input.size(), input.size(), input), 0) << "copy " << k;
    }
    EXPECT_GE(filter->capacity, 16 * input.size());

    // The next decoding gives the room back.
    client.factor = 1;
    EXPECT_EQ(Decode(FILTER_FLATE, "abc", &code), "abc");
    EXPECT_EQ(filter->capacity, kFilterBufferSize);
}

// A decoder that fills any room it gets: the buffers grow up to the cap on
// one stream's decoded size, and the decoding then fails.
TEST_F(FilterService, DecodedSizeBeyondTheCapFails) {
    HostDecoderSet set{};
    set.flate = &fillTable;
    filter->SetDecoderSet(&set);
    uint32_t code = 0;
    void* output = nullptr;
    Decode(FILTER_FLATE, "bomb", &code, &output);
    EXPECT_EQ(code, PDF_E_FILTER);
    EXPECT_EQ(client.largestRoom, Kestrin::kMaxDecodedStreamSize);
    EXPECT_TRUE(output == filter->bufferA);
}

// The installed FlateDecode decoder goes on past a full room: the output
// comes back whole around the size of the first room and far beyond it.
TEST_F(FilterService, FlateOutputAroundAndBeyondTheFirstRoom) {
    for (const unsigned size :
         {kFilterBufferSize - 1, kFilterBufferSize, kFilterBufferSize + 1, 3 * kFilterBufferSize + 5}) {
        SCOPED_TRACE(size);
        std::string text(size, '\0');
        for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 131 % 251);
        uint32_t code = 1;
        EXPECT_TRUE(Decode(FILTER_FLATE, fixture::Deflate(text), &code) == text);
        EXPECT_EQ(code, 0u);
    }
}

// Issue: the need guessed from the ratio of the first room was taken for
// the size: data that packs well at first and not later (here 640 KiB of
// zeros, then 300,000 bytes that do not pack) was refused at the cap,
// though it inflates to under 1 MiB. Nor does a guess make the room grow
// more than kMaxGuessedGrowth times at once (it guessed 164 MB).
TEST_F(FilterService, AGuessedNeedPastTheCapFailsNothing) {
    std::string text(640u << 10, '\0');
    uint32_t state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        text += static_cast<char>(state >> 24);
    }
    uint32_t code = 1;
    EXPECT_TRUE(Decode(FILTER_FLATE, fixture::Deflate(text), &code) == text);
    EXPECT_EQ(code, 0u);
    EXPECT_LE(filter->capacity, kMaxGuessedGrowth * kFilterBufferSize + 1);
}

// A decoder that goes on where its room ended: output = input repeated
// factor times, and a report above the room is the whole size it needs.
int ResumingBegin(void* client) {
    Client* c = static_cast<Client*>(client);
    c->offset = 0;
    ++c->begins;
    return static_cast<int>(DECODER_OK);
}
int ResumingDecode(void* output, unsigned* length, void* client) {
    Client* c = static_cast<Client*>(client);
    const size_t total = size_t{c->block.length} * c->factor;
    unsigned char* out = static_cast<unsigned char*>(output);
    unsigned written = 0;
    for (; written < *length && c->offset < total; ++written, ++c->offset) {
        out[written] = static_cast<const unsigned char*>(c->block.data)[c->offset % c->block.length];
    }
    *length = c->offset < total ? static_cast<unsigned>(total) : written;
    return static_cast<int>(DECODER_OK);
}

// In the first step the decoder goes on in the grown buffers (one begin);
// in the second, whose input moves as the buffers grow, it runs again.
TEST_F(FilterService, FirstStepGoesOnLaterStepsRunAgain) {
    HostDecoderTable resumingTable = {ResumingBegin, FakeSetup, FakeSetInput, nullptr, ResumingDecode, FakeEnd};
    UseFlate(&resumingTable);
    client.factor = 2;
    std::string input(kFilterBufferSize * 3 / 2, '\0');
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>('a' + i % 23);
    uint32_t code = 1;
    EXPECT_EQ(Decode(FILTER_FLATE, input, &code), input + input);
    EXPECT_EQ(client.begins, 1u);
    EXPECT_EQ(filter->capacity, 2 * input.size() + 1);

    client.begins = 0;
    const std::string output = Decode(0x88, input, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(output == input + input + input + input);
    EXPECT_EQ(client.begins, 3u);
}

// The output is taken as a block of its own: a grown buffer is handed over
// and the buffers are back at their first size; small output is copied.
TEST_F(FilterService, TakenOutputKeepsTheBytesAndGivesTheRoomBack) {
    std::string large(kFilterBufferSize * 2 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 37 % 253);
    for (const std::string& text : {large, std::string("small")}) {
        SCOPED_TRACE(text.size());
        uint32_t code = 1;
        void* out = nullptr;
        ASSERT_EQ(Decode(FILTER_FLATE, fixture::Deflate(text), &code, &out).size(), text.size());
        Kestrin::MemoryOwner<unsigned char> taken = Kestrin::OwnBlock(
            *session.memory, static_cast<unsigned char*>(filter->TakeOutput(out, static_cast<unsigned>(text.size()))));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(taken.get()), text.size()), text);
        EXPECT_TRUE(taken.get() != filter->bufferA && taken.get() != filter->bufferB);
        EXPECT_EQ(filter->capacity, kFilterBufferSize);
    }
    uint32_t code = 1;
    EXPECT_EQ(Decode(FILTER_FLATE, fixture::Deflate("again"), &code), "again");
}

// A decoder that always claims one byte more than its room: the buffers
// still at least double, so they reach the cap in few calls, and fail there.
int NeedOneMoreDecode(void*, unsigned* length, void* client) {
    ++static_cast<Client*>(client)->decodes;
    *length += 1;
    return static_cast<int>(DECODER_OK);
}

TEST_F(FilterService, ClaimedNeedsStillGrowByDoubling) {
    HostDecoderTable needTable = {FakeBegin, FakeSetup, FakeSetInput, nullptr, NeedOneMoreDecode, FakeEnd};
    UseFlate(&needTable);
    uint32_t code = 0;
    Decode(FILTER_FLATE, "claim", &code);
    EXPECT_EQ(code, PDF_E_FILTER);
    EXPECT_LE(client.decodes, 10u);
    // The step that began is ended, though it failed at the cap.
    EXPECT_EQ(client.ends, 1u);
}

// Growing needs memory: an allocator that refuses gives the memory code,
// and the service stays usable.
void* RefusingRealloc(void*, unsigned, void*) { return nullptr; }

TEST_F(FilterService, GrowthWithoutMemoryFails) {
    allocator.realloc = RefusingRealloc;
    const std::string large(kFilterBufferSize + 1, 'z');
    uint32_t code = 0;
    Decode(FILTER_FLATE, fixture::Deflate(large), &code);
    EXPECT_EQ(code, PDF_E_MEMORY);
    EXPECT_EQ(filter->capacity, kFilterBufferSize);
    EXPECT_EQ(Decode(FILTER_FLATE, fixture::Deflate("small"), &code), "small");
}

// Issue: damaged data gave what an earlier decoding left in the buffer.
TEST_F(FilterService, DamagedFlateGivesOnlyWhatInflated) {
    const std::string earlier(kFilterBufferSize + 1000, 'A');
    std::string text;
    for (unsigned n = 0; text.size() < 100000; ++n) text += "line " + std::to_string(n * 7919u) + " Tj\n";
    const std::string deflated = fixture::Deflate(text);
    uint32_t code = 1;
    ASSERT_EQ(Decode(FILTER_FLATE, fixture::Deflate(earlier), &code).size(), earlier.size());
    for (size_t cut : {deflated.size() * 3 / 4, deflated.size() / 2, size_t(3)}) {
        SCOPED_TRACE(cut);
        const std::string damaged = Decode(FILTER_FLATE, deflated.substr(0, cut), &code);
        EXPECT_EQ(code, 0u);
        EXPECT_LT(damaged.size(), text.size());
        EXPECT_TRUE(text.compare(0, damaged.size(), damaged) == 0) << "not a prefix of the original";
    }
    // Bytes after the end of the data are not inflated; a damaged checksum
    // still gives the data.
    std::string badChecksum = deflated;
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 1);
    EXPECT_EQ(Decode(FILTER_FLATE, badChecksum, &code), text);
    EXPECT_EQ(Decode(FILTER_FLATE, deflated + "trailing junk", &code), text);
}

} // namespace
