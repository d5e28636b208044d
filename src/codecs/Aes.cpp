// SPDX-License-Identifier: Apache-2.0
#include "codecs/Aes.h"

#include <cstdint>
#include <cstring>

#include "codecs/SecureWipe.h"

namespace {

// Encrypts and decrypts 16-byte AES blocks, singly or chained as CBC, with a key schedule held by
// the caller. AesSetup has to fill the schedule first: it expands the key to bytes, loads them as
// big-endian column words, and derives from those the reordered keys for decryption. The block
// functions then mix the state with these words through the constant tables, and the CBC functions
// call them once per whole block, in place. The only shared state is constant, so a finished
// schedule is just read and can serve many calls.
constexpr unsigned char kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

// The inverse permutation of kSbox: kSbox[0x00] is 0x63 and kInverseSbox[0x63] is 0x00.
// InverseMixWord and the last decryption round depend on the two tables matching exactly.
constexpr unsigned char kInverseSbox[256] = {
    0x52, 0x09, 0x6a, 0xd5, 0x30, 0x36, 0xa5, 0x38, 0xbf, 0x40, 0xa3, 0x9e, 0x81, 0xf3, 0xd7, 0xfb, 0x7c, 0xe3, 0x39,
    0x82, 0x9b, 0x2f, 0xff, 0x87, 0x34, 0x8e, 0x43, 0x44, 0xc4, 0xde, 0xe9, 0xcb, 0x54, 0x7b, 0x94, 0x32, 0xa6, 0xc2,
    0x23, 0x3d, 0xee, 0x4c, 0x95, 0x0b, 0x42, 0xfa, 0xc3, 0x4e, 0x08, 0x2e, 0xa1, 0x66, 0x28, 0xd9, 0x24, 0xb2, 0x76,
    0x5b, 0xa2, 0x49, 0x6d, 0x8b, 0xd1, 0x25, 0x72, 0xf8, 0xf6, 0x64, 0x86, 0x68, 0x98, 0x16, 0xd4, 0xa4, 0x5c, 0xcc,
    0x5d, 0x65, 0xb6, 0x92, 0x6c, 0x70, 0x48, 0x50, 0xfd, 0xed, 0xb9, 0xda, 0x5e, 0x15, 0x46, 0x57, 0xa7, 0x8d, 0x9d,
    0x84, 0x90, 0xd8, 0xab, 0x00, 0x8c, 0xbc, 0xd3, 0x0a, 0xf7, 0xe4, 0x58, 0x05, 0xb8, 0xb3, 0x45, 0x06, 0xd0, 0x2c,
    0x1e, 0x8f, 0xca, 0x3f, 0x0f, 0x02, 0xc1, 0xaf, 0xbd, 0x03, 0x01, 0x13, 0x8a, 0x6b, 0x3a, 0x91, 0x11, 0x41, 0x4f,
    0x67, 0xdc, 0xea, 0x97, 0xf2, 0xcf, 0xce, 0xf0, 0xb4, 0xe6, 0x73, 0x96, 0xac, 0x74, 0x22, 0xe7, 0xad, 0x35, 0x85,
    0xe2, 0xf9, 0x37, 0xe8, 0x1c, 0x75, 0xdf, 0x6e, 0x47, 0xf1, 0x1a, 0x71, 0x1d, 0x29, 0xc5, 0x89, 0x6f, 0xb7, 0x62,
    0x0e, 0xaa, 0x18, 0xbe, 0x1b, 0xfc, 0x56, 0x3e, 0x4b, 0xc6, 0xd2, 0x79, 0x20, 0x9a, 0xdb, 0xc0, 0xfe, 0x78, 0xcd,
    0x5a, 0xf4, 0x1f, 0xdd, 0xa8, 0x33, 0x88, 0x07, 0xc7, 0x31, 0xb1, 0x12, 0x10, 0x59, 0x27, 0x80, 0xec, 0x5f, 0x60,
    0x51, 0x7f, 0xa9, 0x19, 0xb5, 0x4a, 0x0d, 0x2d, 0xe5, 0x7a, 0x9f, 0x93, 0xc9, 0x9c, 0xef, 0xa0, 0xe0, 0x3b, 0x4d,
    0xae, 0x2a, 0xf5, 0xb0, 0xc8, 0xeb, 0xbb, 0x3c, 0x83, 0x53, 0x99, 0x61, 0x17, 0x2b, 0x04, 0x7e, 0xba, 0x77, 0xd6,
    0x26, 0xe1, 0x69, 0x14, 0x63, 0x55, 0x21, 0x0c, 0x7d,
};

// Doubles x in the field. When the top bit is set, the shift carries out of the byte and the 0x1b
// folds the carry back in: 0x80 gives 0x100 ^ 0x1b = 0x11b, and the cast keeps 0x1b.
constexpr unsigned char Xtime(unsigned char x) {
    return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr unsigned char Multiply(unsigned char x, unsigned char y) {
    // Shift and add: x is doubled once per bit of y, and the doublings whose bit is set are XORed
    // together. For y = 3 the product is x ^ Xtime(x), so 0x63 times 3 is 0x63 ^ 0xc6 = 0xa5.
    unsigned char product = 0;
    while (y) {
        if (y & 1) product ^= x;
        x = Xtime(x);
        y >>= 1;
    }
    return product;
}

// Packs a column with row 0 in the high byte. The shifts in the round functions rely on this
// order, and it does not depend on the byte order of the machine.
constexpr uint32_t Word(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(c) << 8) | d;
}

// Rotates right. Zero is handled apart because shifting a 32-bit value by 32 is undefined, which a
// constant expression would not accept.
constexpr uint32_t Rotate(uint32_t x, int n) { return n == 0 ? x : (x >> n) | (x << (32 - n)); }

// One round as four table look-ups per column: SubBytes with MixColumns
// (encryption), InvSubBytes with InvMixColumns (decryption), each table a
// rotation of the first; built at compile time, so no code runs at load.
struct RoundTables {
    // The first index is the row a byte comes from, the second the byte's value. XORing one entry
    // from each of the four tables gives a whole output column.
    uint32_t encrypt[4][256];
    uint32_t decrypt[4][256];
    constexpr RoundTables() : encrypt(), decrypt() {
        for (int x = 0; x < 256; ++x) {
            const unsigned char s = kSbox[x];
            const unsigned char i = kInverseSbox[x];
            // The contribution of a row 0 byte to its column. For x = 0, s is 0x63 and e is
            // 0xc66363a5; the entry for row 1 is that word rotated by 8 bits, 0xa5c66363.
            const uint32_t e = Word(Multiply(s, 2), s, s, Multiply(s, 3));
            const uint32_t d = Word(Multiply(i, 14), Multiply(i, 9), Multiply(i, 13), Multiply(i, 11));
            for (int n = 0; n < 4; ++n) {
                encrypt[n][x] = Rotate(e, 8 * n);
                decrypt[n][x] = Rotate(d, 8 * n);
            }
        }
    }
};
constexpr RoundTables kTables;

inline uint32_t Load(const unsigned char* p) { return Word(p[0], p[1], p[2], p[3]); }

inline void Store(uint32_t w, unsigned char* p) {
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}

// InvMixColumns of one column word, for the decryption round keys: the
// decryption tables undo the S-box they include when given S-box values.
uint32_t InverseMixWord(uint32_t w) {
    const auto& t = kTables.decrypt;
    // The look-up kSbox[b] cancels the inverse S-box inside the decryption table, so each term is
    // just b times the InvMixColumns coefficients.
    return t[0][kSbox[w >> 24]] ^ t[1][kSbox[(w >> 16) & 0xff]] ^ t[2][kSbox[(w >> 8) & 0xff]] ^ t[3][kSbox[w & 0xff]];
}

} // namespace

void AesSetup(AesSchedule* schedule, const unsigned char* key, int keyBytes) {
    const int nk = keyBytes == 32 ? 8 : 4; // key words
    // A 16-byte key gives 10 rounds and 44 words (176 bytes); a 32-byte key gives 14 rounds and 60
    // words (240 bytes), which exactly fills the schedule's arrays.
    schedule->rounds = nk + 6;
    const int totalWords = 4 * (schedule->rounds + 1);
    unsigned char* w = schedule->roundKeys;
    std::memcpy(w, key, static_cast<size_t>(4 * nk));
    unsigned char rcon = 0x01;
    for (int i = nk; i < totalWords; ++i) {
        unsigned char t[4];
        std::memcpy(t, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            // RotWord, SubWord, Rcon.
            const unsigned char first = t[0];
            t[0] = static_cast<unsigned char>(kSbox[t[1]] ^ rcon);
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[first];
            // Doubling in the field keeps the constant within a byte: after 0x80 come 0x1b and
            // 0x36, which the tenth step of a 128-bit key reaches.
            rcon = Xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 256-bit keys have this extra substitution, halfway through each group of eight
            // words (i = 12, 20, ...), with neither rotation nor round constant.
            for (int n = 0; n < 4; ++n) t[n] = kSbox[t[n]];
        }
        for (int n = 0; n < 4; ++n) w[4 * i + n] = static_cast<unsigned char>(w[4 * (i - nk) + n] ^ t[n]);
        // The temporary word holds key material, so it is wiped on each pass.
        SecureWipe(t, sizeof t);
    }
    // The same as words, and for decryption (the equivalent inverse cipher)
    // in reverse round order with InvMixColumns applied to the inner rounds.
    for (int i = 0; i < totalWords; ++i) schedule->encryptKeys[i] = Load(w + 4 * i);
    const int rounds = schedule->rounds;
    for (int round = 0; round <= rounds; ++round) {
        for (int n = 0; n < 4; ++n) {
            // With 10 rounds, decryption round 0 takes words 40 to 43 and round 10 takes words 0
            // to 3. Those two stay unmixed because they are applied outside the rounds that
            // contain InvMixColumns.
            const uint32_t word = schedule->encryptKeys[4 * (rounds - round) + n];
            schedule->decryptKeys[4 * round + n] = round == 0 || round == rounds ? word : InverseMixWord(word);
        }
    }
}

void AesEncryptBlock(const AesSchedule* schedule, const unsigned char* in, unsigned char* out) {
    const uint32_t* k = schedule->encryptKeys;
    const auto& t = kTables.encrypt;
    // The state as four column words, row 0 in the high byte.
    uint32_t s0 = Load(in) ^ k[0], s1 = Load(in + 4) ^ k[1], s2 = Load(in + 8) ^ k[2], s3 = Load(in + 12) ^ k[3];
    for (int round = 1; round < schedule->rounds; ++round) {
        k += 4;
        // ShiftRows is done by the choice of columns: row r of column c is read from column c + r,
        // modulo 4. All four new words are computed from the old state before any of it is
        // replaced.
        const uint32_t t0 = t[0][s0 >> 24] ^ t[1][(s1 >> 16) & 0xff] ^ t[2][(s2 >> 8) & 0xff] ^ t[3][s3 & 0xff] ^ k[0];
        const uint32_t t1 = t[0][s1 >> 24] ^ t[1][(s2 >> 16) & 0xff] ^ t[2][(s3 >> 8) & 0xff] ^ t[3][s0 & 0xff] ^ k[1];
        const uint32_t t2 = t[0][s2 >> 24] ^ t[1][(s3 >> 16) & 0xff] ^ t[2][(s0 >> 8) & 0xff] ^ t[3][s1 & 0xff] ^ k[2];
        const uint32_t t3 = t[0][s3 >> 24] ^ t[1][(s0 >> 16) & 0xff] ^ t[2][(s1 >> 8) & 0xff] ^ t[3][s2 & 0xff] ^ k[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The last round: SubBytes and ShiftRows without MixColumns.
    k += 4;
    // The whole state is in local words by now, so writing out cannot disturb the input when both
    // are the same buffer.
    const uint32_t c[4] = {s0, s1, s2, s3};
    for (int col = 0; col < 4; ++col) {
        const uint32_t w = Word(kSbox[c[col] >> 24], kSbox[(c[(col + 1) & 3] >> 16) & 0xff],
                                kSbox[(c[(col + 2) & 3] >> 8) & 0xff], kSbox[c[(col + 3) & 3] & 0xff]);
        Store(w ^ k[col], out + 4 * col);
    }
}

void AesDecryptBlock(const AesSchedule* schedule, const unsigned char* in, unsigned char* out) {
    const uint32_t* k = schedule->decryptKeys;
    const auto& t = kTables.decrypt;
    uint32_t s0 = Load(in) ^ k[0], s1 = Load(in + 4) ^ k[1], s2 = Load(in + 8) ^ k[2], s3 = Load(in + 12) ^ k[3];
    for (int round = 1; round < schedule->rounds; ++round) {
        k += 4;
        // InvShiftRows goes the other way: row r of column c comes from column c - r, so the order
        // here is s0, s3, s2, s1.
        const uint32_t t0 = t[0][s0 >> 24] ^ t[1][(s3 >> 16) & 0xff] ^ t[2][(s2 >> 8) & 0xff] ^ t[3][s1 & 0xff] ^ k[0];
        const uint32_t t1 = t[0][s1 >> 24] ^ t[1][(s0 >> 16) & 0xff] ^ t[2][(s3 >> 8) & 0xff] ^ t[3][s2 & 0xff] ^ k[1];
        const uint32_t t2 = t[0][s2 >> 24] ^ t[1][(s1 >> 16) & 0xff] ^ t[2][(s0 >> 8) & 0xff] ^ t[3][s3 & 0xff] ^ k[2];
        const uint32_t t3 = t[0][s3 >> 24] ^ t[1][(s2 >> 16) & 0xff] ^ t[2][(s1 >> 8) & 0xff] ^ t[3][s0 & 0xff] ^ k[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    k += 4;
    const uint32_t c[4] = {s0, s1, s2, s3};
    for (int col = 0; col < 4; ++col) {
        // The same backward shift written as additions modulo 4: column + 3 is column - 1. The
        // plain inverse S-box is used because the last round has no InvMixColumns.
        const uint32_t w = Word(kInverseSbox[c[col] >> 24], kInverseSbox[(c[(col + 3) & 3] >> 16) & 0xff],
                                kInverseSbox[(c[(col + 2) & 3] >> 8) & 0xff], kInverseSbox[c[(col + 1) & 3] & 0xff]);
        Store(w ^ k[col], out + 4 * col);
    }
}

// block ^= mask over the 16 bytes of a block, as two 64-bit words.
inline void XorBlock(unsigned char* block, const unsigned char* mask) {
    // Copying through locals avoids any demand on the alignment of the buffers.
    uint64_t b[2];
    uint64_t m[2];
    std::memcpy(b, block, kAesBlockSize);
    std::memcpy(m, mask, kAesBlockSize);
    b[0] ^= m[0];
    b[1] ^= m[1];
    std::memcpy(block, b, kAesBlockSize);
}

void AesCbcEncrypt(const AesSchedule* schedule, const unsigned char* iv, unsigned char* data, size_t length) {
    const unsigned char* previous = iv;
    // Only whole blocks are entered: with length 40 the blocks at 0 and 16 are processed and the
    // last 8 bytes stay untouched.
    for (size_t at = 0; at + kAesBlockSize <= length; at += kAesBlockSize) {
        XorBlock(data + at, previous);
        AesEncryptBlock(schedule, data + at, data + at);
        // Points at the ciphertext just written in data, which is the mask of the next block; iv
        // itself is never written.
        previous = data + at;
    }
}

void AesCbcDecrypt(const AesSchedule* schedule, const unsigned char* iv, unsigned char* data, size_t length) {
    unsigned char chain[kAesBlockSize];
    unsigned char cipher[kAesBlockSize];
    std::memcpy(chain, iv, kAesBlockSize);
    for (size_t at = 0; at + kAesBlockSize <= length; at += kAesBlockSize) {
        // Decryption overwrites the ciphertext in place, yet the next block needs it as its mask,
        // so it is saved first.
        std::memcpy(cipher, data + at, kAesBlockSize);
        AesDecryptBlock(schedule, data + at, data + at);
        XorBlock(data + at, chain);
        std::memcpy(chain, cipher, kAesBlockSize);
    }
    SecureWipe(chain, sizeof chain);
    SecureWipe(cipher, sizeof cipher);
}
