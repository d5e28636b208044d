// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/Rc4.h"

namespace {

// Checks the RC4 code against published key streams and against properties that any correct cipher
// state must have. Each test sets up an Rc4State with Rc4Setup and then draws on it with Rc4Crypt,
// which moves the state forward, so a test that wants the stream from its start again must repeat
// the setup. FromHex turns the table's keys and streams into bytes, and the last two tests compare
// whole states right after setup.
std::vector<unsigned char> FromHex(const char* text) {
    std::vector<unsigned char> bytes;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // Digits must come in pairs: a lone last digit would carry p past the terminating null.
        bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

struct KeyStreamVector {
    const char* key;
    unsigned offset;
    const char* stream; // 16 bytes of key stream from offset
};

// RFC 6229, section 2: key stream bytes (RC4 of zeros) at a few offsets.
const KeyStreamVector kRfc6229[] = {
    {"0102030405", 0, "b2 39 63 05 f0 3d c0 27 cc c3 52 4a 0a 11 18 a8"},
    {"0102030405", 16, "69 82 94 4f 18 fc 82 d5 89 c4 03 a4 7a 0d 09 19"},
    {"0102030405", 240, "28 cb 11 32 c9 6c e2 86 42 1d ca ad b8 b6 9e ae"},
    {"0102030405", 256, "1c fc f6 2b 03 ed db 64 1d 77 df cf 7f 8d 8c 93"},
    {"0102030405", 4080, "06 83 26 a2 11 84 16 d2 1f 9d 04 b2 cd 1c a0 50"},
    {"0102030405", 4096, "ff 25 b5 89 95 99 67 07 e5 1f bd f0 8b 34 d8 75"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9a c7 cc 9a 60 9d 1e f7 b2 93 28 99 cd e4 1b 97"},
    {"0102030405060708090a0b0c0d0e0f10", 16, "52 48 c4 95 90 14 12 6a 6e 8a 84 f1 1d 1a 9e 1c"},
    {"0102030405060708090a0b0c0d0e0f10", 240, "06 59 02 e4 b6 20 f6 cc 36 c8 58 9f 66 43 2f 2b"},
    {"0102030405060708090a0b0c0d0e0f10", 256, "d3 9d 56 6b c6 bc e3 01 07 68 15 15 49 f3 87 3f"},
    {"0102030405060708090a0b0c0d0e0f10", 4080, "ff 38 26 5c 16 42 c1 ab e8 d3 c2 fe 5e 57 2b f8"},
    {"0102030405060708090a0b0c0d0e0f10", 4096, "a3 6a 4c 30 1a e8 ac 13 61 0c cb c1 22 56 ca cc"},
};

TEST(Rc4Test, Rfc6229KeyStream) {
    for (const KeyStreamVector& known : kRfc6229) {
        const std::vector<unsigned char> key = FromHex(known.key);
        Rc4State state;
        Rc4Setup(&state, static_cast<int>(key.size()), key.data());
        // Skip to the offset in uneven steps, then take 16 bytes in place.
        std::vector<unsigned char> skipped(known.offset, 0);
        // Offset 4096 is skipped as 1365 and 2731 bytes, so the state must carry over at a point
        // that is no multiple of 16; offset 0 makes two calls of length 0.
        const unsigned half = known.offset / 3;
        Rc4Crypt(&state, half, skipped.data(), skipped.data());
        Rc4Crypt(&state, known.offset - half, skipped.data() + half, skipped.data() + half);
        // Encrypting zeros gives the key stream itself, since RC4 only XORs it onto the input.
        unsigned char block[16] = {};
        Rc4Crypt(&state, 16, block, block);
        EXPECT_EQ(std::vector<unsigned char>(block, block + 16), FromHex(known.stream))
            << "key " << known.key << " offset " << known.offset;
    }
}

TEST(Rc4Test, TwiceWithTheSameKeyRestoresTheInput) {
    const unsigned char key[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                   0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
    const char plain[] = "The quick brown fox jumps over the lazy dog";
    const unsigned size = sizeof plain - 1;
    // Only the first keyLength bytes of the array serve as the key.
    for (int keyLength : {1, 5, 16}) {
        unsigned char buffer[sizeof plain];
        Rc4State state;
        Rc4Setup(&state, keyLength, key);
        Rc4Crypt(&state, size, reinterpret_cast<const unsigned char*>(plain), buffer);
        // Without this check an Rc4Crypt that merely copied its input would pass the round trip
        // below.
        EXPECT_NE(std::memcmp(buffer, plain, size), 0);
        // The first pass moved the state on by 43 bytes; decrypting without a new setup would XOR
        // with a later part of the stream.
        Rc4Setup(&state, keyLength, key);
        Rc4Crypt(&state, size, buffer, buffer);
        EXPECT_EQ(std::memcmp(buffer, plain, size), 0) << "key length " << keyLength;
    }
}

TEST(Rc4Test, SplitCallsContinueOneKeyStream) {
    const unsigned char key[5] = {1, 2, 3, 4, 5};
    unsigned char input[32];
    for (int i = 0; i < 32; ++i) input[i] = static_cast<unsigned char>(i * 7);

    unsigned char whole[32];
    Rc4State state;
    Rc4Setup(&state, 5, key);
    Rc4Crypt(&state, 32, input, whole);

    unsigned char split[32];
    // A fresh setup puts the split run at the same start of the key stream as the whole run.
    Rc4Setup(&state, 5, key);
    Rc4Crypt(&state, 16, input, split);
    Rc4Crypt(&state, 0, input, split); // a length of 0 does nothing
    Rc4Crypt(&state, 16, input + 16, split + 16);
    EXPECT_EQ(std::memcmp(whole, split, 32), 0);
}

TEST(Rc4Test, KeyBytesRepeatInOrder) {
    // A key of 5 bytes schedules like the same 5 bytes written out twice.
    const unsigned char key[10] = {9, 8, 7, 6, 5, 9, 8, 7, 6, 5};
    Rc4State shortKey;
    Rc4State longKey;
    Rc4Setup(&shortKey, 5, key);
    Rc4Setup(&longKey, 10, key);
    // The schedule takes key byte i modulo the key length, so step 7 reads key[2] for the short
    // key and key[7] for the long one, both 7. The comparison covers every byte of the state.
    EXPECT_EQ(std::memcmp(&shortKey, &longKey, sizeof shortKey), 0);
    EXPECT_EQ(shortKey.x, 0);
    EXPECT_EQ(shortKey.y, 0);
}

TEST(Rc4Test, NoKeyBytesAreReadWithoutALength) {
    // A null key with length 0 must not be read; the schedule then runs on
    // the permutation alone.
    Rc4State state;
    Rc4Setup(&state, 0, nullptr);
    Rc4State zeros;
    const unsigned char zero = 0;
    // A single zero byte adds nothing to the schedule's running index, so it must leave the same
    // state as no key at all.
    Rc4Setup(&zeros, 1, &zero);
    EXPECT_EQ(std::memcmp(&state, &zeros, sizeof state), 0);
}

} // namespace
