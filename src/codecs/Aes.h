// SPDX-License-Identifier: Apache-2.0
// The AES block cipher (FIPS 197) with 128- and 256-bit keys, as free
// functions over a key schedule that the caller owns, and the CBC mode of
// the security handler. Nothing here allocates or throws; the caller wipes
// the schedule (it holds the key).
#ifndef KESTRIN_CODECS_AES_H
#define KESTRIN_CODECS_AES_H

#include <cstddef>
#include <cstdint>

constexpr int kAesBlockSize = 16;

struct AesSchedule {
    unsigned char roundKeys[15 * 16]; // Nr + 1 round keys, at most 15
    uint32_t encryptKeys[15 * 4];     // the same as column words, row 0 in the high byte
    uint32_t decryptKeys[15 * 4];     // the round keys of the equivalent inverse cipher
    int rounds;                       // Nr: 10 for 128-bit keys, 14 for 256-bit ones
};

// The key expansion for a key of keyBytes bytes; keyBytes is 16 or 32 (any
// other value is taken as 16).
void AesSetup(AesSchedule* schedule, const unsigned char* key, int keyBytes);
// One block; in and out may be the same buffer.
void AesEncryptBlock(const AesSchedule* schedule, const unsigned char* in, unsigned char* out);
void AesDecryptBlock(const AesSchedule* schedule, const unsigned char* in, unsigned char* out);

// CBC over length / 16 whole blocks in place (a trailing part of a block is
// left as it is); iv (16 bytes) is the chaining value before the first block.
void AesCbcEncrypt(const AesSchedule* schedule, const unsigned char* iv, unsigned char* data, size_t length);
void AesCbcDecrypt(const AesSchedule* schedule, const unsigned char* iv, unsigned char* data, size_t length);

#endif
