// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinDecryption.h"

#include <cstring>
#include <memory>
#include <new>

#include "codecs/Aes.h"
#include "codecs/Md5.h"
#include "codecs/Rc4.h"
#include "codecs/SecureWipe.h"
#include "core/Errors.h"
#include "document/CKestrinEncryption.h"
#include "document/CKestrinXref.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFName.h"
#include "objects/CPDFString.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"
#include "objects/ResolvedValue.h"

using namespace Kestrin;

namespace {

// "V" and "R" pairs decrypted here: RC4 with V 1 and 2, crypt filters with
// V 4 (revisions 2 to 4 compute the key alike), AES-256 with V 5 and
// revision 5 or 6. Anything else is read as stored.
bool Supported(int version, int revision) {
    if (version == 1 || version == 2 || version == 4) return revision >= 2 && revision <= 4;
    if (version == 5) return revision == 5 || revision == 6;
    return false;
}

} // namespace

CKestrinDecryptionImpl::CKestrinDecryptionImpl()
    : key(), keyBytes(0), fileSchedule(), encryptMetadata(1), stringMethod(kIdentity), streamMethod(kIdentity),
      encryptReference(0, 0), cryptFilters(nullptr), current(0, 0) {}

CKestrinDecryptionImpl::~CKestrinDecryptionImpl() {
    SecureWipe(key, sizeof key);
    SecureWipe(&fileSchedule, sizeof fileSchedule);
    delete cryptFilters;
}

CKestrinDecryptionImpl* CKestrinDecryptionImpl::Create(const DocumentFile& file) {
    if (!file.xref || file.xref->GetReference(REF_ENCRYPT).first == 0) return nullptr;
    std::unique_ptr<CKestrinEncryptionImpl> security;
    try {
        security.reset(new (std::nothrow) CKestrinEncryptionImpl(file));
    } catch (const PDFMemoryException&) {
        throw;
    } catch (const Kestrin::exception&) {
        // An "Encrypt" that cannot be read: the file opens as before, read
        // as stored.
        return nullptr;
    }
    if (!security) ThrowMemory();
    if (!security->IsEncrypted()) return nullptr;
    EncryptionInfo info;
    security->GetInfo(&info);
    if (info.handler != HANDLER_STANDARD || !Supported(info.version, info.revision)) return nullptr;

    std::unique_ptr<CKestrinDecryptionImpl> decryption(new (std::nothrow) CKestrinDecryptionImpl());
    if (!decryption) ThrowMemory();
    CKestrinDecryptionImpl* d = decryption.get();
    const int answer = security->CheckPassword("", d->key, &d->keyBytes);
    if (answer != AUTH_USER && answer != AUTH_OWNER) return nullptr;
    if (d->keyBytes == 32) AesSetup(&d->fileSchedule, d->key, 32);
    d->encryptMetadata = info.encryptMetadata;
    d->encryptReference = file.xref->GetReference(REF_ENCRYPT);

    if (info.version < 4) {
        d->stringMethod = d->streamMethod = kRc4;
    } else {
        // /CF << /StdCF << /CFM /AESV2 /Length 16 >> >> /StmF /StdCF /StrF /StdCF;
        // an absent "StmF" or "StrF" is /Identity. "CF" and each crypt
        // filter may be given by reference ("/CF 12 0 R", "/StdCF 13 0 R"):
        // they are read now, before anything is decrypted, into one copy.
        const CPDFDictionary* dictionary = AsDictionary(security->dictionary);
        CPDFResolved filtersValue(file.resolver);
        if (const CPDFDictionary* filters = AsDictionary(FindResolved(dictionary, g_pdfKeys[KEY_CF], filtersValue))) {
            std::unique_ptr<CPDFDictionary> copy(new CPDFDictionary(filters->memory));
            for (unsigned i = 0; i < filters->count; ++i) {
                CPDFResolved filter(file.resolver);
                if (filter.Reset(filters->entries[i].second)) copy->AddEntry(filters->entries[i].first, filter.Get());
            }
            d->cryptFilters = copy.release();
        }
        const CPDFName* stm = AsName(dictionary ? dictionary->Find(g_pdfKeys[KEY_StmF]) : nullptr);
        const CPDFName* str = AsName(dictionary ? dictionary->Find(g_pdfKeys[KEY_StrF]) : nullptr);
        d->streamMethod = stm ? d->FilterMethod(stm->GetValue()) : kIdentity;
        d->stringMethod = str ? d->FilterMethod(str->GetValue()) : kIdentity;
    }
    return decryption.release();
}

CKestrinDecryptionImpl::Method CKestrinDecryptionImpl::FilterMethod(const char* name) const {
    if (std::strcmp(name, "Identity") == 0) return kIdentity;
    const CPDFDictionary* filters = AsDictionary(cryptFilters);
    const CPDFDictionary* filter = AsDictionary(filters ? filters->Find(name) : nullptr);
    if (!filter) return kUnusable;
    // "CFM": /V2 RC4, /AESV2 AES-128, /AESV3 AES-256; /None (and an absent
    // "CFM") leaves the data as it is. Each cipher needs its key size: RC4
    // and AES-128 the derived per-object keys of revisions up to 4, AES-256
    // the 32-byte key of revisions 5 and 6.
    const CPDFObject* method = filter->Find(g_pdfKeys[KEY_CFM]);
    if (!method || NameIs(method, "None")) return kIdentity;
    if (NameIs(method, "V2")) return keyBytes <= 16 ? kRc4 : kUnusable;
    if (NameIs(method, "AESV2")) return keyBytes <= 16 ? kAesV2 : kUnusable;
    if (NameIs(method, "AESV3")) return keyBytes == 32 ? kAesV3 : kUnusable;
    return kUnusable;
}

unsigned CKestrinDecryptionImpl::Decrypt(Method method, ObjectRef reference, unsigned char* data,
                                         unsigned length) const {
    if (method == kIdentity || method == kUnusable || length == 0) return length;

    // Revisions up to 4 key each object apart: MD5 of the file key, the low
    // three bytes of the object number and the low two of the generation,
    // low byte first, and "sAlT" for AES; its first keyBytes + 5 bytes, at
    // most 16.
    // AES-256 uses the file key itself, whose schedule is made once.
    unsigned char objectKey[16] = {};
    int objectKeyBytes = 0;
    if (method != kAesV3) {
        unsigned char material[16 + 5 + 4];
        std::memcpy(material, key, static_cast<size_t>(keyBytes));
        unsigned at = static_cast<unsigned>(keyBytes);
        material[at++] = static_cast<unsigned char>(reference.first);
        material[at++] = static_cast<unsigned char>(reference.first >> 8);
        material[at++] = static_cast<unsigned char>(reference.first >> 16);
        material[at++] = static_cast<unsigned char>(reference.second);
        material[at++] = static_cast<unsigned char>(reference.second >> 8);
        if (method == kAesV2) {
            std::memcpy(material + at, "sAlT", 4);
            at += 4;
        }
        Md5Digest(material, at, objectKey);
        SecureWipe(material, sizeof material);
        objectKeyBytes = keyBytes + 5 < 16 ? keyBytes + 5 : 16;
    }

    unsigned result = length;
    if (method == kRc4) {
        Rc4State state;
        Rc4Setup(&state, objectKeyBytes, objectKey);
        Rc4Crypt(&state, length, data, data);
        SecureWipe(&state, sizeof state);
    } else if (length < static_cast<unsigned>(kAesBlockSize)) {
        // No room for the vector: nothing can be decrypted.
        result = 0;
    } else {
        // The vector in the first 16 bytes, then whole blocks. A trailing
        // part of a block cannot be decrypted and is dropped; the padding
        // (n bytes of value n, 1 to 16) comes off only when it is sound and
        // the data was whole blocks. Otherwise the bytes stay as decrypted.
        const unsigned body = length - kAesBlockSize;
        const unsigned whole = body - body % kAesBlockSize;
        unsigned char vector[kAesBlockSize];
        std::memcpy(vector, data, kAesBlockSize);
        if (method == kAesV3) {
            AesCbcDecrypt(&fileSchedule, vector, data + kAesBlockSize, whole);
        } else {
            AesSchedule schedule;
            AesSetup(&schedule, objectKey, objectKeyBytes);
            AesCbcDecrypt(&schedule, vector, data + kAesBlockSize, whole);
            SecureWipe(&schedule, sizeof schedule);
        }
        std::memmove(data, data + kAesBlockSize, whole);
        result = whole;
        if (whole > 0 && body % kAesBlockSize == 0) {
            const unsigned pad = data[whole - 1];
            bool sound = pad >= 1 && pad <= static_cast<unsigned>(kAesBlockSize);
            for (unsigned i = 1; sound && i <= pad; ++i) sound = data[whole - i] == pad;
            if (sound) result = whole - pad;
        }
    }
    SecureWipe(objectKey, sizeof objectKey);
    return result;
}

void CKestrinDecryptionImpl::DecryptAll(CPDFObject* object) const {
    if (CPDFString* text = AsString(object)) {
        if (!text->data || text->length <= 0) return;
        const unsigned length = Decrypt(stringMethod, current, text->data, static_cast<unsigned>(text->length));
        text->length = static_cast<int>(length);
        text->data[length] = 0; // the NUL after the bytes, within the buffer
    } else if (CPDFArray* array = AsArray(object)) {
        for (unsigned i = 0; i < array->count; ++i) DecryptAll(array->items[i]);
    } else if (CPDFDictionary* dictionary = AsDictionary(object)) {
        // Nesting is bounded by the object reader (kMaxObjectDepth).
        for (unsigned i = 0; i < dictionary->count; ++i) DecryptAll(dictionary->entries[i].second);
    }
}

void CKestrinDecryptionImpl::DecryptStrings(ObjectRef reference, CPDFObject* object) {
    // The "Encrypt" dictionary's strings are the handler's own, never encrypted.
    if (stringMethod == kIdentity || stringMethod == kUnusable) return;
    if (reference.first == encryptReference.first && reference.second == encryptReference.second) return;
    // A cross-reference stream is not encrypted, its dictionary included
    // (it holds the trailer's "ID").
    const CPDFStream* stream = AsStream(object);
    if (HasType(stream, g_pdfKeys[KEY_XRef])) return;
    current = reference;
    DecryptAll(object);
}

void CKestrinDecryptionImpl::DecryptStream(const CPDFStream* stream, unsigned char* data, unsigned* length) {
    // Cross-reference streams are never encrypted; metadata streams are not
    // when "EncryptMetadata" is false.
    const CPDFObject* type = stream->Find(g_pdfKeys[KEY_Type]);
    if (NameIs(type, g_pdfKeys[KEY_XRef])) return;
    if (!encryptMetadata && NameIs(type, "Metadata")) return;

    // A stream's own crypt filter ("Filter" [/Crypt ...] with "DecodeParms"
    // << /Name /StdCF >>, /Identity without a name) takes the place of "StmF".
    Method method = streamMethod;
    const CPDFObject* filter = stream->Find(g_pdfKeys[KEY_Filter]);
    const CPDFObject* parms = stream->Find(g_pdfKeys[KEY_DecodeParms]);
    const CPDFObject* cryptParms = nullptr;
    bool crypt = false;
    if (NameIs(filter, "Crypt")) {
        crypt = true;
        cryptParms = parms;
    } else if (const CPDFArray* filters = AsArray(filter)) {
        for (unsigned i = 0; i < filters->count && !crypt; ++i) {
            if (!NameIs(filters->items[i], "Crypt")) continue;
            crypt = true;
            const CPDFArray* parmsArray = AsArray(parms);
            cryptParms = parmsArray ? parmsArray->GetItem(i) : nullptr;
        }
    }
    if (crypt) {
        const CPDFDictionary* parmsDictionary = AsDictionary(cryptParms);
        const CPDFName* name = AsName(parmsDictionary ? parmsDictionary->Find(g_pdfKeys[KEY_Name]) : nullptr);
        method = name ? FilterMethod(name->GetValue()) : kIdentity;
    }
    if (method == kUnusable) ThrowFilter();
    *length = Decrypt(method, stream->objectRef, data, *length);
}
