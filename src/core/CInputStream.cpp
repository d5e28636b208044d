// SPDX-License-Identifier: Apache-2.0
#include "core/CInputStream.h"

#include <cstring>

#include <kestrin/kestrin.h>

#include "core/Limits.h"

// Reads a file through the C library's buffered input. The constructor only stores the path; Open
// opens the file, measures it by seeking to its end and rewinds, so reading starts at byte 0.
// Before Open succeeds and after Close, Seek and ReadByte give -1, while Read and Size give 0.
CInputStreamImpl::CInputStreamImpl(const char* text) : file(nullptr), pathTooLong(false), size(0) {
    std::memset(path, 0, sizeof path);
    if (!text) return;
    const size_t length = std::strlen(text);
    // A 259-byte path still fits with its terminator; one of 260 bytes does not.
    if (length >= sizeof path) {
        pathTooLong = true;
        return;
    }
    std::memcpy(path, text, length + 1);
}

// Closing is the byte stream's business; this closes only what it would leak.
CInputStreamImpl::~CInputStreamImpl() { Close(); }

int CInputStreamImpl::Open() {
    // A null text is refused here like an empty one, since both leave path[0] zero.
    if (pathTooLong || path[0] == 0) return static_cast<int>(PDF_E_INPUT);
    file = std::fopen(path, "rb");
    if (!file) return static_cast<int>(PDF_E_INPUT);
    // Offsets are 32-bit signed: a file of 2 GiB or more cannot be addressed.
    if (std::fseek(file, 0, SEEK_END) != 0) {
        Close();
        return static_cast<int>(PDF_E_INPUT);
    }
    const long end = std::ftell(file);
    if (end < 0 || end > static_cast<long>(Kestrin::kMaxByteSize) || std::fseek(file, 0, SEEK_SET) != 0) {
        Close();
        return static_cast<int>(PDF_E_INPUT);
    }
    size = static_cast<int32_t>(end);
    return 0;
}

void CInputStreamImpl::Close() {
    if (file) {
        std::fclose(file);
        // Makes a second Close, such as the destructor's, do nothing.
        file = nullptr;
    }
}

int CInputStreamImpl::Seek(int32_t offset, int origin) {
    if (!file) return -1;
    int whence = origin;
    switch (origin) {
    case ORIGIN_CURRENT: whence = SEEK_CUR; break;
    case ORIGIN_END: whence = SEEK_END; break;
    case ORIGIN_BEGIN: whence = SEEK_SET; break;
    default: whence = SEEK_SET; break; // any other code means the beginning
    }
    return std::fseek(file, offset, whence);
}

int CInputStreamImpl::ReadByte() { return file ? std::fgetc(file) : -1; }

int CInputStreamImpl::Read(void* buffer, unsigned count) {
    if (!file) return 0;
    if (count == 0) return 1;
    // A short read answers 0, yet the bytes that came are in buffer and the file position has
    // moved past them.
    return std::fread(buffer, 1, count, file) == count ? 1 : 0;
}

int32_t CInputStreamImpl::Size() { return file ? size : 0; }
