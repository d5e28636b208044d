// SPDX-License-Identifier: Apache-2.0
#include "codecs/CPDFEncryptionImpl.h"

#include <cstdint>
#include <cstring>

#include <kestrin/kestrin.h>

#include "codecs/Aes.h"
#include "codecs/Md5.h"
#include "codecs/Rc4.h"
#include "codecs/SecureWipe.h"
#include "codecs/Sha2.h"

const unsigned char kPasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A,
};

namespace {

// RC4 over 32 bytes in place with the first keyBytes bytes of key.
void Rc4InPlace(const unsigned char* key, int keyBytes, unsigned char* buffer) {
    Rc4State state;
    Rc4Setup(&state, keyBytes, key);
    Rc4Crypt(&state, 32, buffer, buffer);
    SecureWipe(&state, sizeof state);
}

// The 19 further RC4 passes of revision 3 and above, with the key XOR-ed
// by i for i running from first towards last.
void Rc4Passes(const unsigned char* key, int keyBytes, int first, int last, unsigned char* buffer) {
    const int step = first <= last ? 1 : -1;
    unsigned char passKey[16];
    for (int i = first;; i += step) {
        for (int n = 0; n < 16; ++n) passKey[n] = static_cast<unsigned char>(key[n] ^ i);
        Rc4InPlace(passKey, keyBytes, buffer);
        if (i == last) break;
    }
    SecureWipe(passKey, sizeof passKey);
}

// Replaces digest 50 times by the MD5 digest of its first n bytes.
void Md5Rounds(unsigned char* digest, int n) {
    for (int round = 0; round < 50; ++round) Md5Digest(digest, static_cast<unsigned>(n), digest);
}

} // namespace

CPDFEncryptionImpl::CPDFEncryptionImpl()
    : encryptMetadata(1), revision(0), permissions(0), keyBytes(5), fileId(nullptr), fileIdLength(0), ownerHash(),
      key() {}

CPDFEncryptionImpl::~CPDFEncryptionImpl() {
    SecureWipe(key, sizeof key);
    SecureWipe(ownerHash, sizeof ownerHash);
}

void CPDFEncryptionImpl::Setup(int revisionValue, int keyLength, int permissionsValue, int encryptMetadataValue,
                               const unsigned char* fileIdValue, unsigned fileIdLengthValue) {
    revision = revisionValue;
    permissions = permissionsValue;
    encryptMetadata = encryptMetadataValue;
    // The key is cut from one 16-byte digest: "Length" below 8 or above 128
    // bits (the AES revisions give 256) is held to 1 to 16 bytes.
    keyBytes = keyLength < 8 ? 1 : (keyLength >= 128 ? 16 : keyLength >> 3);
    fileId = fileIdValue;
    fileIdLength = fileIdValue ? fileIdLengthValue : 0;
}

void CPDFEncryptionImpl::PadPassword(const char* password, unsigned char* out) {
    int length = 0;
    if (password) {
        // The text up to its first NUL, at most 32 characters.
        length = static_cast<int>(strnlen(password, 32));
        std::memcpy(out, password, static_cast<size_t>(length));
    }
    std::memcpy(out + length, kPasswordPadding, static_cast<size_t>(32 - length));
}

void CPDFEncryptionImpl::ComputeKey(const char* password) {
    unsigned char padded[32];
    PadPassword(password, padded);
    const uint32_t p = static_cast<uint32_t>(permissions);
    const unsigned char permissionBytes[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                              static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
    static const unsigned char kMetadataNotEncrypted[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, padded, 32);
    Md5Update(&context, ownerHash, 32);
    Md5Update(&context, permissionBytes, 4);
    // The whole first "ID" string, as the format's key algorithm has it
    // (none without one): taking only its first 16 bytes gives the wrong
    // key for every file whose identifier is longer.
    Md5Update(&context, fileId, fileIdLength);
    // From revision 3 on, not only from 4 on as the format has it.
    if (revision >= 3 && encryptMetadata == 0) Md5Update(&context, kMetadataNotEncrypted, 4);
    unsigned char digest[16];
    Md5Final(digest, &context);
    // Each round hashes the first keyBytes bytes, as the format prescribes:
    // hashing all 16 whatever the key length refuses the right password of
    // every revision-3 file with a key shorter than 128 bits.
    if (revision >= 3) Md5Rounds(digest, keyBytes);
    std::memcpy(key, digest, static_cast<size_t>(keyBytes));

    SecureWipe(&context, sizeof context);
    SecureWipe(digest, sizeof digest);
    SecureWipe(padded, sizeof padded);
}

void CPDFEncryptionImpl::ComputeUserHash(unsigned char* out) {
    unsigned char buffer[32];
    std::memcpy(buffer, kPasswordPadding, 32);
    if (revision >= 3) {
        Md5Context context;
        Md5Init(&context);
        Md5Update(&context, kPasswordPadding, 32);
        Md5Update(&context, fileId, fileIdLength);
        Md5Final(buffer, &context);
    }
    Rc4InPlace(key, keyBytes, buffer);
    if (revision >= 3) {
        Rc4Passes(key, keyBytes, 1, 19, buffer);
        std::memset(buffer + 16, 0, 16);
    }
    std::memcpy(out, buffer, 32);
    SecureWipe(buffer, sizeof buffer);
}

void CPDFEncryptionImpl::CheckUserPassword(const char* password, const unsigned char* ownerString, unsigned char* out) {
    std::memcpy(ownerHash, ownerString, 32);
    ComputeKey(password);
    ComputeUserHash(out);
}

void CPDFEncryptionImpl::CheckOwnerPassword(const char* password, const unsigned char* ownerString,
                                            unsigned char* out) {
    unsigned char padded[32];
    PadPassword(password, padded);
    unsigned char digest[16];
    Md5Digest(padded, 32, digest);
    SecureWipe(padded, sizeof padded);
    if (revision >= 3) Md5Rounds(digest, 16);

    // "O" decrypted with the owner key gives the padded user password.
    unsigned char user[32];
    std::memcpy(user, ownerString, 32);
    Rc4InPlace(digest, keyBytes, user);
    if (revision >= 3) Rc4Passes(digest, keyBytes, 19, 1, user);
    SecureWipe(digest, sizeof digest);

    // The text ends at the first j from which user runs to its end as the
    // padding string's leading bytes; without such a j all 32 bytes count.
    int length = 32;
    for (int j = 0; j < 32; ++j) {
        if (std::memcmp(user + j, kPasswordPadding, static_cast<size_t>(32 - j)) == 0) {
            length = j;
            break;
        }
    }
    char text[33];
    std::memcpy(text, user, static_cast<size_t>(length));
    text[length] = '\0';
    SecureWipe(user, sizeof user);

    CheckUserPassword(text, ownerString, out);
    SecureWipe(text, sizeof text);
}

int EqualBytes(const unsigned char* a, const unsigned char* b, int count) {
    unsigned char difference = 0;
    for (int i = 0; i < count; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0 ? 1 : 0;
}

namespace {

// The password's bytes up to its first NUL, at most 127.
int Aes256PasswordLength(const char* password) {
    int length = 0;
    while (password && length < kMaxAes256PasswordBytes && password[length]) ++length;
    return length;
}

// The repeated input of one round of revision 6's hash: the password, the
// last digest (up to 64 bytes) and the user data, 64 times over.
constexpr int kMaxRoundInput = 64 * (kMaxAes256PasswordBytes + 64 + 48);

} // namespace

void Aes256Hash(int revision, const unsigned char* password, int passwordLength, const unsigned char* salt,
                const unsigned char* userData, unsigned char* out) {
    const int userBytes = userData ? 48 : 0;
    unsigned char digest[64];
    Sha256Context first;
    Sha256Init(&first);
    Sha256Update(&first, password, static_cast<size_t>(passwordLength));
    Sha256Update(&first, salt, 8);
    Sha256Update(&first, userData, static_cast<size_t>(userBytes));
    Sha256Final(&first, digest);
    SecureWipe(&first, sizeof first);
    if (revision >= 6) {
        // Rounds of: K1 = (password, K, user data) 64 times; E = AES-128-CBC
        // of K1 under the first 16 bytes of K with the next 16 as the
        // vector; K = SHA-256, -384 or -512 of E as the first 16 bytes of E
        // sum to 0, 1 or 2 modulo 3. At least 64 rounds, then until the last
        // byte of E is at most the round count less 32 (at most 288 rounds,
        // as that byte is at most 255).
        unsigned char roundInput[kMaxRoundInput];
        int digestBytes = 32;
        for (int round = 1;; ++round) {
            const int piece = passwordLength + digestBytes + userBytes;
            unsigned char* at = roundInput;
            if (passwordLength > 0) std::memcpy(at, password, static_cast<size_t>(passwordLength));
            std::memcpy(at + passwordLength, digest, static_cast<size_t>(digestBytes));
            if (userBytes) std::memcpy(at + passwordLength + digestBytes, userData, 48);
            for (int copy = 1; copy < 64; ++copy) std::memcpy(at + copy * piece, at, static_cast<size_t>(piece));
            const size_t total = static_cast<size_t>(64 * piece); // a multiple of 16: 64 copies
            AesSchedule schedule;
            AesSetup(&schedule, digest, 16);
            AesCbcEncrypt(&schedule, digest + 16, roundInput, total);
            SecureWipe(&schedule, sizeof schedule);
            unsigned sum = 0;
            for (int i = 0; i < 16; ++i) sum += roundInput[i];
            digestBytes = 32 + 16 * static_cast<int>(sum % 3);
            Sha2Digest(8 * digestBytes, roundInput, total, digest);
            const int last = roundInput[total - 1];
            SecureWipe(roundInput, total);
            if (round >= 64 && last <= round - 32) break;
        }
    }
    std::memcpy(out, digest, 32);
    SecureWipe(digest, sizeof digest);
}

int CheckAes256Password(int revision, const char* password, const Aes256Entries& entries, int permissions,
                        unsigned char* key) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>(password ? password : "");
    const int length = Aes256PasswordLength(password);
    unsigned char hash[32];
    unsigned char fileKey[32];
    int answer = AUTH_FAILED;

    // "U": 32 bytes of hash, 8 of validation salt, 8 of key salt; "O" the
    // same with "U" taken into the hash.
    Aes256Hash(revision, text, length, entries.user + 32, nullptr, hash);
    if (EqualBytes(hash, entries.user, 32)) {
        answer = AUTH_USER;
        Aes256Hash(revision, text, length, entries.user + 40, nullptr, hash);
        std::memcpy(fileKey, entries.userKey, 32);
    } else {
        Aes256Hash(revision, text, length, entries.owner + 32, entries.user, hash);
        if (EqualBytes(hash, entries.owner, 32)) {
            answer = AUTH_OWNER;
            Aes256Hash(revision, text, length, entries.owner + 40, entries.user, hash);
            std::memcpy(fileKey, entries.ownerKey, 32);
        }
    }
    if (answer != AUTH_FAILED) {
        // The file key: "UE" or "OE" decrypted, AES-256 in CBC mode with a
        // zero vector, no padding.
        static const unsigned char kZeroVector[16] = {};
        AesSchedule schedule;
        AesSetup(&schedule, hash, 32);
        AesCbcDecrypt(&schedule, kZeroVector, fileKey, 32);
        // "Perms" decrypted with the file key (one block): bytes 0 to 3 the
        // permissions, low byte first, bytes 9 to 11 "adb".
        unsigned char perms[16];
        AesSetup(&schedule, fileKey, 32);
        AesDecryptBlock(&schedule, entries.perms, perms);
        SecureWipe(&schedule, sizeof schedule);
        const uint32_t p = static_cast<uint32_t>(permissions);
        const unsigned char expected[7] = {static_cast<unsigned char>(p),
                                           static_cast<unsigned char>(p >> 8),
                                           static_cast<unsigned char>(p >> 16),
                                           static_cast<unsigned char>(p >> 24),
                                           'a',
                                           'd',
                                           'b'};
        unsigned char found[7] = {perms[0], perms[1], perms[2], perms[3], perms[9], perms[10], perms[11]};
        if (!EqualBytes(found, expected, 7)) answer = AUTH_FAILED;
        SecureWipe(perms, sizeof perms);
        SecureWipe(found, sizeof found);
    }
    if (key) {
        if (answer != AUTH_FAILED)
            std::memcpy(key, fileKey, 32);
        else
            std::memset(key, 0, 32);
    }
    SecureWipe(fileKey, sizeof fileKey);
    SecureWipe(hash, sizeof hash);
    return answer;
}
