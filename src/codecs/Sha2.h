// SPDX-License-Identifier: Apache-2.0
// The SHA-256, SHA-384 and SHA-512 message digests (FIPS 180-4) as free
// functions over a context that the caller owns. Nothing here allocates or
// throws; the caller wipes a context that took in secret data.
#ifndef KESTRIN_CODECS_SHA2_H
#define KESTRIN_CODECS_SHA2_H

#include <cstddef>
#include <cstdint>

struct Sha256Context {
    uint32_t state[8];
    uint64_t byteCount;      // message length so far
    unsigned char block[64]; // the part of the current block taken in so far
};

// SHA-384 is SHA-512 with other initial values, cut to 48 bytes.
struct Sha512Context {
    uint64_t state[8];
    uint64_t byteCount; // message length so far (files never reach 2^64 bytes)
    unsigned char block[128];
    int digestBytes; // 64 for SHA-512, 48 for SHA-384
};

void Sha256Init(Sha256Context* context);
void Sha256Update(Sha256Context* context, const void* data, size_t length);
// Writes the 32-byte digest.
void Sha256Final(Sha256Context* context, unsigned char* digest);

void Sha512Init(Sha512Context* context);
void Sha384Init(Sha512Context* context);
void Sha512Update(Sha512Context* context, const void* data, size_t length);
// Writes the 64-byte (SHA-512) or 48-byte (SHA-384) digest.
void Sha512Final(Sha512Context* context, unsigned char* digest);

// The digest of one buffer; bits is 256, 384 or 512 (any other value is
// taken as 256). digest holds bits / 8 bytes and may not overlap data.
void Sha2Digest(int bits, const void* data, size_t length, unsigned char* digest);

#endif
