// SPDX-License-Identifier: Apache-2.0
// The decryption of an encrypted file that opens with the empty user
// password: the file key, the crypt filters of strings and streams, and the
// ciphers (RC4, AES-128 and AES-256 in CBC mode) with the per-object keys.
// The document context makes one when the file opens; the key lives in it while the
// document is open, is never handed out, and is wiped when it is destroyed.
#ifndef KESTRIN_DOCUMENT_CKESTRINDECRYPTION_H
#define KESTRIN_DOCUMENT_CKESTRINDECRYPTION_H

#include "codecs/Aes.h"
#include "document/Decryption.h"
#include "document/DocumentFile.h"

class CKestrinMemory;

class CKestrinDecryptionImpl : public CKestrinDecryption {
public:
    // The decryption of the open file, or null when it is not encrypted,
    // its handler or its "V"/"R" is not one decrypted here, or the empty
    // password does not open it. Throws PDFMemoryException only: an
    // "Encrypt" that cannot be read means nothing is decrypted.
    // The "Encrypt" dictionary is read through file, whose decryption is
    // still null.
    static CKestrinDecryptionImpl* Create(const DocumentFile& file);
    ~CKestrinDecryptionImpl() override;
    void DecryptStrings(Kestrin::ObjectRef reference, Kestrin::CPDFObject* object) override;
    void DecryptStream(const Kestrin::CPDFStream* stream, unsigned char* data, unsigned* length) override;

    // How data through one crypt filter is decrypted. kUnusable: an
    // undefined filter name or an unknown "CFM": strings stay as stored,
    // stream data cannot be read.
    enum Method { kIdentity, kRc4, kAesV2, kAesV3, kUnusable };

    // Decrypts length bytes of data in place by method, keyed for the
    // object reference; returns the decrypted length (AES: without the
    // vector and, when sound, the padding). Throws nothing.
    unsigned Decrypt(Method method, Kestrin::ObjectRef reference, unsigned char* data, unsigned length) const;

private:
    CKestrinDecryptionImpl();
    // The method of the crypt filter named name ("Identity" or a key of "CF").
    Method FilterMethod(const char* name) const;
    void DecryptAll(Kestrin::CPDFObject* object) const;

    unsigned char key[32]; // the file key; its first keyBytes bytes count
    int keyBytes;
    AesSchedule fileSchedule; // AES-256 with the file key (revisions 5 and 6), made once
    int encryptMetadata;
    Method stringMethod;
    Method streamMethod;
    Kestrin::ObjectRef encryptReference;
    Kestrin::CPDFObject* cryptFilters; // owned copy of "CF"; null without one
    Kestrin::ObjectRef current;        // the object whose strings DecryptAll decrypts
};

#endif
