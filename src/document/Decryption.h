// SPDX-License-Identifier: Apache-2.0
// The decryption of strings and streams read from an encrypted file:
// FetchObject decrypts the strings of the objects it reads, the stream
// reading (document/StreamData.h) the data. CKestrinDecryptionImpl
// implements it; the document context makes it once the cross-reference
// table is read and the file opens with the empty password, and hands it
// out in its DocumentFile. Without it (no encryption, or a password needed)
// everything is read as stored.
#ifndef KESTRIN_DOCUMENT_DECRYPTION_H
#define KESTRIN_DOCUMENT_DECRYPTION_H

#include "objects/CPDFObject.h"
#include "objects/CPDFStream.h"

class CKestrinDecryption {
public:
    virtual ~CKestrinDecryption() {}
    // Decrypts in place every string in object, which was read from the
    // file as the indirect object reference ("12 0 obj" at its offset). The
    // "Encrypt" dictionary's own object is left as it is. Throws nothing.
    virtual void DecryptStrings(Kestrin::ObjectRef reference, Kestrin::CPDFObject* object) = 0;
    // Decrypts in place the *length raw bytes of stream's data, before any
    // filter runs; *length may shrink (AES takes off its vector and
    // padding). Cross-reference streams are left as they are. Throws
    // PDFFilterException when the data's crypt filter cannot be applied.
    virtual void DecryptStream(const Kestrin::CPDFStream* stream, unsigned char* data, unsigned* length) = 0;
};

#endif
