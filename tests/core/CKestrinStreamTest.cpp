// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "core/CInputStream.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"

namespace {

// A byte stream over a small file holding the given bytes.
struct FileStream {
    explicit FileStream(const std::string& bytes) : file(bytes), input(file.Path().c_str()), stream(&input) {}

    // ReadLine into a 260-byte buffer; the text stored, or "<0>" for 0.
    std::string Line() {
        char buffer[Kestrin::kLineBufferSize];
        const int count = stream.ReadLine(buffer);
        EXPECT_EQ(static_cast<size_t>(count), std::strlen(buffer));
        return count == 0 ? "<0>" : std::string(buffer, static_cast<size_t>(count));
    }

    fixture::TempFile file;
    CInputStreamImpl input;
    CKestrinStreamImpl stream;
};

// A file name that gives a path of the length wanted in a fresh temporary
// directory (every such directory's name has the same length), or "".
std::string NameForPathLength(size_t length) {
    const fixture::TempFile probe("");
    const size_t directory = probe.Path().rfind('/') + 1;
    if (directory >= length || length - directory > 255) return "";
    return std::string(length - directory, 'n');
}

} // namespace

TEST(CInputStream, OpensReadsAndSeeksAFile) {
    fixture::TempFile file("abcdef");
    CInputStreamImpl input(file.Path().c_str());
    EXPECT_EQ(input.Size(), 0); // not open yet
    ASSERT_EQ(input.Open(), 0);
    EXPECT_EQ(input.Size(), 6);
    EXPECT_EQ(input.ReadByte(), 'a');
    char block[3];
    EXPECT_EQ(input.Read(block, 3), 1);
    EXPECT_EQ(std::string(block, 3), "bcd");
    EXPECT_EQ(input.Read(block, 3), 0); // only two bytes left
    EXPECT_EQ(input.Seek(-1, ORIGIN_END), 0);
    EXPECT_EQ(input.ReadByte(), 'f');
    EXPECT_EQ(input.ReadByte(), -1);
    EXPECT_EQ(input.Seek(1, 0), 0); // an unknown origin means the beginning
    EXPECT_EQ(input.ReadByte(), 'b');
    input.Close();
    EXPECT_EQ(input.ReadByte(), -1);
}

TEST(CInputStream, RefusesMissingNullAndEmptyPaths) {
    EXPECT_EQ(CInputStreamImpl(nullptr).Open(), static_cast<int>(PDF_E_INPUT));
    EXPECT_EQ(CInputStreamImpl("").Open(), static_cast<int>(PDF_E_INPUT));
    fixture::TempFile file("x");
    EXPECT_EQ(CInputStreamImpl((file.Path() + ".missing").c_str()).Open(), static_cast<int>(PDF_E_INPUT));
}

// A path of 260 bytes is refused, not cut to the 259-byte path of a file
// that exists.
TEST(CInputStream, RefusesAPathOf260BytesInsteadOfCuttingIt) {
    const std::string name = NameForPathLength(259);
    if (name.empty()) GTEST_SKIP() << "temporary directory too long for a 259-byte path";
    fixture::TempFile file("%PDF-1.4\n", name);
    const std::string path259 = file.Path();
    ASSERT_EQ(path259.size(), 259u);

    CInputStreamImpl fits(path259.c_str());
    EXPECT_EQ(fits.Open(), 0);
    CInputStreamImpl tooLong((path259 + "x").c_str());
    EXPECT_EQ(tooLong.Open(), static_cast<int>(PDF_E_INPUT));
    try {
        CKestrinStreamImpl stream(&tooLong);
        ADD_FAILURE() << "the byte stream opened a 260-byte path";
    } catch (const Kestrin::exception& e) {
        EXPECT_EQ(e.code, PDF_E_INPUT);
    }
}

TEST(CKestrinStream, ThrowsInputExceptionWhenTheFileCannotBeOpened) {
    CInputStreamImpl input("no/such/file.pdf");
    EXPECT_THROW(CKestrinStreamImpl stream(&input), Kestrin::PDFInputException);
}

TEST(CKestrinStream, ReadLineKeepsLineEndsAndSkipsEmptyLines) {
    FileStream a("xyz\r\nuvw\n");
    EXPECT_EQ(a.Line(), "xyz\r");
    EXPECT_EQ(a.Line(), "uvw\n");
    EXPECT_EQ(a.Line(), "<0>");

    FileStream b("\n\n\nx");
    EXPECT_EQ(b.Line(), "x");
    EXPECT_EQ(b.Line(), "<0>");

    // A byte 0xFF ends the line unstored; reading goes on after it.
    FileStream c("ab\xff"
                 "cd\n");
    EXPECT_EQ(c.Line(), "ab");
    EXPECT_EQ(c.Line(), "cd\n");
}

// A line longer than 259 bytes is cut at 259 and the rest of it consumed;
// the bytes after the 260-byte buffer are never touched.
TEST(CKestrinStream, ReadLineNeverWritesPastItsBuffer) {
    const struct {
        size_t lineLength; // bytes before the line end
        const char* end;
        size_t stored;
    } cases[] = {
        {258, "\n", 259}, {259, "\n", 259}, {260, "\n", 259}, {400, "\r\n", 259}, {5000, "\r", 259},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lineLength);
        FileStream file(std::string(c.lineLength, 'a') + c.end + "next\n");
        struct {
            char line[Kestrin::kLineBufferSize];
            char guard[64];
        } buffer;
        std::memset(&buffer, '#', sizeof buffer);
        EXPECT_EQ(file.stream.ReadLine(buffer.line), static_cast<int>(c.stored));
        EXPECT_EQ(buffer.line[c.stored], 0);
        EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(sizeof buffer.guard, '#'));
        EXPECT_EQ(file.Line(), "next\n");
    }
}

TEST(CKestrinStream, ReadBackWalksBackwardFromTheLastByte) {
    FileStream file("%PDF\nstartxref");
    file.stream.Seek(-1, ORIGIN_END);
    std::string backwards;
    for (int i = 0; i < 9; ++i) backwards += static_cast<char>(file.stream.ReadBack());
    EXPECT_EQ(backwards, "ferxtrats");
    EXPECT_EQ(file.stream.ReadByte(), '\n');

    // At the end, and on a byte 0xFF, ReadBack gives -1 and does not move back.
    FileStream ff("a\xff"
                  "b");
    ff.stream.Seek(1, ORIGIN_BEGIN);
    EXPECT_EQ(ff.stream.ReadBack(), -1);
    EXPECT_EQ(ff.stream.ReadByte(), 'b');
    EXPECT_EQ(ff.stream.ReadBack(), -1);
}

TEST(CKestrinStream, TellFollowsReadsAndSeeks) {
    FileStream file(std::string(200, 'z'));
    EXPECT_EQ(file.stream.Size(), 200);
    file.stream.Seek(100, ORIGIN_BEGIN);
    for (int i = 0; i < 3; ++i) file.stream.ReadByte();
    file.stream.Seek(-2, ORIGIN_CURRENT);
    EXPECT_EQ(file.stream.Tell(), 101);
    char block[10];
    EXPECT_EQ(file.stream.Read(block, 10), 1);
    EXPECT_EQ(file.stream.Tell(), 111);
    file.stream.Seek(-5, ORIGIN_END);
    EXPECT_EQ(file.stream.Tell(), 195);
    EXPECT_EQ(file.stream.Read(block, 10), 0); // past the end
}

// Only bytes that came are counted: reads at the end leave Tell on the size.
TEST(CKestrinStream, ReadingAtTheEndDoesNotMoveTell) {
    FileStream file("ab");
    file.stream.Seek(1, ORIGIN_BEGIN);
    EXPECT_EQ(file.stream.ReadByte(), 'b');
    for (int i = 0; i < 3; ++i) EXPECT_EQ(file.stream.ReadByte(), -1);
    EXPECT_EQ(file.stream.Tell(), 2);
    EXPECT_EQ(file.Line(), "<0>");
    EXPECT_EQ(file.stream.Tell(), 2);
    file.stream.Seek(-1, ORIGIN_CURRENT);
    EXPECT_EQ(file.stream.ReadByte(), 'b');
}

TEST(CKestrinStream, PeekLeavesThePositionAlone) {
    FileStream file("a\xff");
    EXPECT_EQ(file.stream.Peek(), 'a');
    EXPECT_EQ(file.stream.Tell(), 0);
    EXPECT_EQ(file.stream.ReadByte(), 'a');
    EXPECT_EQ(file.stream.Peek(), -1); // the byte 0xFF
    EXPECT_EQ(file.stream.ReadByte(), 0xFF);
    // At the end nothing was read, so nothing may be stepped back over.
    EXPECT_EQ(file.stream.Peek(), -1);
    EXPECT_EQ(file.stream.Tell(), 2);
    EXPECT_EQ(file.stream.ReadByte(), -1);
}

namespace {

// The byte stream as it reads through the C library, byte by byte: the
// model the block reading must follow exactly (a failed seek before the
// start leaves the file where it was while the counter moves).
struct ModelStream {
    explicit ModelStream(const char* path) : input(path) { input.Open(); }
    int Seek(int32_t offset, int origin) {
        const int64_t base = origin == ORIGIN_CURRENT ? position : origin == ORIGIN_END ? input.Size() : 0;
        if (origin == ORIGIN_CURRENT || origin == ORIGIN_END || origin == ORIGIN_BEGIN) {
            position = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, base + offset)));
        }
        return input.Seek(offset, origin);
    }
    int ReadByte() {
        const int byte = input.ReadByte();
        if (byte != -1) ++position;
        return byte;
    }
    int Read(char* buffer, unsigned size) {
        position += static_cast<int32_t>(size);
        return input.Read(buffer, size);
    }
    // The line rules of the byte stream: the line end kept, lines of nothing
    // but their end skipped, 259 bytes stored, 0xFF or the end ends a line.
    std::string ReadLine() {
        for (;;) {
            std::string line;
            bool cut = false;
            for (;;) {
                const int byte = ReadByte();
                if ((byte & 0xFF) == 0xFF) break;
                if (line.size() < Kestrin::kLineBufferSize - 1) {
                    line += static_cast<char>(byte);
                } else {
                    cut = true;
                }
                if (byte == '\r' || byte == '\n') break;
            }
            if (!cut && (line == "\n" || line == "\r")) continue;
            return line;
        }
    }
    CInputStreamImpl input;
    int32_t position = 0;
};

// Reads, seeks, borrowed blocks and lines over a file of fileSize bytes,
// against the byte-by-byte model: same bytes, same results, same Tell.
// Reads take up to maxRead bytes.
void CompareWithTheModel(size_t fileSize, size_t maxRead, int steps) {
    std::string bytes(fileSize, '\0');
    // Lines shorter and longer than the 259 bytes a line keeps, CR and 0xFF
    // among them, some of them across the blocks' edges.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t line = i < bytes.size() / 2 ? 251 : 613;
        bytes[i] = static_cast<char>(i % 1733 == 0 ? 0xFF : i % 997 == 0 ? '\r' : i % line == 0 ? '\n' : 'a' + i % 23);
    }
    FileStream file(bytes);
    ModelStream model(file.file.Path().c_str());
    uint32_t seed = 12345;
    auto next = [&](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const int32_t size = static_cast<int32_t>(bytes.size());
    std::vector<char> got(maxRead), want(got.size());
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        switch (next(6)) {
        case 0: {
            const int origin = 1 + static_cast<int>(next(3));
            const int32_t offset = static_cast<int32_t>(next(static_cast<uint32_t>(size) + 200)) - 100 -
                                   (origin == ORIGIN_END       ? size
                                    : origin == ORIGIN_CURRENT ? size / 2
                                                               : 0);
            ASSERT_EQ(file.stream.Seek(offset, origin), model.Seek(offset, origin));
            break;
        }
        case 1:
            for (unsigned n = next(300); n > 0; --n) ASSERT_EQ(file.stream.ReadByte(), model.ReadByte());
            break;
        case 2: {
            const unsigned n = next(4) == 0 ? next(static_cast<uint32_t>(got.size())) : next(100);
            std::fill(got.begin(), got.end(), 0);
            std::fill(want.begin(), want.end(), 0);
            ASSERT_EQ(file.stream.Read(got.data(), n), model.Read(want.data(), n));
            ASSERT_EQ(got, want);
            break;
        }
        case 3: {
            const unsigned char* data = nullptr;
            const unsigned available = file.stream.Borrow(&data);
            const unsigned used = available ? next(available + 1) : 0;
            for (unsigned i = 0; i < used; ++i) ASSERT_EQ(data[i], model.ReadByte());
            file.stream.Skip(used);
            if (available == 0) {
                ASSERT_EQ(model.ReadByte(), -1);
            }
            break;
        }
        case 4: {
            char line[Kestrin::kLineBufferSize];
            const int count = file.stream.ReadLine(line);
            ASSERT_EQ(std::string(line, static_cast<size_t>(count)), model.ReadLine());
            break;
        }
        default: {
            const int back = file.stream.ReadBack();
            const int byte = model.ReadByte();
            ASSERT_EQ(back, byte == 0xFF ? -1 : byte);
            if (back != -1) model.Seek(-2, ORIGIN_CURRENT);
            break;
        }
        }
        ASSERT_EQ(file.stream.Tell(), model.position);
    }
}

} // namespace

TEST(CKestrinStream, BlocksReadAsTheFileReadsByteByByte) {
    CompareWithTheModel(3 * kStreamBlockSize + 1234, 2 * kStreamBlockSize + 10, 4000);
}

// A file of more blocks than are kept: blocks are dropped and read again,
// and long reads run over kept and unkept blocks alike.
TEST(CKestrinStream, BlocksDroppedAndReadAgainGiveTheSameBytes) {
    CompareWithTheModel((Kestrin::kMaxCachedFileBlocks + 5) * kStreamBlockSize + 77, 6 * kStreamBlockSize + 3, 6000);
}

// A file that shrinks while it is open: nothing past its new end is given,
// whether its block was kept or not; what it still holds reads as before.
TEST(CKestrinStream, AFileThatShrinksGivesNothingPastItsNewEnd) {
    std::string bytes(3 * kStreamBlockSize, 'a');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    FileStream file(bytes);
    file.stream.Seek(10, ORIGIN_BEGIN);
    EXPECT_EQ(file.stream.ReadByte(), 'a' + 10);
    std::filesystem::resize_file(file.file.Path(), kStreamBlockSize + 100);

    file.stream.Seek(2 * kStreamBlockSize + 5, ORIGIN_BEGIN);
    EXPECT_EQ(file.stream.ReadByte(), -1);
    std::vector<char> block(2 * kStreamBlockSize);
    file.stream.Seek(kStreamBlockSize, ORIGIN_BEGIN);
    EXPECT_EQ(file.stream.Read(block.data(), static_cast<unsigned>(block.size())), 0);
    char line[Kestrin::kLineBufferSize];
    file.stream.Seek(2 * kStreamBlockSize + 5, ORIGIN_BEGIN);
    EXPECT_EQ(file.stream.ReadLine(line), 0);
    // The kept first block still serves.
    file.stream.Seek(11, ORIGIN_BEGIN);
    EXPECT_EQ(file.stream.ReadByte(), 'a' + 11);
}
