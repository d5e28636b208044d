// SPDX-License-Identifier: Apache-2.0
#include "core/CKestrinStream.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/Errors.h"

namespace {

// The position counter saturates instead of overflowing.
int32_t AddClamped(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

int LowSigned(int value) { return static_cast<signed char>(static_cast<unsigned char>(value & 0xFF)); }

} // namespace

CKestrinStreamImpl::CKestrinStreamImpl(CInputStream* source)
    : input(source), position(0), filePosition(0), fileSize(0), blockStart(0), blockLength(0), block(nullptr),
      cacheCount(0), useCounter(0) {
    for (int& bucket : buckets) bucket = -1;
    if (input->Open() != 0) Kestrin::ThrowInput();
    fileSize = input->Size();
}

CKestrinStreamImpl::~CKestrinStreamImpl() {
    for (unsigned i = 0; i < cacheCount; ++i) {
        if (cache[i].data != firstBlock) delete[] cache[i].data;
    }
    input->Close();
}

int CKestrinStreamImpl::Seek(int32_t offset, int origin) {
    int64_t base = 0;
    switch (origin) {
    case ORIGIN_CURRENT:
        position = AddClamped(position, offset);
        base = filePosition;
        break;
    case ORIGIN_BEGIN: position = offset; break;
    // After a seek from the end the counter holds the real position, so
    // Tell stays true there too.
    case ORIGIN_END:
        position = AddClamped(input->Size(), offset);
        base = fileSize;
        break;
    default: break; // the counter stays; the file goes to offset from the start
    }
    const int64_t target = base + offset;
    if (target < 0) return -1; // the file position stays where it was
    filePosition = target;
    return 0;
}

CKestrinStreamImpl::KeptBlock* CKestrinStreamImpl::Find(int64_t start) {
    for (int i = buckets[BucketOf(start)]; i >= 0; i = cache[i].next) {
        if (cache[i].start == start) return &cache[i];
    }
    return nullptr;
}

void CKestrinStreamImpl::Unlink(int index) {
    int* link = &buckets[BucketOf(cache[index].start)];
    while (*link >= 0 && *link != index) link = &cache[*link].next;
    if (*link == index) *link = cache[index].next;
}

CKestrinStreamImpl::KeptBlock* CKestrinStreamImpl::Fill(int64_t start) {
    int index = -1;
    // A new slot while the bound and the file's blocks leave room for one
    // and memory gives it; else the block used longest ago makes room.
    const int64_t fileBlocks = (static_cast<int64_t>(fileSize) + kStreamBlockSize - 1) / kStreamBlockSize;
    if (cacheCount < Kestrin::kMaxCachedFileBlocks && cacheCount < fileBlocks) {
        unsigned char* data = cacheCount == 0 ? firstBlock : new (std::nothrow) unsigned char[kStreamBlockSize];
        if (data) {
            index = static_cast<int>(cacheCount++);
            cache[index].data = data;
        }
    }
    if (index < 0) {
        index = 0;
        for (unsigned i = 1; i < cacheCount; ++i) {
            if (cache[i].lastUse < cache[index].lastUse) index = static_cast<int>(i);
        }
        Unlink(index);
    }
    KeptBlock* slot = &cache[index];
    if (slot->data == block) blockLength = 0; // the current block goes
    const int64_t left = fileSize - start;
    const unsigned length = left < static_cast<int64_t>(kStreamBlockSize) ? static_cast<unsigned>(left)
                                                                          : kStreamBlockSize;
    slot->start = -1;
    slot->length = 0;
    slot->lastUse = 0;
    slot->next = -1;
    if (input->Seek(static_cast<int32_t>(start), ORIGIN_BEGIN) != 0) return nullptr;
    unsigned got = length;
    if (!input->Read(slot->data, length)) {
        // A file that shrank since it was opened gives less than it had: the
        // block keeps the bytes still there, and past them the file reads as
        // ended.
        if (input->Seek(static_cast<int32_t>(start), ORIGIN_BEGIN) != 0) return nullptr;
        got = 0;
        for (int c; got < length && (c = input->ReadByte()) >= 0;) slot->data[got++] = static_cast<unsigned char>(c);
        if (got == 0) return nullptr;
    }
    slot->start = start;
    slot->length = got;
    const unsigned bucket = BucketOf(start);
    slot->next = buckets[bucket];
    buckets[bucket] = index;
    return slot;
}

bool CKestrinStreamImpl::Load() {
    if (filePosition >= blockStart && filePosition < blockStart + blockLength) return true;
    if (filePosition >= fileSize) return false;
    const int64_t start = filePosition - filePosition % kStreamBlockSize;
    KeptBlock* slot = Find(start);
    if (!slot) slot = Fill(start);
    if (!slot) return false;
    slot->lastUse = ++useCounter;
    block = slot->data;
    blockStart = slot->start;
    blockLength = slot->length;
    // A block cut short by a file that shrank ends the file where it ends.
    return filePosition < blockStart + blockLength;
}

unsigned CKestrinStreamImpl::Borrow(const unsigned char** data) {
    if (!Load()) return 0;
    const unsigned at = static_cast<unsigned>(filePosition - blockStart);
    *data = block + at;
    return blockLength - at;
}

void CKestrinStreamImpl::Skip(unsigned count) {
    filePosition += count;
    position = AddClamped(position, count);
}

int CKestrinStreamImpl::Peek() {
    const int byte = ReadByte();
    // Nothing was read at the end of the file: stepping back would land on
    // its last byte.
    if (byte != -1) Seek(-1, ORIGIN_CURRENT);
    return LowSigned(byte);
}

// The counter counts the bytes that came: a read at the end of the file
// leaves it alone, so that Tell stays the file position there too (the
// tokenizer's look-ahead reads up to the end, and the offset of stream data
// is taken from Tell after it).
int CKestrinStreamImpl::ReadByte() {
    if (!Load()) return -1;
    const int byte = block[filePosition - blockStart];
    Skip(1);
    return byte;
}

int CKestrinStreamImpl::ReadBack() {
    const int value = LowSigned(ReadByte());
    if (value != -1) Seek(-2, ORIGIN_CURRENT);
    return value;
}

// Reads one line, its line-end byte included, and skips lines that hold
// nothing but their end. A line longer than the 259 bytes that the buffer
// holds is cut there and the rest of it is consumed unstored, so that no
// caller's 260-byte buffer is ever overrun. A byte 0xFF ends the line like
// the end of the file and is not stored.
int CKestrinStreamImpl::ReadLine(char* buffer) {
    int64_t pending = 0; // bytes taken from the block, not yet counted
    for (;;) {
        int count = 0;
        bool cut = false;
        for (;;) {
            int byte = -1;
            if (filePosition >= blockStart && filePosition < blockStart + blockLength) {
                // The bytes before the line end in the block are stored at
                // once (as far as the buffer holds them); the counter moves
                // once for all the bytes of the block taken.
                const unsigned char* p = block + (filePosition - blockStart);
                const unsigned char* end = block + blockLength;
                const unsigned char* q = p;
                while (q != end && *q != '\r' && *q != '\n' && *q != 0xFF) ++q;
                const int run = static_cast<int>(q - p);
                const int room = static_cast<int>(Kestrin::kLineBufferSize) - 1 - count;
                const int kept = run < room ? run : room;
                std::memcpy(buffer + count, p, static_cast<size_t>(kept));
                count += kept;
                if (run > kept) cut = true;
                filePosition += run;
                pending += run;
                if (q == end) continue;
                byte = *q;
                ++filePosition;
                ++pending;
            } else {
                position = AddClamped(position, pending);
                pending = 0;
                byte = ReadByte();
            }
            if ((byte & 0xFF) == 0xFF) break;
            const bool lineEnd = byte == '\r' || byte == '\n';
            if (count < static_cast<int>(Kestrin::kLineBufferSize) - 1) {
                buffer[count++] = static_cast<char>(byte);
            } else {
                cut = true;
            }
            if (lineEnd) break;
        }
        buffer[count] = 0;
        if (!cut && count == 1 && (buffer[0] == '\r' || buffer[0] == '\n')) continue;
        position = AddClamped(position, pending);
        return count;
    }
}

// All size bytes, or 0: a read that runs past the end of the file fills
// what the file holds and leaves the file position at its end. The counter
// moves by size either way. Whole blocks that are not kept are read
// straight into the buffer, in one read, and are not kept: stream data is
// mostly read once.
int CKestrinStreamImpl::Read(void* buffer, unsigned size) {
    position = AddClamped(position, size);
    unsigned char* out = static_cast<unsigned char*>(buffer);
    unsigned done = 0;
    while (done < size) {
        if (filePosition >= fileSize) return 0;
        const unsigned rest = size - done;
        int64_t end = filePosition;
        if (filePosition % kStreamBlockSize == 0) {
            while (end < fileSize && end + kStreamBlockSize <= filePosition + rest && !Find(end)) {
                end += kStreamBlockSize;
            }
        }
        if (end > filePosition) {
            const unsigned n = static_cast<unsigned>((end < fileSize ? end : fileSize) - filePosition);
            if (input->Seek(static_cast<int32_t>(filePosition), ORIGIN_BEGIN) != 0 || !input->Read(out + done, n)) {
                return 0;
            }
            filePosition += n;
            done += n;
            continue;
        }
        if (!Load()) return 0;
        const unsigned at = static_cast<unsigned>(filePosition - blockStart);
        const unsigned n = blockLength - at < rest ? blockLength - at : rest;
        std::memcpy(out + done, block + at, n);
        filePosition += n;
        done += n;
    }
    return 1;
}

int32_t CKestrinStreamImpl::Tell() { return position; }

int32_t CKestrinStreamImpl::Size() { return input->Size(); }
