// SPDX-License-Identifier: Apache-2.0
#include "codecs/Md5.h"

#include <cstring>

#include "codecs/SecureWipe.h"

namespace {

// T[i] = floor(2^32 * |sin(i + 1)|), the additive constants of the 64 steps.
// Four constants a line, as RFC 1321 lists them.
// clang-format off
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// clang-format on

// Left rotations of the four rounds, four steps a pattern.
const unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The 0x80 byte that starts the padding; the initialiser leaves the other 63 bytes zero. Md5Final
// takes 1 to 64 bytes from the front, so 64 is the least size that serves.
const unsigned char kPadding[64] = {0x80};

// count must be 1 to 31: a count of 0 would shift right by 32, which is undefined. The rotations
// in kShift run from 4 to 23.
inline uint32_t RotateLeft(uint32_t value, unsigned count) { return (value << count) | (value >> (32 - count)); }

// Built from single bytes, so neither the alignment of p nor the byte order of the host matters:
// 01 02 03 04 gives 0x04030201.
inline uint32_t LoadLittleEndian(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLittleEndian(uint32_t value, unsigned char* p) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
}

// The words are a second copy of the message, so they are wiped once Md5Transform has folded them
// into the state.
void TransformBytes(Md5Context* context, const unsigned char* bytes) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian(bytes + 4 * i);
    Md5Transform(context, words);
    SecureWipe(words, sizeof words);
}

} // namespace

void Md5Init(Md5Context* context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    context->bitCount[0] = 0;
    context->bitCount[1] = 0;
    std::memset(context->block, 0, sizeof context->block);
    context->blockFill = 0;
}

// Changes only the state: bitCount and blockFill are kept by Md5Update, so a direct call does not
// count towards the message length.
void Md5Transform(Md5Context* context, const uint32_t words[16]) {
    uint32_t a = context->state[0];
    uint32_t b = context->state[1];
    uint32_t c = context->state[2];
    uint32_t d = context->state[3];
    for (unsigned step = 0; step < 64; ++step) {
        const unsigned round = step / 16;
        uint32_t f;
        unsigned index;
        switch (round) {
        case 0: // F(X,Y,Z) = XY v not(X) Z
            f = (b & c) | (~b & d);
            index = step;
            break;
        case 1: // G(X,Y,Z) = XZ v Y not(Z)
            f = (b & d) | (c & ~d);
            // The step number counts from 0 over all rounds. Step 16 gives 81 % 16 = 1 and step 17
            // gives 86 % 16 = 6, so each word is used once a round.
            index = (1 + 5 * step) % 16;
            break;
        case 2: // H(X,Y,Z) = X xor Y xor Z
            f = b ^ c ^ d;
            index = (5 + 3 * step) % 16;
            break;
        default: // I(X,Y,Z) = Y xor (X v not(Z))
            f = c ^ (b | ~d);
            index = (7 * step) % 16;
            break;
        }
        // a = b + ((a + f(b,c,d) + X[k] + T[i]) <<< s), then the four
        // registers turn by one.
        const uint32_t next = b + RotateLeft(a + f + words[index] + kSine[step], kShift[round][step % 4]);
        // next was computed from the old a, and each register is read here before it is
        // overwritten; another order would lose a value.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state, instead of replacing it, chains this block to those before it.
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
}

void Md5Update(Md5Context* context, const void* data, unsigned length) {
    // Leaves before data is used, so a null pointer with length 0 never reaches memcpy.
    if (length == 0) return;
    const unsigned char* input = static_cast<const unsigned char*>(data);

    // The shift loses the top three bits of length, which the last line of this step adds to the
    // high word. For 2^29 bytes low grows by 0 and the high word by 1.
    const uint32_t low = context->bitCount[0] + (uint32_t(length) << 3);
    // A sum smaller than one of its terms has wrapped, which is the carry into the high word.
    if (low < context->bitCount[0]) ++context->bitCount[1];
    context->bitCount[0] = low;
    context->bitCount[1] += uint32_t(length) >> 29;

    uint32_t fill = context->blockFill;
    if (fill > 0) {
        const unsigned room = 64 - fill;
        // Strictly less: a block that becomes exactly full is compressed below, so blockFill stays
        // under 64. With 60 bytes held and 10 given, 4 complete the block and 6 are kept.
        if (length < room) {
            std::memcpy(context->block + fill, input, length);
            context->blockFill = fill + length;
            return;
        }
        std::memcpy(context->block + fill, input, room);
        TransformBytes(context, context->block);
        input += room;
        length -= room;
        fill = 0;
    }
    // Whole blocks are read straight from the input, without a copy through context->block.
    for (; length >= 64; input += 64, length -= 64) TransformBytes(context, input);
    std::memcpy(context->block, input, length);
    context->blockFill = length;
}

void Md5Final(unsigned char* digest, Md5Context* context) {
    unsigned char length[8];
    // The length is saved first, because the padding goes through Md5Update too and would be
    // counted in bitCount.
    StoreLittleEndian(context->bitCount[0], length);
    StoreLittleEndian(context->bitCount[1], length + 4);
    // One 0x80 byte, then zeros up to 56 bytes modulo 64 (1 to 64 bytes).
    const uint32_t fill = context->blockFill;
    // With 55 bytes held one byte of padding is enough; with 56 the length no longer fits, so 64
    // bytes run on into another block.
    const unsigned padding = fill < 56 ? 56 - fill : 120 - fill;
    Md5Update(context, kPadding, padding);
    // These 8 bytes bring the fill from 56 to 64, so the last block is compressed here and the
    // state is final.
    Md5Update(context, length, 8);
    for (int i = 0; i < 4; ++i) StoreLittleEndian(context->state[i], digest + 4 * i);
    context->blockFill = 0;
}

unsigned char* Md5Digest(const void* data, unsigned length, unsigned char* digest) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, data, length);
    Md5Final(digest, &context);
    // The block may still hold the input, which can be a password.
    SecureWipe(&context, sizeof context);
    return digest;
}
