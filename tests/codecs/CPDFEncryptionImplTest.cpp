// SPDX-License-Identifier: Apache-2.0
// Known answers from files that qpdf encrypted (tests/data/encrypted, see its
// README): their "O", "U", "P" and "ID" entries, and the document keys that
// `qpdf --show-encryption --show-encryption-key` reports for them.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "codecs/CPDFEncryptionImpl.h"

namespace {

std::vector<unsigned char> FromHex(const std::string& text) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Hex(const unsigned char* bytes, int count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// The "ID" that --static-id gives every test file.
const std::vector<unsigned char> kFileId = FromHex("31415926535897932384626433832795");

struct QpdfFile {
    const char* name;
    int revision;
    int keyLength;
    int permissions;
    int encryptMetadata;
    const char* owner; // "O"
    const char* user;  // "U"
    const char* userPassword;
    const char* ownerPassword;
    const char* key;                         // qpdf's document key
    std::vector<unsigned char> id = kFileId; // the first "ID" string
};

// The table keeps its own layout: one case per group of lines.
// clang-format off
const QpdfFile kFiles[] = {
    {"r2-40.pdf", 2, 40, -4, 1,
     "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "2aa12f26bcf1a217c0f1ee491745f646671475ae85bddf3e3c1a45a8457391cb",
     "user", "owner", "ee4fd3a223"},
    // P -44 enters the key digest as D4 FF FF FF.
    {"r2-40-restricted.pdf", 2, 40, -44, 1,
     "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "7f8584bcaa27e1d354b3c21b8555c458ba85fddd8c0b65a151c33c0175a1bcc9",
     "user", "owner", "154ea2ea93"},
    {"r3-128.pdf", 3, 128, -4, 1,
     "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "763f954d16622015ee88b60b3eb8f7590122456a91bae5134273a6db134c87c4",
     "user", "owner", "55831911f0f2b9a08ac3cbcc766166db"},
    // The recovered user password is the padding string alone.
    {"r3-128-empty-user.pdf", 3, 128, -4, 1,
     "566fa873ee33c797cd3b904fdadf814afa34df9a38f6ed41b984e2c6da2aa6f5",
     "e21cc3d13b0faa9934db7d20f11e333e0122456a91bae5134273a6db134c87c4",
     "", "owner", "abe32231c5baae9679dc306bb3a7427d"},
    // A 32-character user password: nothing to strip. The owner password
    // has 40 characters, of which 32 count.
    {"r3-128-long.pdf", 3, 128, -4, 1,
     "d65a83da6baea3ad8a952129f59f1ced5daf6a1ae63cd4ca04ba9112873752a1",
     "6e18e0c6bc8d880e0f17a270cd4953dd0122456a91bae5134273a6db134c87c4",
     "abcdefghijklmnopqrstuvwxyz012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz",
     "b96ab7dd52a8af9c15d5f298a91d256b"},
    // "(" is the padding's first byte, inside and at the end of the password.
    {"r3-128-paren.pdf", 3, 128, -4, 1,
     "0eb1ce5ed36e6569e765906caf64e4429a4c20d6e996fdef963e9b5080f9e083",
     "d8008fecd304c484b7a9d66c277eeb140122456a91bae5134273a6db134c87c4",
     "pa(ss(", "owner", "509ed41ba4288a382771a7a7b75c8d22"},
    // EncryptMetadata false: four 0xFF bytes enter the key digest.
    {"r4-128-aes-cleartext.pdf", 4, 128, -4, 0,
     "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "fb8f3661d99bba02de37f0c770ae4d2a0122456a91bae5134273a6db134c87c4",
     "user", "owner", "ca7f4da6a3bdc51a30f25e233d3cb9fc"},
    // First "ID" strings of 20 and 32 bytes: the key and "U" hash all of them.
    {"r3-128-id20.pdf", 3, 128, -4, 1,
     "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "e6005898b1e4d4ac47cd8a577d04e69d0122456a91bae5134273a6db134c87c4",
     "user", "owner", "5b79b6b77df7cf485fe1569f438c1dab", FromHex("000102030405060708090a0b0c0d0e0f10111213")},
    {"r2-40-id32.pdf", 2, 40, -4, 1,
     "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "5745f2e202b29e08f262b46a9d87378f577efeb26d3db9df35ce8740c6615347",
     "user", "owner", "1915a80355",
     FromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f0123456789abcdeffedcba9876543210")},
};
// clang-format on

void SetUpFor(CPDFEncryptionImpl& impl, const QpdfFile& file) {
    // The identifier is lent: it lives in kFiles.
    impl.Setup(file.revision, file.keyLength, file.permissions, file.encryptMetadata, file.id.data(),
               static_cast<unsigned>(file.id.size()));
}

int Compared(const QpdfFile& file) { return file.revision < 3 ? 32 : 16; }

TEST(CPDFEncryptionImplTest, PadPassword) {
    const std::string padding(reinterpret_cast<const char*>(kPasswordPadding), 32);
    const std::string pw40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz";
    const struct {
        const char* password;
        std::string padded;
    } cases[] = {
        {nullptr, padding},
        {"", padding},
        {"abc", "abc" + padding.substr(0, 29)},
        {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz01234" + padding.substr(0, 1)},
        {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012345"},
        {pw40.c_str(), pw40.substr(0, 32)},
    };
    CPDFEncryptionImpl impl;
    for (const auto& c : cases) {
        unsigned char out[33];
        out[32] = 0xEE; // PadPassword writes exactly 32 bytes
        impl.PadPassword(c.password, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 32), c.padded) << (c.password ? c.password : "(null)");
        EXPECT_EQ(out[32], 0xEE);
    }
}

TEST(CPDFEncryptionImplTest, KeyAndUserHashAgreeWithQpdf) {
    for (const QpdfFile& file : kFiles) {
        const std::vector<unsigned char> owner = FromHex(file.owner);
        const std::vector<unsigned char> user = FromHex(file.user);
        CPDFEncryptionImpl impl;
        SetUpFor(impl, file);
        unsigned char hash[32];
        impl.CheckUserPassword(file.userPassword, owner.data(), hash);
        EXPECT_EQ(Hex(impl.key, impl.keyBytes), file.key) << file.name;
        EXPECT_EQ(Hex(hash, Compared(file)), Hex(user.data(), Compared(file))) << file.name;
        if (file.revision >= 3) {
            EXPECT_EQ(Hex(hash + 16, 16), std::string(32, '0')) << file.name;
        }
    }
}

TEST(CPDFEncryptionImplTest, OwnerPasswordRecoversTheUserPassword) {
    for (const QpdfFile& file : kFiles) {
        const std::vector<unsigned char> owner = FromHex(file.owner);
        const std::vector<unsigned char> user = FromHex(file.user);
        CPDFEncryptionImpl impl;
        SetUpFor(impl, file);
        unsigned char hash[32];
        impl.CheckOwnerPassword(file.ownerPassword, owner.data(), hash);
        EXPECT_TRUE(EqualBytes(hash, user.data(), Compared(file))) << file.name;
        // The user password is no owner password (nor is a wrong one).
        impl.CheckOwnerPassword(file.userPassword, owner.data(), hash);
        EXPECT_FALSE(EqualBytes(hash, user.data(), Compared(file))) << file.name;
        impl.CheckOwnerPassword("wrong", owner.data(), hash);
        EXPECT_FALSE(EqualBytes(hash, user.data(), Compared(file))) << file.name;
    }
}

TEST(CPDFEncryptionImplTest, PrefixesOfAPasswordHoldingThePaddingByteFail) {
    const QpdfFile& file = kFiles[5];
    ASSERT_STREQ(file.userPassword, "pa(ss(");
    const std::vector<unsigned char> owner = FromHex(file.owner);
    const std::vector<unsigned char> user = FromHex(file.user);
    for (const char* prefix : {"pa(ss", "pa", ""}) {
        CPDFEncryptionImpl impl;
        SetUpFor(impl, file);
        unsigned char hash[32];
        impl.CheckUserPassword(prefix, owner.data(), hash);
        EXPECT_FALSE(EqualBytes(hash, user.data(), 16)) << prefix;
    }
}

TEST(CPDFEncryptionImplTest, ShortKeysOfRevision3HashTheirOwnLength) {
    // The 50 rounds digest the first keyBytes bytes of the previous digest.
    // Expected keys: the published algorithm run with Python's hashlib on
    // the same inputs (password "user", r3-128.pdf's "O", P -4, kFileId).
    const struct {
        int bits;
        const char* key;
    } cases[] = {{40, "ecc1467f97"}, {56, "c06bd9bd776d38"}, {96, "e324e3e739bedeee26492d51"}};
    const std::vector<unsigned char> owner = FromHex(kFiles[2].owner);
    for (const auto& c : cases) {
        CPDFEncryptionImpl impl;
        impl.Setup(3, c.bits, -4, 1, kFileId.data(), static_cast<unsigned>(kFileId.size()));
        unsigned char hash[32];
        impl.CheckUserPassword("user", owner.data(), hash);
        ASSERT_EQ(impl.keyBytes, c.bits / 8);
        EXPECT_EQ(Hex(impl.key, impl.keyBytes), c.key) << c.bits;
    }
}

TEST(CPDFEncryptionImplTest, MetadataBytesEnterFromRevision3) {
    const std::vector<unsigned char> owner = FromHex(kFiles[2].owner);
    const auto keyOf = [&](int revision, int encryptMetadata) {
        CPDFEncryptionImpl impl;
        impl.Setup(revision, 128, -4, encryptMetadata, kFileId.data(), static_cast<unsigned>(kFileId.size()));
        unsigned char hash[32];
        impl.CheckUserPassword("user", owner.data(), hash);
        return Hex(impl.key, 16);
    };
    // Revision 2 ignores EncryptMetadata; revision 3 takes the 0xFF bytes,
    // which give revision 4's key (qpdf's, for r4-128-aes-cleartext.pdf).
    EXPECT_EQ(keyOf(2, 0), keyOf(2, 1));
    EXPECT_EQ(keyOf(3, 1), kFiles[2].key);
    EXPECT_EQ(keyOf(3, 0), kFiles[6].key);
    EXPECT_EQ(keyOf(4, 0), kFiles[6].key);
}

TEST(CPDFEncryptionImplTest, KeyLengthIsHeldToOneToSixteenBytes) {
    const struct {
        int bits;
        int bytes;
    } cases[] = {{40, 5}, {48, 6}, {127, 15}, {128, 16}, {256, 16},           {0x7FFFFFFF, 16},
                 {8, 1},  {7, 1},  {0, 1},    {-40, 1},  {-0x7FFFFFFF - 1, 1}};
    for (const auto& c : cases) {
        CPDFEncryptionImpl impl;
        impl.Setup(3, c.bits, -4, 1, kFileId.data(), static_cast<unsigned>(kFileId.size()));
        EXPECT_EQ(impl.keyBytes, c.bytes) << c.bits;
        // Every length works within the 16-byte key.
        unsigned char hash[32];
        impl.CheckOwnerPassword("owner", FromHex(kFiles[2].owner).data(), hash);
    }
}

TEST(CPDFEncryptionImplTest, EqualBytes) {
    const unsigned char a[4] = {1, 2, 3, 4};
    const unsigned char b[4] = {1, 2, 3, 5};
    EXPECT_EQ(EqualBytes(a, b, 0), 1);
    EXPECT_EQ(EqualBytes(a, b, 3), 1);
    EXPECT_EQ(EqualBytes(a, b, 4), 0);
    EXPECT_EQ(EqualBytes(a, a, 4), 1);
}

TEST(CPDFEncryptionImplTest, DestructionWipesTheKey) {
    alignas(CPDFEncryptionImpl) unsigned char storage[sizeof(CPDFEncryptionImpl)];
    CPDFEncryptionImpl* impl = new (storage) CPDFEncryptionImpl();
    const QpdfFile& file = kFiles[2];
    SetUpFor(*impl, file);
    unsigned char hash[32];
    impl->CheckUserPassword("user", FromHex(file.owner).data(), hash);
    const size_t keyAt = static_cast<size_t>(impl->key - storage);
    const size_t ownerAt = static_cast<size_t>(impl->ownerHash - storage);
    ASSERT_EQ(Hex(impl->key, 16), file.key);
    impl->~CPDFEncryptionImpl();
    EXPECT_EQ(Hex(storage + keyAt, 16), std::string(32, '0'));
    EXPECT_EQ(Hex(storage + ownerAt, 32), std::string(64, '0'));
}

} // namespace
