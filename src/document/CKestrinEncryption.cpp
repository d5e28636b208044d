// SPDX-License-Identifier: Apache-2.0
#include "document/CKestrinEncryption.h"

#include <cstdint>
#include <cstring>

#include "codecs/CPDFEncryptionImpl.h"
#include "codecs/SecureWipe.h"
#include "core/Numbers.h"
#include "document/CKestrinXref.h"
#include "document/FetchObject.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFString.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// The first 32 bytes of a string entry, zero-filled past its end; 0 when
// the entry is absent or not a string.
int CopyHash(const CPDFObject* value, unsigned char* out) {
    std::memset(out, 0, 32);
    const CPDFString* text = AsString(value);
    if (!text) return 0;
    // A short string is compared as if zero-padded; nothing past its length is read.
    if (text->data && text->length > 0)
        std::memcpy(out, text->data, text->length < 32 ? static_cast<size_t>(text->length) : 32);
    return 1;
}

// The first size bytes of a string entry; 0 when the entry is absent, not
// a string or shorter (revisions 5 and 6 need every byte of "O", "U", "OE",
// "UE" and "Perms": a short one cannot be checked).
int CopyExact(const CPDFObject* value, unsigned char* out, int size) {
    const CPDFString* text = AsString(value);
    if (!text || !text->data || text->length < size) return 0;
    std::memcpy(out, text->data, static_cast<size_t>(size));
    return 1;
}

} // namespace

CKestrinEncryptionImpl::CKestrinEncryptionImpl(CKestrinMemory& memory) : dictionary(nullptr), encrypted(0) {
    // trailer << ... /Encrypt 7 0 R >>; object number 0 gives no object.
    CPDFObject* object = FetchObject(memory, theXref->GetReference(REF_ENCRYPT), 1, 1).release();
    // A reference to the null object is an absent entry.
    if (IsNull(object)) {
        delete object;
        object = nullptr;
    }
    if (object) {
        dictionary = object;
        encrypted = 1;
    }
}

CKestrinEncryptionImpl::~CKestrinEncryptionImpl() { delete dictionary; }

const CPDFObject* CKestrinEncryptionImpl::Entry(int key) const { return Entry(g_pdfKeys[key]); }

const CPDFObject* CKestrinEncryptionImpl::Entry(const char* key) const {
    // An "Encrypt" object that holds no dictionary has no entries.
    const CPDFDictionary* entries = AsDictionary(dictionary);
    return entries ? entries->Find(key) : nullptr;
}

int CKestrinEncryptionImpl::IsEncrypted() { return encrypted; }

int CKestrinEncryptionImpl::NeedsPassword() { return Authenticate(nullptr) == AUTH_USER ? 0 : 1; }

int CKestrinEncryptionImpl::GetInfo(EncryptionInfo* info) {
    // /Filter /Standard, compared over the whole name.
    const CPDFName* filter = AsName(Entry(KEY_Filter));
    const bool standard = filter && filter->IsEqual("Standard");
    const CPDFBoolean* metadata = AsBoolean(Entry(KEY_EncryptMetadata));
    int encryptMetadata = 1;
    if (metadata) encryptMetadata = metadata->GetValue() ? 1 : 0;

    if (info) {
        info->handler = standard ? HANDLER_STANDARD : HANDLER_UNKNOWN;
        // Number entries truncated toward zero; an absent entry, or one that
        // is not a direct number (a reference is not followed), the default.
        info->version = TruncateToInt32(NumberOr(Entry(KEY_V), 0));
        info->revision = TruncateToInt32(NumberOr(Entry(KEY_R), 0));
        info->keyLength = TruncateToInt32(NumberOr(Entry(KEY_EncryptLength), 40));
        info->encryptMetadata = encryptMetadata;
    }
    return encryptMetadata;
}

int CKestrinEncryptionImpl::GetPermissions() {
    const CPDFInteger* value = AsNumber(Entry(KEY_P));
    if (!value) return -1;
    // The exact integer of the token: writers that give "P" unsigned
    // (/P 4294967292 for -4) lose the low bits in a 32-bit float. The low
    // 32 bits keep a negative "P"'s two's-complement pattern.
    return Low32Bits(value->ExactInteger());
}

int CKestrinEncryptionImpl::Authenticate(const char* password) { return CheckPassword(password, nullptr, nullptr); }

int CKestrinEncryptionImpl::CheckPassword(const char* password, unsigned char* key, int* keyBytes) {
    if (!encrypted) return AUTH_USER;
    EncryptionInfo info;
    GetInfo(&info);
    if (info.handler != HANDLER_STANDARD) return AUTH_UNKNOWN_HANDLER;

    if (info.revision == 5 || info.revision == 6) {
        // Every entry whole; a missing or short one (a short "Perms" too)
        // fails, as the key could not be confirmed.
        Aes256Entries entries;
        int answer = AUTH_FAILED;
        if (CopyExact(Entry(KEY_O), entries.owner, 48) && CopyExact(Entry(KEY_U), entries.user, 48) &&
            CopyExact(Entry(KEY_OE), entries.ownerKey, 32) && CopyExact(Entry(KEY_UE), entries.userKey, 32) &&
            CopyExact(Entry(KEY_Perms), entries.perms, 16)) {
            answer = CheckAes256Password(info.revision, password, entries, GetPermissions(), key);
            if (key && keyBytes) *keyBytes = 32;
        }
        SecureWipe(&entries, sizeof entries);
        return answer;
    }
    // Revisions past 6 are not known.
    if (info.revision > 6) return AUTH_FAILED;

    unsigned char owner[32];
    unsigned char user[32];
    if (!CopyHash(Entry(KEY_O), owner) || !CopyHash(Entry(KEY_U), user)) return AUTH_FAILED;

    // The first "ID" string, every byte of it; without one (or without a
    // reader, after KestrinDispose) no bytes, as for an empty string.
    unsigned fileIdLength = 0;
    const unsigned char* fileId = theXref ? theXref->GetFileId(&fileIdLength) : nullptr;

    // On the stack: it allocates nothing, and its destructor wipes the key.
    CPDFEncryptionImpl handler;
    handler.Setup(info.revision, info.keyLength, GetPermissions(), info.encryptMetadata, fileId, fileIdLength);
    // Revision 2 compares the whole "U"; from 3 on its first 16 bytes.
    const int compared = info.revision < 3 ? 32 : 16;

    unsigned char hash[32];
    int result = AUTH_FAILED;
    handler.CheckUserPassword(password, owner, hash);
    if (EqualBytes(hash, user, compared)) {
        result = AUTH_USER;
    } else {
        handler.CheckOwnerPassword(password, owner, hash);
        if (EqualBytes(hash, user, compared)) result = AUTH_OWNER;
    }
    // The owner check ends with the user check of the password it
    // recovers, so handler holds the file key either way.
    if (key && keyBytes && result != AUTH_FAILED) {
        std::memcpy(key, handler.key, static_cast<size_t>(handler.keyBytes));
        *keyBytes = handler.keyBytes;
    }
    SecureWipe(hash, sizeof hash);
    return result;
}
