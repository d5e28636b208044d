// SPDX-License-Identifier: Apache-2.0
// What the tokenizer reads from: bytes handed out in blocks, so that no
// byte costs a call, and the position of those bytes. Nothing here throws.
#ifndef KESTRIN_OBJECTS_BYTESOURCE_H
#define KESTRIN_OBJECTS_BYTESOURCE_H

#include <cstdint>

class CKestrinStream;

namespace Kestrin {

class ByteSource {
public:
    virtual ~ByteSource() {}
    // The next bytes: *data points at them, valid until the next call; 0 at
    // the end.
    virtual unsigned Next(const unsigned char** data) = 0;
    // The last count bytes handed out were not used: they come again next.
    virtual void GiveBack(unsigned count) = 0;
    // The file offset of the next byte Next would hand out, or -1 for bytes
    // that are not the file's (decoded content).
    virtual int32_t Position() = 0;
};

// The file, through a byte stream, from its position on.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(CKestrinStream* stream) : file(stream) {}
    unsigned Next(const unsigned char** data) override;
    void GiveBack(unsigned count) override;
    int32_t Position() override;

private:
    CKestrinStream* file;
};

// Bytes in memory (decoded data), handed out at once; they are not the
// file's. Nothing is given back: the bytes stay where they are.
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const unsigned char* bytes, unsigned count) : data(bytes), size(count) {}
    unsigned Next(const unsigned char** out) override {
        *out = data;
        const unsigned count = size;
        size = 0;
        return count;
    }
    void GiveBack(unsigned) override {}
    int32_t Position() override { return -1; }

private:
    const unsigned char* data;
    unsigned size;
};

} // namespace Kestrin

#endif
