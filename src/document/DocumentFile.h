// SPDX-License-Identifier: Apache-2.0
// The services that the objects and the stream data of the open file are
// read with, as the document context hands them out. The context fills the
// pointers as it makes each service (memory service, byte stream, filter
// service, resolver, cross-reference reader, decryption) and clears them as it destroys them;
// the readers of the file hold this by reference, so each sees a service
// from the moment it is made. While the cross-reference reader is being
// made its pointer is still null: no object number is found then, and a
// reference read meanwhile (a trailer's indirect "Length") names nothing.
#ifndef KESTRIN_DOCUMENT_DOCUMENTFILE_H
#define KESTRIN_DOCUMENT_DOCUMENTFILE_H

class CKestrinMemory;
class CKestrinStream;
class CKestrinFilter;
class CKestrinXref;
class CKestrinDecryption;

namespace Kestrin {
class CPDFResolver;
}

struct DocumentFile {
    CKestrinMemory* memory; // set first: every object read from the file comes from it
    CKestrinStream* stream;
    CKestrinFilter* filter;
    Kestrin::CPDFResolver* resolver;
    CKestrinXref* xref;             // null while the table is being read
    CKestrinDecryption* decryption; // null when nothing is decrypted
};

#endif
