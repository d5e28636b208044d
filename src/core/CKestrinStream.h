// The byte stream: the file input plus a position counter, backward reading,
// text lines and a look at the next byte. Every parser reads the file
// through the one instance, theStream.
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
};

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

    CInputStream* input; // borrowed
    int32_t position;
};

extern CKestrinStream* theStream;

#endif
