#include "streams/CPDFEncryptionImpl.h"

#include <cstdint>
#include <cstring>

#include "streams/Md5.h"
#include "streams/Rc4.h"
#include "streams/SecureWipe.h"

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
    : encryptMetadata(1), revision(0), permissions(0), keyBytes(5), fileId(), ownerHash(), key() {}

CPDFEncryptionImpl::~CPDFEncryptionImpl() {
    SecureWipe(key, sizeof key);
    SecureWipe(ownerHash, sizeof ownerHash);
    SecureWipe(fileId, sizeof fileId);
}

void CPDFEncryptionImpl::Setup(int revisionValue, int keyLength, int permissionsValue,
                               int encryptMetadataValue, const unsigned char* fileIdValue) {
    revision = revisionValue;
    permissions = permissionsValue;
    encryptMetadata = encryptMetadataValue;
    // The key is cut from one 16-byte digest: "Length" below 8 or above 128
    // bits (the AES revisions give 256) is held to 1 to 16 bytes.
    keyBytes = keyLength < 8 ? 1 : (keyLength >= 128 ? 16 : keyLength >> 3);
    std::memcpy(fileId, fileIdValue, sizeof fileId);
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
    const unsigned char permissionBytes[4] = {
        static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
        static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
    static const unsigned char kMetadataNotEncrypted[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    Md5Context context;
    Md5Init(&context);
    Md5Update(&context, padded, 32);
    Md5Update(&context, ownerHash, 32);
    Md5Update(&context, permissionBytes, 4);
    Md5Update(&context, fileId, 16);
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
        Md5Update(&context, fileId, 16);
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

void CPDFEncryptionImpl::CheckUserPassword(const char* password, const unsigned char* ownerString,
                                           unsigned char* out) {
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
