// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "codecs/Md5.h"

namespace {

// Checks the MD5 code against known digests, with the message given in one call, in pieces and
// from the buffer that takes the result. The two tables pair messages with digests as text; the
// one-call tests hash each entry directly, while DigestInPieces takes the same entries through
// Md5Init, repeated Md5Update calls and Md5Final. Hex turns the 16 raw bytes into the lower-case
// digits the tables use. The later tests also look at the context's own counters.
std::string Hex(const unsigned char* digest) {
    char text[33];
    // Each call writes two digits and a null that the next call overwrites; the last null lands in
    // text[32], hence 33 bytes.
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

struct KnownDigest {
    std::string message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const KnownDigest kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Runs of 'a' around the padding boundaries (56 bytes left in the last
// block or not) and a long message; digests as md5sum gives them.
const KnownDigest kPaddingEdges[] = {
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(57, 'a'), "652b906d60af96844ebd21b674f35e93"},
    {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
};

// The last piece is cut to what remains: 65 bytes in pieces of 64 go in as 64 and 1. An empty
// message makes no Md5Update call at all. piece must not be 0, or the loop would never advance.
std::string DigestInPieces(const std::string& message, unsigned piece) {
    Md5Context context;
    Md5Init(&context);
    for (size_t at = 0; at < message.size(); at += piece) {
        const size_t size = std::min<size_t>(piece, message.size() - at);
        Md5Update(&context, message.data() + at, static_cast<unsigned>(size));
    }
    unsigned char digest[16];
    Md5Final(digest, &context);
    return Hex(digest);
}

TEST(Md5Test, Rfc1321SuiteInOneCall) {
    for (const KnownDigest& known : kRfc1321Suite) {
        unsigned char digest[16];
        Md5Digest(known.message.data(), static_cast<unsigned>(known.message.size()), digest);
        EXPECT_EQ(Hex(digest), known.digest) << '"' << known.message << '"';
    }
}

TEST(Md5Test, PaddingBoundariesInOneCall) {
    for (const KnownDigest& known : kPaddingEdges) {
        unsigned char digest[16];
        Md5Digest(known.message.data(), static_cast<unsigned>(known.message.size()), digest);
        EXPECT_EQ(Hex(digest), known.digest) << known.message.size() << " bytes";
    }
}

TEST(Md5Test, PiecesOfAnySizeGiveTheSameDigest) {
    // The sizes lie around the 64-byte block: pieces of 63 leave one byte to be filled by the next
    // call, pieces of 65 fill a block and carry one byte over.
    for (unsigned piece : {1u, 55u, 56u, 63u, 64u, 65u}) {
        for (const KnownDigest& known : kRfc1321Suite)
            EXPECT_EQ(DigestInPieces(known.message, piece), known.digest) << "pieces of " << piece;
        for (const KnownDigest& known : kPaddingEdges)
            EXPECT_EQ(DigestInPieces(known.message, piece), known.digest)
                << known.message.size() << " bytes in pieces of " << piece;
    }
}

TEST(Md5Test, EmptyUpdatesChangeNothing) {
    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, "ab", 2);
    // A null pointer with length 0 must not disturb the two bytes already buffered.
    Md5Update(&context, nullptr, 0);
    Md5Update(&context, "c", 1);
    unsigned char digest[16];
    Md5Final(digest, &context);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(context.blockFill, 0u);
}

TEST(Md5Test, BitCountCarriesIntoTheHighWord) {
    Md5Context context;
    Md5Init(&context);
    // The low word starts 8 below 2^32, so two bytes (16 bits) wrap it to 8 and carry 1, without
    // hashing half a gigabyte first.
    context.bitCount[0] = 0xFFFFFFF8u;
    Md5Update(&context, "xy", 2);
    EXPECT_EQ(context.bitCount[0], 8u);
    EXPECT_EQ(context.bitCount[1], 1u);
    EXPECT_EQ(context.blockFill, 2u);
}

TEST(Md5Test, DigestMayOverwriteItsInput) {
    // The security handler hashes a digest into itself; the input must be
    // read whole before the output is written.
    unsigned char buffer[16];
    Md5Digest("abc", 3, buffer);
    unsigned char expected[16];
    // The expected digest goes to a separate array first, because the in-place call destroys its
    // input.
    Md5Digest(buffer, 16, expected);
    EXPECT_EQ(Md5Digest(buffer, 16, buffer), buffer);
    EXPECT_EQ(std::memcmp(buffer, expected, 16), 0);

    unsigned char text[64];
    std::memcpy(text, kRfc1321Suite[5].message.data(), 62);
    // With 62 bytes the padding needs a second block, so the in-place case also covers a message
    // longer than one block's padding allows.
    Md5Digest(text, 62, text);
    EXPECT_EQ(Hex(text), kRfc1321Suite[5].digest);
}

} // namespace
