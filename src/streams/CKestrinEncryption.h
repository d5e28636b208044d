// The security-handler object handed to the host: the document's "Encrypt"
// dictionary, its permission flags and the password check of the standard
// security handler. The library never decrypts; this object only answers.
#ifndef KESTRIN_STREAMS_CKESTRINENCRYPTION_H
#define KESTRIN_STREAMS_CKESTRINENCRYPTION_H

#include <kestrin/kestrin.h>

#include "objects/CPDFObject.h"

class CKestrinEncryptionImpl : public CKestrinEncryption {
public:
    // Reads the "Encrypt" dictionary through the cross-reference reader; a
    // failure while reading it leaves as a Kestrin::exception.
    CKestrinEncryptionImpl();
    ~CKestrinEncryptionImpl() override;
    int IsEncrypted() override;
    int NeedsPassword() override;
    int GetInfo(EncryptionInfo* info) override;
    int GetPermissions() override;
    int Authenticate(const char* password) override;

    Kestrin::CPDFObject* dictionary; // owned; null without "Encrypt"
    int encrypted;

private:
    // The entry of dictionary for key (a KeyIndex), or null.
    const Kestrin::CPDFObject* Entry(int key) const;
};

#endif
