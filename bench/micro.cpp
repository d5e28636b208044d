// SPDX-License-Identifier: Apache-2.0
// Micro-benchmarks of the hot inner pieces, below the public interface: the
// byte stream, the tokenizer, the object reader and the decoders of the
// filter service. They say where time goes inside one layer; whole-process
// speed against the peers is bench/bench.py's work.
//
//   build/bench/kestrin-micro [--benchmark_filter=Tokenizer]
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "api/HostTables.h"
#include "codecs/CKestrinFilter.h"
#include "core/CInputStream.h"
#include "core/CKestrinMemory.h"
#include "core/CKestrinStream.h"
#include "objects/ByteSource.h"
#include "objects/CPDFTokenizer.h"
#include "objects/FilterBits.h"

namespace {

// Page dictionaries as a page tree's leaves hold them, one after another.
std::string PageDictionaries(int count) {
    std::string text;
    char line[400];
    for (int i = 0; i < count; ++i) {
        // The box heights cycle through 50 values: i = 0 gives 792 and 782, i = 49 gives 743 and
        // 733, and i = 50 starts over. The Contents number differs in every dictionary.
        std::snprintf(line, sizeof line,
                      "<< /Type /Page /Parent 20011 0 R /MediaBox [0 0 612 %d] /CropBox [10 10 602 %d] "
                      "/Resources << /Font << /F1 3 0 R /F2 5 0 R /F3 7 0 R /F4 10 0 R >> /ProcSet [/PDF /Text] >> "
                      "/Contents %d 0 R >>\n",
                      792 - i % 50, 782 - i % 50, 21346 + i);
        text += line;
    }
    return text;
}

// Content as pages hold it: text objects with their operators.
std::string Content(size_t size) {
    std::string text;
    char line[128];
    for (unsigned n = 0; text.size() < size; ++n) {
        // The remainders keep the font within F1 to F4 and the vertical position within 101 to
        // 700, however far n counts.
        std::snprintf(line, sizeof line, "BT /F%u 12 Tf 72 %u Td (Line %u of the page) Tj ET\n", n % 4 + 1,
                      700 - n % 600, n);
        text += line;
    }
    // The loop stops at the first whole line that reaches size, so this may cut the last line in
    // the middle; callers get exactly size bytes.
    text.resize(size);
    return text;
}

// Compresses in one call into a buffer of the worst-case length. compress2 reads size as the room
// available and writes back the length used, to which the buffer is then cut.
std::string Deflate(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(size);
    return out;
}

// Writes two digits a byte, high half first, so 'B' (0x42) becomes "42", and ends with the > that
// marks the end of the data. The unsigned loop variable keeps the table index within 0 to 15 for
// bytes above 127.
std::string AsciiHex(const std::string& data) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : data) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out + ">";
}

// Literal runs of 128 bytes, then the end marker.
std::string RunLength(const std::string& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); i += 128) {
        const size_t n = data.size() - i < 128 ? data.size() - i : 128;
        // A length byte L below 128 announces L + 1 literal bytes. 200 bytes of data become 127
        // and 128 bytes, then 71 and 72 bytes, then the marker 128: 203 in all.
        out += static_cast<char>(n - 1);
        out.append(data, i, n);
    }
    return out + static_cast<char>(128);
}

// The memory and filter services over the installed host tables.
struct Services {
    // The tables are installed before the services that are given pointers to them, and the memory
    // service exists before the filter service built on it.
    Services() {
        InstallAllocatorTable(&allocator);
        InstallDecoderSet(&decoders);
        memory = new CKestrinMemoryImpl(&allocator, nullptr);
        filter = new CKestrinFilterImpl(*memory);
        filter->SetDecoderSet(&decoders, true);
        filter->SetClientData(&client);
    }
    ~Services() {
        // Reverse order of construction: the filter service was given a reference to the memory
        // service, so it goes first.
        delete filter;
        delete memory;
    }
    HostAllocatorTable allocator{};
    HostDecoderSet decoders{};
    ClientBlock client{};
    CKestrinMemoryImpl* memory = nullptr;
    CKestrinFilterImpl* filter = nullptr;
};

// Set by main for the time the benchmarks run; they use it without a null check.
Services* services = nullptr;

void ByteStreamReadByte(benchmark::State& state) {
    const std::string path = "kestrin-micro-stream.bin";
    const std::string bytes = Content(4u << 20);
    {
        // The inner block closes the file at its end, which flushes the buffered bytes before the
        // input stream opens the same path.
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
            state.SkipWithError("cannot write the stream file");
            return;
        }
    }
    CInputStreamImpl input(path.c_str());
    if (input.Open() != 0) {
        state.SkipWithError("cannot open the stream file");
        return;
    }
    CKestrinStreamImpl stream(&input);
    for (auto _ : state) {
        // The previous pass left the stream at its end; without the seek, later passes would read
        // nothing.
        stream.Seek(0, ORIGIN_BEGIN);
        unsigned sum = 0;
        for (int c; (c = stream.ReadByte()) != -1;) sum += static_cast<unsigned>(c);
        benchmark::DoNotOptimize(sum);
    }
    // Closed before the removal, since Windows does not remove a file that is still open.
    input.Close();
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(ByteStreamReadByte)->Unit(benchmark::kMillisecond);

void TokenizerGetToken(benchmark::State& state) {
    const std::string text = PageDictionaries(1000);
    for (auto _ : state) {
        // Source and tokenizer are made anew in each pass so that it starts at the first byte;
        // their construction is part of the measured time.
        Kestrin::MemoryByteSource source(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned>(text.size()));
        Kestrin::CPDFTokenizer tokenizer(*services->memory, &source);
        char token[Kestrin::kTokenBufferSize];
        int length = 0;
        int tokens = 0;
        while (tokenizer.GetToken(token, sizeof token, &length)) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(TokenizerGetToken)->Unit(benchmark::kMicrosecond);

// Reading and deleting page dictionaries: the objects a page-tree walk
// builds for every leaf.
void ObjectReaderPageDictionaries(benchmark::State& state) {
    const std::string text = PageDictionaries(1000);
    for (auto _ : state) {
        Kestrin::MemoryByteSource source(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned>(text.size()));
        Kestrin::CPDFTokenizer tokenizer(*services->memory, &source);
        int objects = 0;
        while (tokenizer.ReadObject()) ++objects;
        benchmark::DoNotOptimize(objects);
    }
    // The 1000 is the count passed to PageDictionaries above, not the objects counted in the loop;
    // the two must change together.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(ObjectReaderPageDictionaries)->Unit(benchmark::kMicrosecond);

// One decoding through the filter service, the output taken as a stream's
// data is.
void Decode(benchmark::State& state, unsigned kind, const std::string& encoded, size_t decodedSize) {
    CKestrinFilterImpl* filter = services->filter;
    for (auto _ : state) {
        filter->Begin(StepCode(kind), 1);
        filter->SetInput(encoded.data(), static_cast<unsigned>(encoded.size()));
        void* output = nullptr;
        unsigned length = 0;
        filter->Run(&output, &length);
        // A wrong length stops the benchmark with an error, so no speed is reported for a decoding
        // that came out short or long.
        if (length != decodedSize) {
            state.SkipWithError("decoded size differs");
            return;
        }
        // The output is taken over and freed in every pass, so buffers do not pile up over the
        // iterations; the cost of this is within the measured time.
        services->memory->Free(filter->TakeOutput(output, length));
    }
    // The rate counts decoded bytes, not encoded ones, so the filters can be compared although
    // their inputs differ in size.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decodedSize));
}

void FlateDecode(benchmark::State& state) {
    // The argument is the decoded size: 200 bytes, 64 KiB or 4 MiB. Building and compressing the
    // content happens before the timed loop.
    const std::string content = Content(static_cast<size_t>(state.range(0)));
    Decode(state, FILTER_FLATE, Deflate(content), content.size());
}
BENCHMARK(FlateDecode)->Arg(200)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

void AsciiHexDecode(benchmark::State& state) {
    const std::string content = Content(1u << 20);
    Decode(state, FILTER_ASCIIHEX, AsciiHex(content), content.size());
}
BENCHMARK(AsciiHexDecode)->Unit(benchmark::kMicrosecond);

void RunLengthDecode(benchmark::State& state) {
    const std::string content = Content(1u << 20);
    Decode(state, FILTER_RUNLENGTH, RunLength(content), content.size());
}
BENCHMARK(RunLengthDecode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left over ends the program with status
    // 1 before the services are made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Services running;
    services = &running;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before running is destroyed at the return, so the pointer does not outlive its
    // object.
    services = nullptr;
    return 0;
}
