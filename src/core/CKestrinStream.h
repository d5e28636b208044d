// The byte stream: the file input plus a position counter, backward reading,
// text lines and a look at the next byte. Every parser reads the file
// through the one instance, theStream. The file is read in blocks; bytes are
// served from the block, and a seek that lands inside it reads nothing.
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

// Bytes of the file read at once; random object fetches mostly land in the
// block of the one before.
constexpr unsigned kStreamBlockSize = 16384;

class CKestrinStreamImpl : public CKestrinStream {
public:
    // Opens the input; throws PDFInputException when it cannot be opened.
    explicit CKestrinStreamImpl(CInputStream* input);
    ~CKestrinStreamImpl() override; // closes the input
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
    // Makes the block hold filePosition, unless the file ends there.
    bool Load();

    // Where the next byte is read. It equals the counter except after a
    // seek before the start of the file, which fails and leaves it alone
    // while the counter takes the offset (as with the C library's fseek).
    int64_t filePosition;
    int32_t fileSize;
    int64_t blockStart;   // file offset of block[0]
    unsigned blockLength; // valid bytes in block
    unsigned char block[kStreamBlockSize];
};

extern CKestrinStream* theStream;

#endif
