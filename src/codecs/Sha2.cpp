// SPDX-License-Identifier: Apache-2.0
#include "codecs/Sha2.h"

#include <cstring>

#include "codecs/SecureWipe.h"

namespace {

// One constant for each of the 64 rounds, the leading 32 bits of the fractional parts of the cube
// roots of the first 64 primes. Sha256Block passes them on in steps of eight, so their order must
// match the rounds.
const uint32_t k256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The same cube roots to 64 bits, for the first 80 primes: the high half of each of the first 64
// entries equals the k256 entry of the same index.
const uint64_t k512[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull, 0x3956c25bf348b538ull,
    0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull, 0xd807aa98a3030242ull, 0x12835b0145706fbeull,
    0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull, 0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull,
    0xc19bf174cf692694ull, 0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull, 0x983e5152ee66dfabull,
    0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull, 0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull,
    0x06ca6351e003826full, 0x142929670a0e6e70ull, 0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull,
    0x53380d139d95b3dfull, 0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull, 0xd192e819d6ef5218ull,
    0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull, 0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull,
    0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull, 0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull,
    0x682e6ff3d6b2b8a3ull, 0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull, 0xca273eceea26619cull,
    0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull, 0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull,
    0x113f9804bef90daeull, 0x1b710b35131c471bull, 0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull,
    0x431d67c49c100d4cull, 0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

// n must be 1 to 31 here and 1 to 63 in the 64-bit form, as a shift by the full width is
// undefined. The counts used below are all constants inside these ranges.
inline uint32_t Rotr32(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
inline uint64_t Rotr64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// One round on the working variables given in the order a to h: the new
// a goes to h and the new e to d, so that eight rounds in a row rename the
// variables instead of moving them. Ch is g ^ (e & (f ^ g)), Maj is
// (a & b) | (c & (a | b)): the standard's functions with fewer operations.
inline void Round(uint32_t a, uint32_t b, uint32_t c, uint32_t& d, uint32_t e, uint32_t f, uint32_t g, uint32_t& h,
                  uint32_t constantAndWord) {
    // Both sums are taken before d and h are written, since t1 needs the old h. All additions wrap
    // modulo the word size, as the algorithm requires.
    const uint32_t t1 = h + (Rotr32(e, 6) ^ Rotr32(e, 11) ^ Rotr32(e, 25)) + (g ^ (e & (f ^ g))) + constantAndWord;
    const uint32_t t2 = (Rotr32(a, 2) ^ Rotr32(a, 13) ^ Rotr32(a, 22)) + ((a & b) | (c & (a | b)));
    d += t1;
    h = t1 + t2;
}

// The 64-bit round differs from the 32-bit one only in its rotation counts. EightRounds picks
// between the two by overloading on its Word type.
inline void Round(uint64_t a, uint64_t b, uint64_t c, uint64_t& d, uint64_t e, uint64_t f, uint64_t g, uint64_t& h,
                  uint64_t constantAndWord) {
    const uint64_t t1 = h + (Rotr64(e, 14) ^ Rotr64(e, 18) ^ Rotr64(e, 41)) + (g ^ (e & (f ^ g))) + constantAndWord;
    const uint64_t t2 = (Rotr64(a, 28) ^ Rotr64(a, 34) ^ Rotr64(a, 39)) + ((a & b) | (c & (a | b)));
    d += t1;
    h = t1 + t2;
}

// Eight rounds from round t: constants and words point at those of t.
template <class Word>
inline void EightRounds(Word& a, Word& b, Word& c, Word& d, Word& e, Word& f, Word& g, Word& h, const Word* constants,
                        const Word* words) {
    Round(a, b, c, d, e, f, g, h, constants[0] + words[0]);
    // The round before left the new a in h and the new e in d, so the arguments turn by one place:
    // h now stands first, as a. After eight rounds each name is back in its own place, and the
    // caller can repeat the call unchanged.
    Round(h, a, b, c, d, e, f, g, constants[1] + words[1]);
    Round(g, h, a, b, c, d, e, f, constants[2] + words[2]);
    Round(f, g, h, a, b, c, d, e, constants[3] + words[3]);
    Round(e, f, g, h, a, b, c, d, constants[4] + words[4]);
    Round(d, e, f, g, h, a, b, c, constants[5] + words[5]);
    Round(c, d, e, f, g, h, a, b, constants[6] + words[6]);
    Round(b, c, d, e, f, g, h, a, constants[7] + words[7]);
}

// Compresses exactly 64 bytes of block into the eight words at h: the message schedule is filled
// first, then 64 rounds run on a copy of the state.
void Sha256Block(uint32_t* h, const unsigned char* block) {
    uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
        // Big-endian, whatever the host: 61 62 63 80 gives 0x61626380. The cast comes before the
        // shift because a byte promotes to int, where a shift by 24 could reach the sign bit.
        w[t] = (static_cast<uint32_t>(block[4 * t]) << 24) | (static_cast<uint32_t>(block[4 * t + 1]) << 16) |
               (static_cast<uint32_t>(block[4 * t + 2]) << 8) | block[4 * t + 3];
    }
    // Each word depends only on earlier ones, so the loop must run upwards: word 16 is made from
    // words 0, 1, 9 and 14.
    for (int t = 16; t < 64; ++t) {
        const uint32_t s0 = Rotr32(w[t - 15], 7) ^ Rotr32(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = Rotr32(w[t - 2], 17) ^ Rotr32(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    // The eighth working variable is called k because h is already the state pointer.
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int t = 0; t < 64; t += 8) {
        EightRounds(a, b, c, d, e, f, g, k, k256 + t, w + t);
    }
    // The working variables are added to the state they started from, which chains the blocks.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
    // The first sixteen words are the message block itself and the others derive from it, so the
    // whole schedule is wiped.
    SecureWipe(w, sizeof w);
}

// The same course as Sha256Block with 128-byte blocks, 64-bit words and 80 rounds; the schedule
// has its own rotation and shift counts.
void Sha512Block(uint64_t* h, const unsigned char* block) {
    uint64_t w[80];
    for (int t = 0; t < 16; ++t) {
        const unsigned char* p = block + 8 * t;
        // Each byte is widened to 64 bits before its shift: as an int it could not be shifted by
        // 32 or more.
        w[t] = (static_cast<uint64_t>(p[0]) << 56) | (static_cast<uint64_t>(p[1]) << 48) |
               (static_cast<uint64_t>(p[2]) << 40) | (static_cast<uint64_t>(p[3]) << 32) |
               (static_cast<uint64_t>(p[4]) << 24) | (static_cast<uint64_t>(p[5]) << 16) |
               (static_cast<uint64_t>(p[6]) << 8) | p[7];
    }
    for (int t = 16; t < 80; ++t) {
        const uint64_t s0 = Rotr64(w[t - 15], 1) ^ Rotr64(w[t - 15], 8) ^ (w[t - 15] >> 7);
        const uint64_t s1 = Rotr64(w[t - 2], 19) ^ Rotr64(w[t - 2], 61) ^ (w[t - 2] >> 6);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint64_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int t = 0; t < 80; t += 8) {
        EightRounds(a, b, c, d, e, f, g, k, k512 + t, w + t);
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
    SecureWipe(w, sizeof w);
}

// Takes in bytes through a block buffer of blockSize bytes.
template <class Block, class State>
void Absorb(State* state, unsigned char* buffer, size_t blockSize, uint64_t* byteCount, const unsigned char* in,
            size_t length, Block block) {
    // The fill is not stored but follows from the bytes taken in so far, so it must be computed
    // before length is added. After 100 bytes in blocks of 64 it is 36.
    size_t fill = static_cast<size_t>(*byteCount % blockSize);
    *byteCount += length;
    while (length > 0) {
        // Takes what the block still needs or what is left, whichever is less. With 36 of 64 bytes
        // held and 50 given, the first turn takes 28 and compresses, the second keeps 22.
        const size_t take = blockSize - fill < length ? blockSize - fill : length;
        std::memcpy(buffer + fill, in, take);
        fill += take;
        in += take;
        length -= take;
        // A full block is compressed at once, so the buffer never stays full between calls. Pad
        // relies on this for the room of its first byte.
        if (fill == blockSize) {
            block(state, buffer);
            fill = 0;
        }
    }
}

// The final padding: 0x80, zeros, then the length in bits, big-endian, in
// the last lengthBytes bytes of a block.
template <class Block, class State>
void Pad(State* state, unsigned char* buffer, size_t blockSize, size_t lengthBytes, uint64_t byteCount, Block block) {
    // At most blockSize - 1, so the 0x80 byte fits even when the message ends just before a block
    // boundary.
    size_t fill = static_cast<size_t>(byteCount % blockSize);
    buffer[fill++] = 0x80;
    // The length must fit behind the 0x80 byte, or the padding takes a further block. In blocks of
    // 64 with 8 length bytes, 55 message bytes give a fill of 56 and one block is enough; 56 give
    // 57 and need two.
    if (fill > blockSize - lengthBytes) {
        std::memset(buffer + fill, 0, blockSize - fill);
        block(state, buffer);
        fill = 0;
    }
    // Clears what earlier blocks left in the buffer, and with it the upper bytes of a length field
    // wider than 8 bytes.
    std::memset(buffer + fill, 0, blockSize - fill);
    const uint64_t bits = byteCount << 3;
    // Written backwards from the last byte of the block, lowest byte first, which makes the field
    // big-endian. A 3-byte message has 24 bits, so the block ends in 0x18.
    for (int n = 0; n < 8; ++n) buffer[blockSize - 1 - n] = static_cast<unsigned char>(bits >> (8 * n));
    block(state, buffer);
}

} // namespace

// Must run before the first update. The block buffer is left as it is: with a byteCount of 0,
// Absorb and Pad write each byte of it before it is read.
void Sha256Init(Sha256Context* context) {
    static const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(context->state, kInitial, sizeof kInitial);
    context->byteCount = 0;
}

// May be called repeatedly with pieces of any size, as byteCount carries the position in the block
// from one call to the next.
void Sha256Update(Sha256Context* context, const void* data, size_t length) {
    Absorb(context->state, context->block, 64, &context->byteCount, static_cast<const unsigned char*>(data), length,
           &Sha256Block);
}

// Writes 32 bytes, the state words in big-endian order. Padding changes the state but not
// byteCount, so the context must be initialised again before another message.
void Sha256Final(Sha256Context* context, unsigned char* digest) {
    Pad(context->state, context->block, 64, 8, context->byteCount, &Sha256Block);
    for (int i = 0; i < 8; ++i) {
        for (int n = 0; n < 4; ++n) digest[4 * i + n] = static_cast<unsigned char>(context->state[i] >> (24 - 8 * n));
    }
}

void Sha512Init(Sha512Context* context) {
    static const uint64_t kInitial[8] = {0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull,
                                         0xa54ff53a5f1d36f1ull, 0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
                                         0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull};
    std::memcpy(context->state, kInitial, sizeof kInitial);
    context->byteCount = 0;
    context->digestBytes = 64;
}

// SHA-384 is SHA-512 with other starting values and a shorter result, so it shares the context,
// Sha512Update and Sha512Final. Only the choice of init function tells them apart.
void Sha384Init(Sha512Context* context) {
    static const uint64_t kInitial[8] = {0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull,
                                         0x152fecd8f70e5939ull, 0x67332667ffc00b31ull, 0x8eb44a8768581511ull,
                                         0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull};
    std::memcpy(context->state, kInitial, sizeof kInitial);
    context->byteCount = 0;
    // Sha512Final stops after this many bytes: the first six of the eight state words.
    context->digestBytes = 48;
}

void Sha512Update(Sha512Context* context, const void* data, size_t length) {
    Absorb(context->state, context->block, 128, &context->byteCount, static_cast<const unsigned char*>(data), length,
           &Sha512Block);
}

void Sha512Final(Sha512Context* context, unsigned char* digest) {
    // The length field is 128 bits; its high 64 bits stay zero.
    Pad(context->state, context->block, 128, 16, context->byteCount, &Sha512Block);
    // Byte i comes from word i / 8, highest byte first: byte 8 is the top byte of state[1]. digest
    // needs room for digestBytes bytes, 48 or 64.
    for (int i = 0; i < context->digestBytes; ++i)
        digest[i] = static_cast<unsigned char>(context->state[i / 8] >> (56 - 8 * (i % 8)));
}

// Hashes one buffer in a single call. A bits value other than 384 or 512 selects SHA-256, so
// digest must hold 48, 64 or, in every other case, 32 bytes.
void Sha2Digest(int bits, const void* data, size_t length, unsigned char* digest) {
    if (bits == 384 || bits == 512) {
        Sha512Context context;
        if (bits == 384)
            Sha384Init(&context);
        else
            Sha512Init(&context);
        Sha512Update(&context, data, length);
        Sha512Final(&context, digest);
        // The context still holds the digest in its state and may hold the end of the data in its
        // block, so it is cleared before it goes out of scope.
        SecureWipe(&context, sizeof context);
        return;
    }
    Sha256Context context;
    Sha256Init(&context);
    Sha256Update(&context, data, length);
    Sha256Final(&context, digest);
    SecureWipe(&context, sizeof context);
}
