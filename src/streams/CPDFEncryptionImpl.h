// The key and hash arithmetic of the standard security handler for
// revisions 2 and 3 (revision 3 rules for every revision from 3 on). One
// object serves one password check and is then destroyed; it allocates
// nothing, and its destructor wipes every buffer that held key material.
#ifndef KESTRIN_STREAMS_CPDFENCRYPTIONIMPL_H
#define KESTRIN_STREAMS_CPDFENCRYPTIONIMPL_H

// The 32-byte password padding string of the standard security handler.
extern const unsigned char kPasswordPadding[32];

class CPDFEncryptionImpl {
public:
    CPDFEncryptionImpl();
    virtual ~CPDFEncryptionImpl();

    // fileId: the 16-byte file identifier.
    void Setup(int revision, int keyLength, int permissions, int encryptMetadata,
               const unsigned char* fileId);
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
    unsigned char fileId[16];
    unsigned char ownerHash[32];
    unsigned char key[16];       // the first keyBytes bytes are the key
};

// 1 when the first count bytes of a and b are equal, else 0.
int EqualBytes(const unsigned char* a, const unsigned char* b, int count);

#endif
