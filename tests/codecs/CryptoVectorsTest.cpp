// SPDX-License-Identifier: Apache-2.0
// AES (FIPS 197 appendices A to C, the CBC examples of NIST SP 800-38A F.2)
// and SHA-2 (the FIPS 180-4 example messages), checked against the
// standards' published values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codecs/Aes.h"
#include "codecs/Sha2.h"

namespace {

// Reads the text two digits at a time, so "2b7e" gives the bytes 0x2B and 0x7E. The bound i + 1 <
// size drops an odd last digit, and an empty text gives an empty vector.
std::vector<unsigned char> Bytes(const std::string& hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes lower-case digits, which the expected values must use too, since the tests compare the
// results as text.
std::string Hex(const unsigned char* data, size_t length) {
    std::string out;
    // Two digits and the terminating null that snprintf writes.
    char pair[3];
    for (size_t i = 0; i < length; ++i) {
        // The 02 keeps a leading zero: 0x0B becomes "0b", so two characters always stand for one
        // byte. An unsigned char cannot need more than two digits.
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        out += pair;
    }
    return out;
}

// All three fields are hex text. The length of key picks the AES variant: 32 digits make a 16-byte
// key, 64 digits a 32-byte one.
struct BlockVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

const BlockVector kBlockVectors[] = {
    // FIPS 197 appendix B, and appendix C.1 and C.3.
    {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
     "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(AesTest, BlocksEncryptAndDecryptAsTheStandardShows) {
    for (const BlockVector& vector : kBlockVectors) {
        SCOPED_TRACE(vector.key);
        const std::vector<unsigned char> key = Bytes(vector.key);
        const std::vector<unsigned char> plain = Bytes(vector.plain);
        AesSchedule schedule;
        // The key length is given in bytes, not bits. The one schedule then serves both encryption
        // and decryption.
        AesSetup(&schedule, key.data(), static_cast<int>(key.size()));
        unsigned char block[16];
        AesEncryptBlock(&schedule, plain.data(), block);
        EXPECT_EQ(Hex(block, 16), vector.cipher);
        // Input and output are the same buffer here, so this also requires that decryption work in
        // place. It starts from the ciphertext just checked and must lead back to the plaintext.
        AesDecryptBlock(&schedule, block, block);
        EXPECT_EQ(Hex(block, 16), vector.plain);
    }
}

// Each round key is derived from the ones before it, so comparing the last one covers the whole
// chain of the expansion.
TEST(AesTest, KeyExpansionEndsWithTheLastRoundKeyOfAppendixA) {
    const std::vector<unsigned char> key128 = Bytes("2b7e151628aed2a6abf7158809cf4f3c");
    AesSchedule schedule;
    AesSetup(&schedule, key128.data(), 16);
    EXPECT_EQ(schedule.rounds, 10);
    // Round keys are 16 bytes each and the first is used before round 1, so the last of 10 rounds
    // starts at 10 * 16 = 160. With 14 rounds it starts at 14 * 16 = 224.
    EXPECT_EQ(Hex(schedule.roundKeys + 160, 16), "d014f9a8c9ee2589e13f0cc8b6630ca6");
    const std::vector<unsigned char> key256 = Bytes("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    // The schedule of the 16-byte key is reused, so setup must replace the round count as well as
    // the round keys.
    AesSetup(&schedule, key256.data(), 32);
    EXPECT_EQ(schedule.rounds, 14);
    EXPECT_EQ(Hex(schedule.roundKeys + 224, 16), "fe4890d1e6188d0b046df344706c631e");
}

TEST(AesTest, CbcModeAsSp800_38aShows) {
    // Four blocks (64 bytes), so the chaining from one ciphertext block to the next is exercised,
    // not just the step that uses iv.
    const std::string plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::vector<unsigned char> iv = Bytes("000102030405060708090a0b0c0d0e0f");
    const struct {
        const char* key;
        const char* cipher;
    } kCases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                             "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.key);
        const std::vector<unsigned char> key = Bytes(c.key);
        AesSchedule schedule;
        AesSetup(&schedule, key.data(), static_cast<int>(key.size()));
        std::vector<unsigned char> data = Bytes(plain);
        // Encrypts in place: data holds the ciphertext afterwards and is the input of the
        // decryption below.
        AesCbcEncrypt(&schedule, iv.data(), data.data(), data.size());
        EXPECT_EQ(Hex(data.data(), data.size()), c.cipher);
        // Decryption starts from the same iv as encryption did; with another one the first block
        // would come out wrong.
        AesCbcDecrypt(&schedule, iv.data(), data.data(), data.size());
        EXPECT_EQ(Hex(data.data(), data.size()), plain);
        // A trailing part of a block is left as it stands.
        std::vector<unsigned char> ragged = Bytes(std::string(c.cipher).substr(0, 40));
        // 40 digits are 20 bytes: one whole block and 4 bytes over. The first 16 must decrypt to
        // the first 32 digits of plain, and bytes 16 to 19 must still be the ciphertext's digits
        // 32 to 39.
        AesCbcDecrypt(&schedule, iv.data(), ragged.data(), ragged.size());
        EXPECT_EQ(Hex(ragged.data(), 16), plain.substr(0, 32));
        EXPECT_EQ(Hex(ragged.data() + 16, 4), std::string(c.cipher).substr(32, 8));
    }
}

// The digests are hex text of 64, 96 and 128 digits. The message is a std::string so that a long
// one can be built at run time and its length is carried with it.
struct DigestVector {
    std::string message;
    const char* sha256;
    const char* sha384;
    const char* sha512;
};

TEST(Sha2Test, DigestsOfTheStandardsExampleMessages) {
    const DigestVector kVectors[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce"
         "80e2a9ac94fa54ca49f"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417"
         "a81a538327af927da3e"},
        // Two blocks for SHA-256: the padding does not fit after 56 bytes.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
         "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b",
         "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd"
         "70354ec631238ca3445"},
        // The same for SHA-384/512 after 112 bytes.
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqr"
         "stu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1",
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039",
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd2"
         "6545e96e55b874be909"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985",
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49a"
         "a2e4eadb217ad8cc09b"},
    };
    // Sized for the longest digest and shared by all calls. A shorter digest can leave bytes of an
    // earlier one behind it, so each comparison below covers just 32, 48 or 64 bytes.
    unsigned char digest[64];
    for (const DigestVector& vector : kVectors) {
        // The trace names the length, not the text, which keeps a million characters out of a
        // failure report.
        SCOPED_TRACE(vector.message.size());
        // The first argument selects the digest by its width in bits; the bytes written are that
        // number divided by 8.
        Sha2Digest(256, vector.message.data(), vector.message.size(), digest);
        EXPECT_EQ(Hex(digest, 32), vector.sha256);
        Sha2Digest(384, vector.message.data(), vector.message.size(), digest);
        EXPECT_EQ(Hex(digest, 48), vector.sha384);
        Sha2Digest(512, vector.message.data(), vector.message.size(), digest);
        EXPECT_EQ(Hex(digest, 64), vector.sha512);
    }
}

// Compares the incremental calls with the one-call digest of the same 300 bytes. The total never
// changes, so what varies is how full the pending block is when each update arrives.
TEST(Sha2Test, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    const std::string message(300, 'x');
    unsigned char whole[64], pieces[64];
    // Sizes around the 64-byte block of SHA-256 and the 128-byte block of SHA-512, and the longest
    // tails that still leave room for the padding: 55 + 1 + 8 = 64 and 111 + 1 + 16 = 128. With
    // 63, the second update completes one block with a single byte and leaves 62 for the next.
    for (size_t piece : {1u, 55u, 63u, 64u, 65u, 111u, 127u, 128u, 129u}) {
        SCOPED_TRACE(piece);
        Sha256Context c256;
        Sha256Init(&c256);
        // The min trims the last piece: with 64, four full pieces reach 256 and the fifth has 44
        // bytes. Without it the update would read past the end of message.
        for (size_t at = 0; at < message.size(); at += piece)
            Sha256Update(&c256, message.data() + at, std::min(piece, message.size() - at));
        // Init, the updates in message order, then final: the digest exists only after this call.
        // It fills the first 32 bytes of pieces, which is sized for SHA-512.
        Sha256Final(&c256, pieces);
        Sha2Digest(256, message.data(), message.size(), whole);
        EXPECT_EQ(Hex(pieces, 32), Hex(whole, 32));
        Sha512Context c512;
        Sha512Init(&c512);
        for (size_t at = 0; at < message.size(); at += piece)
            Sha512Update(&c512, message.data() + at, std::min(piece, message.size() - at));
        Sha512Final(&c512, pieces);
        Sha2Digest(512, message.data(), message.size(), whole);
        EXPECT_EQ(Hex(pieces, 64), Hex(whole, 64));
    }
}

} // namespace
