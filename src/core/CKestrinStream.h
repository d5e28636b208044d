// SPDX-License-Identifier: Apache-2.0
// The byte stream: the file input plus a position counter, backward reading,
// text lines and a look at the next byte. The document context makes one
// per open file and hands it to the parsers. The file is read in aligned blocks,
// of which the most recently used are kept (kMaxCachedFileBlocks): bytes are
// served from them, and a seek that lands in a kept block reads nothing.
// Nothing here throws except the constructor.
#ifndef KESTRIN_CORE_CKESTRINSTREAM_H
#define KESTRIN_CORE_CKESTRINSTREAM_H

#include <cstdint>

#include "core/CInputStream.h"

class CKestrinStream {
public:
    virtual ~CKestrinStream() {}
    virtual int Seek(int32_t offset, int origin) = 0;
    virtual int Peek() = 0;
    virtual int ReadByte() = 0;
    virtual int ReadBack() = 0;
    // buffer must hold kLineBufferSize bytes; see the implementation.
    virtual int ReadLine(char* buffer) = 0;
    virtual int Read(void* buffer, unsigned size) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t Size() = 0; // the length of the file in bytes
    // The bytes from the position on that are at hand without another read
    // (at least one unless the file ends there), valid until the next call;
    // the position does not move. Skip(n) then consumes n of them, as n
    // ReadByte calls would.
    virtual unsigned Borrow(const unsigned char** data) = 0;
    virtual void Skip(unsigned count) = 0;
};

// Bytes of one block of the file, read at once; a block starts at a multiple
// of its size.
constexpr unsigned kStreamBlockSize = 16384;

class CKestrinStreamImpl : public CKestrinStream {
public:
    // Opens the input; throws PDFInputException when it cannot be opened.
    explicit CKestrinStreamImpl(CInputStream* input);
    ~CKestrinStreamImpl() override; // closes the input
    CKestrinStreamImpl(const CKestrinStreamImpl&) = delete;
    CKestrinStreamImpl& operator=(const CKestrinStreamImpl&) = delete;
    int Seek(int32_t offset, int origin) override;
    int Peek() override;
    int ReadByte() override;
    int ReadBack() override;
    int ReadLine(char* buffer) override;
    int Read(void* buffer, unsigned size) override;
    int32_t Tell() override;
    int32_t Size() override;
    unsigned Borrow(const unsigned char** data) override;
    void Skip(unsigned count) override;

    CInputStream* input; // borrowed
    int32_t position;    // the counter that Tell gives

private:
    // One kept block of the file.
    struct KeptBlock {
        int64_t start;    // file offset of data[0], a multiple of the block size
        unsigned length;  // bytes held: the block size, less at the end of the file
        uint64_t lastUse; // the use counter when the block was last served
        unsigned char* data;
        int next; // the next kept block of the same bucket, or -1
    };
    // Kept blocks are found through buckets by block number, so that a
    // jump to another block costs no walk over all of them.
    static constexpr unsigned kBuckets = 2 * Kestrin::kMaxCachedFileBlocks;
    static_assert((kBuckets & (kBuckets - 1)) == 0, "the bucket count is a power of two");
    static unsigned BucketOf(int64_t start) { return static_cast<unsigned>(start / kStreamBlockSize) & (kBuckets - 1); }

    // Makes the current block the one that holds filePosition, unless the
    // file ends there or cannot be read.
    bool Load();
    // The kept block that starts at start, or null.
    KeptBlock* Find(int64_t start);
    // Reads the block that starts at start into a free slot or into the one
    // used longest ago; null when the file gives fewer bytes than it had.
    KeptBlock* Fill(int64_t start);
    // Takes the kept block at index out of its bucket.
    void Unlink(int index);

    // Where the next byte is read. It equals the counter except after a
    // seek before the start of the file, which fails and leaves it alone
    // while the counter takes the offset (as with the C library's fseek).
    int64_t filePosition;
    int32_t fileSize;
    // The current block, which serves filePosition while it lies inside.
    int64_t blockStart;   // file offset of block[0]
    unsigned blockLength; // valid bytes in block (0: none)
    const unsigned char* block;

    KeptBlock cache[Kestrin::kMaxCachedFileBlocks];
    unsigned cacheCount;
    int buckets[kBuckets]; // the first kept block of each bucket, or -1
    uint64_t useCounter;
    // The first kept block's bytes; the others are allocated as they are
    // needed, so a small file takes no more than it holds.
    unsigned char firstBlock[kStreamBlockSize];
};

#endif
