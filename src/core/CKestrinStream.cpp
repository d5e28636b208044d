#include "core/CKestrinStream.h"

#include <cstdint>

#include "core/Errors.h"

CKestrinStream* theStream = nullptr;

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

CKestrinStreamImpl::CKestrinStreamImpl(CInputStream* source) : input(source), position(0) {
    if (input->Open() != 0) Kestrin::ThrowInput();
}

CKestrinStreamImpl::~CKestrinStreamImpl() { input->Close(); }

int CKestrinStreamImpl::Seek(int32_t offset, int origin) {
    switch (origin) {
    case ORIGIN_CURRENT: position = AddClamped(position, offset); break;
    case ORIGIN_BEGIN: position = offset; break;
    // After a seek from the end the counter holds the real position, so
    // Tell stays true there too.
    case ORIGIN_END: position = AddClamped(input->Size(), offset); break;
    default: break;
    }
    return input->Seek(offset, origin);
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
    const int byte = input->ReadByte();
    if (byte != -1) position = AddClamped(position, 1);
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
    for (;;) {
        int count = 0;
        bool cut = false;
        for (;;) {
            const int byte = ReadByte();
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
        return count;
    }
}

int CKestrinStreamImpl::Read(void* buffer, unsigned size) {
    position = AddClamped(position, size);
    return input->Read(buffer, size);
}

int32_t CKestrinStreamImpl::Tell() { return position; }

int32_t CKestrinStreamImpl::Size() { return input->Size(); }
