// SPDX-License-Identifier: Apache-2.0
// The key and hash arithmetic of the standard security handler: for
// revisions 2 to 4 the class below (revision 3 rules for every revision
// from 3 on), for revisions 5 and 6 (AES-256) CheckAes256Password. One
// object serves one password check and is then destroyed; nothing here
// allocates or throws, and every buffer that held key material is wiped.
#ifndef KESTRIN_CODECS_CPDFENCRYPTIONIMPL_H
#define KESTRIN_CODECS_CPDFENCRYPTIONIMPL_H

// The 32-byte password padding string of the standard security handler.
extern const unsigned char kPasswordPadding[32];

class CPDFEncryptionImpl {
public:
    CPDFEncryptionImpl();
    virtual ~CPDFEncryptionImpl();

    // fileId: the first "ID" string, all fileIdLength bytes of it (lent for
    // the object's life; may be null with a length of 0).
    void Setup(int revision, int keyLength, int permissions, int encryptMetadata, const unsigned char* fileId,
               unsigned fileIdLength);
    // out (32 bytes): the first 32 characters of password, then as much of
    // the padding string as fills it. A null password gives the padding.
    void PadPassword(const char* password, unsigned char* out);
    // The document key from a user password into key.
    void ComputeKey(const char* password);
    // out (32 bytes): the "U" value that key gives.
    void ComputeUserHash(unsigned char* out);
    // ownerString: the 32 bytes of "O"; out (32 bytes): the "U" value that
    // password gives as the user password.
    void CheckUserPassword(const char* password, const unsigned char* ownerString, unsigned char* out);
    // The same with password taken as the owner password.
    void CheckOwnerPassword(const char* password, const unsigned char* ownerString, unsigned char* out);

    int encryptMetadata;
    int revision;
    int permissions;
    int keyBytes;                // key length in bytes, 1 to 16
    const unsigned char* fileId; // lent; not key material
    unsigned fileIdLength;
    unsigned char ownerHash[32];
    unsigned char key[16]; // the first keyBytes bytes are the key
};

// 1 when the first count bytes of a and b are equal, else 0; every byte is
// compared, whatever the first difference, so the time tells nothing.
int EqualBytes(const unsigned char* a, const unsigned char* b, int count);

// The values of an "Encrypt" dictionary of revision 5 or 6 that the
// password check reads, each at its full length.
struct Aes256Entries {
    unsigned char owner[48];    // "O": hash, validation salt, key salt
    unsigned char user[48];     // "U": the same
    unsigned char ownerKey[32]; // "OE": the file key encrypted for the owner
    unsigned char userKey[32];  // "UE": the same for the user
    unsigned char perms[16];    // "Perms": the permissions encrypted with the file key
};

// Bytes of a revision 5 or 6 password that count: the first 127 bytes.
constexpr int kMaxAes256PasswordBytes = 127;

// Revision 6's hash (revision 5's: one SHA-256) of the first 127 bytes of
// password, the 8-byte salt and, for the owner, the 48 bytes of "U"
// (userData null for the user); out: 32 bytes.
void Aes256Hash(int revision, const unsigned char* password, int passwordLength, const unsigned char* salt,
                const unsigned char* userData, unsigned char* out);

// The check of revisions 5 and 6: AUTH_USER, AUTH_OWNER or AUTH_FAILED
// (kestrin.h). The password is the user password when the hash of "U"
// matches, else the owner password when that of "O" does; then the file
// key comes out of "UE" or "OE" and must decrypt "Perms" to its marker
// "adb" and the permissions: a mismatch fails. key (32 bytes, may be null)
// receives the file key on success and is zeroed on failure. A null
// password is the empty one.
int CheckAes256Password(int revision, const char* password, const Aes256Entries& entries, int permissions,
                        unsigned char* key);

#endif
