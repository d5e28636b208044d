// SPDX-License-Identifier: Apache-2.0
// The file input: owns the path and the open file of the standard library's
// buffered input. Nothing here throws: Open, Seek and Read answer codes.
#ifndef KESTRIN_CORE_CINPUTSTREAM_H
#define KESTRIN_CORE_CINPUTSTREAM_H

#include <cstdint>
#include <cstdio>

#include "core/Limits.h"

// Seek origins shared by the file input and the byte stream.
enum SeekOrigin { ORIGIN_CURRENT = 1, ORIGIN_END = 2, ORIGIN_BEGIN = 3 };

class CInputStream {
public:
    virtual ~CInputStream() {}
    virtual int Open() = 0; // 0 or PDF_E_INPUT
    virtual void Close() = 0;
    virtual int Seek(int32_t offset, int origin) = 0;  // 0 on success
    virtual int ReadByte() = 0;                        // 0..255, or -1
    virtual int Read(void* buffer, unsigned size) = 0; // 1 when all bytes were read
    virtual int32_t Size() = 0;                        // bytes in the file, 0 when not open
};

class CInputStreamImpl : public CInputStream {
public:
    explicit CInputStreamImpl(const char* path);
    ~CInputStreamImpl() override;
    int Open() override;
    void Close() override;
    int Seek(int32_t offset, int origin) override;
    int ReadByte() override;
    int Read(void* buffer, unsigned size) override;
    int32_t Size() override;

    FILE* file;
    char path[Kestrin::kPathBufferSize];
    // A path of 260 bytes or more is refused at Open rather than cut to a
    // shorter path that names another file.
    bool pathTooLong;
    int32_t size;
};

#endif
