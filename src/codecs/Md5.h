// SPDX-License-Identifier: Apache-2.0
// The MD5 message digest (RFC 1321) as free functions over a context that
// the caller owns. Nothing here allocates or throws.
#ifndef KESTRIN_CODECS_MD5_H
#define KESTRIN_CODECS_MD5_H

#include <cstdint>

struct Md5Context {
    uint32_t state[4];       // chaining values A, B, C, D
    uint32_t bitCount[2];    // message length in bits mod 2^64, low word first
    unsigned char block[64]; // the part of the current block taken in so far
    uint32_t blockFill;      // bytes held in block, 0 to 63
};
static_assert(sizeof(Md5Context) == 92, "Md5Context layout");

void Md5Init(Md5Context* context);
// Takes in length bytes; any number of calls with pieces of any size.
void Md5Update(Md5Context* context, const void* data, unsigned length);
// Pads, writes the 16-byte digest. The context must be initialised again
// before it is reused; it is not wiped.
void Md5Final(unsigned char* digest, Md5Context* context);
// The digest of one buffer, written to digest (16 bytes, not null), which
// is returned. data and digest may be the same buffer: all input is read
// first. There is no shared result buffer: a digest of a password never
// lingers where another caller could read it.
unsigned char* Md5Digest(const void* data, unsigned length, unsigned char* digest);
// Compresses one 64-byte block, given as sixteen little-endian words.
void Md5Transform(Md5Context* context, const uint32_t words[16]);

#endif
