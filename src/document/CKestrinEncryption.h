// SPDX-License-Identifier: Apache-2.0
// The security-handler object handed to the host: the document's "Encrypt"
// dictionary, its permission flags and the password check of the standard
// security handler. The object the host holds only answers; the library's
// own decryption (document/CKestrinDecryption.h) gets the file key through
// CheckPassword and keeps it out of the host's reach.
#ifndef KESTRIN_DOCUMENT_CKESTRINENCRYPTION_H
#define KESTRIN_DOCUMENT_CKESTRINENCRYPTION_H

#include <kestrin/kestrin.h>

#include "document/DocumentFile.h"
#include "objects/CPDFObject.h"

class CKestrinMemory;

class CKestrinEncryptionImpl : public CKestrinEncryption {
public:
    // Reads the "Encrypt" dictionary of file through its cross-reference
    // reader, which the object keeps for the file identifier (like every
    // object of the library, it lives within the open file); a failure
    // while reading it leaves as a Kestrin::exception.
    explicit CKestrinEncryptionImpl(const DocumentFile& file);
    ~CKestrinEncryptionImpl() override;
    // The host's operations read the dictionary read at construction and
    // throw nothing.
    int IsEncrypted() override;
    int NeedsPassword() override;
    int GetInfo(EncryptionInfo* info) override;
    int GetPermissions() override;
    int Authenticate(const char* password) override;

    // Authenticate's answer; with key non-null, on AUTH_USER or AUTH_OWNER
    // the file key into key (32 bytes) and its length in bytes into
    // *keyBytes (5 to 16 for revisions up to 4, 32 for 5 and 6). Throws
    // nothing.
    int CheckPassword(const char* password, unsigned char* key, int* keyBytes);

    Kestrin::CPDFObject* dictionary; // owned; null without "Encrypt"
    int encrypted;

private:
    CKestrinXref& xref; // the file's, for its identifier
    // The entry of dictionary for key (a KeyIndex), or null.
    const Kestrin::CPDFObject* Entry(int key) const;
    // The same for an entry named by its text.
    const Kestrin::CPDFObject* Entry(const char* key) const;
};

#endif
