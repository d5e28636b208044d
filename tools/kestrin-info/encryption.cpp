// SPDX-License-Identifier: Apache-2.0
// The encryption section: the "Encrypt" dictionary as the library reads it,
// the cipher, the permission flags, whether the library decrypts the file,
// and which password a given one is. The password goes to Authenticate and
// nowhere else: it is not printed, copied into the report or kept.
#include <kestrin/kestrin.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "report.h"

namespace info {

namespace {

// The permission bits of "P", counted from 1 at the low-order end.
// Revision 2 defines the first four; revisions 3 and later all eight.
struct Permission {
    int bit;
    const char* name;
};

const Permission kPermissions[] = {
    {3, "print"},     {4, "modify"},
    {5, "copy"},      {6, "annotate"},
    {9, "fillForms"}, {10, "extractForAccessibility"},
    {11, "assemble"}, {12, "printHighQuality"},
};
constexpr size_t kRevision2Permissions = 4;

const char* AuthName(int result) {
    switch (result) {
    case AUTH_USER: return "user";
    case AUTH_OWNER: return "owner";
    case AUTH_FAILED: return "failed";
    case AUTH_UNKNOWN_HANDLER: return "unknown handler";
    default: return "unknown answer";
    }
}

bool Opens(int auth) { return auth == AUTH_USER || auth == AUTH_OWNER; }

// The library decrypts strings and streams exactly when the empty password
// is the user or the owner password of a Standard-handler file of a version
// and revision pair it implements: V 1, 2 or 4 with R 2 to 4 (RC4 and crypt
// filters), V 5 with R 5 or 6 (AES-256). Otherwise it reads them as stored.
bool Decrypted(const EncryptionInfo& info, int emptyPasswordAuth) {
    const bool older = (info.version == 1 || info.version == 2 || info.version == 4) && info.revision >= 2 &&
                       info.revision <= 4;
    const bool aes256 = info.version == 5 && (info.revision == 5 || info.revision == 6);
    return info.handler == HANDLER_STANDARD && (older || aes256) && Opens(emptyPasswordAuth);
}

// The ciphers that the crypt filters of a V 4 file name: "/CFM /V2" is RC4,
// "/CFM /AESV2" AES-128. The public interface does not report them, so the
// file's bytes are searched for "/CFM" (the "Encrypt" dictionary is never in
// an object stream, and its names are never encrypted). "/None" and
// "Identity" filters leave data as it is and name no cipher. Null when the
// file names none or cannot be read.
Json CryptFilterCiphers(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::set<std::string> ciphers;
    std::vector<char> block(1 << 20);
    std::string window; // the tail of the previous block, for a match across blocks
    for (;;) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        if (got == 0) break;
        const std::string text = window + std::string(block.data(), got);
        for (size_t at = text.find("/CFM"); at != std::string::npos; at = text.find("/CFM", at + 4)) {
            size_t name = text.find_first_not_of(" \t\r\n\f", at + 4);
            if (name == std::string::npos || text[name] != '/') continue;
            const size_t end = text.find_first_of(" \t\r\n\f/<>[]()%", name + 1);
            if (end == std::string::npos) continue; // runs on into the next block
            const std::string method = text.substr(name + 1, end - name - 1);
            if (method == "V2") ciphers.insert("RC4");
            if (method == "AESV2") ciphers.insert("AES-128");
            if (method == "AESV3") ciphers.insert("AES-256");
        }
        window = text.substr(text.size() > 32 ? text.size() - 32 : 0);
    }
    std::fclose(file);
    if (ciphers.empty()) return nullptr;
    std::string out;
    for (const std::string& cipher : ciphers) out += (out.empty() ? "" : ", ") + cipher;
    return out;
}

// V 1 and 2 use RC4, V 5 AES-256; V 4 names its ciphers in crypt filters.
Json Cipher(const EncryptionInfo& info, const std::string& path) {
    if (info.handler != HANDLER_STANDARD) return nullptr;
    if (info.version == 1 || info.version == 2) return "RC4";
    if (info.version == 5) return "AES-256";
    if (info.version == 4) return CryptFilterCiphers(path);
    return nullptr;
}

struct EncryptionDeleter {
    void operator()(CKestrinEncryption* encryption) const { delete encryption; }
};

} // namespace

Json ReportEncryption(const std::string& path, const Options& options) {
    std::unique_ptr<CKestrinEncryption, EncryptionDeleter> encryption(CreateEncryption());
    if (!encryption) return nullptr;
    Json report;
    report["encrypted"] = encryption->IsEncrypted() != 0;
    if (!report["encrypted"]) return report;

    EncryptionInfo info = {};
    encryption->GetInfo(&info);
    report["handler"] = info.handler == HANDLER_STANDARD ? "Standard" : "unknown";
    report["handlerCode"] = info.handler;
    report["version"] = info.version;
    report["revision"] = info.revision;
    report["keyLength"] = info.keyLength;
    report["cipher"] = Cipher(info, path);
    report["encryptMetadata"] = info.encryptMetadata != 0;

    const int value = encryption->GetPermissions();
    Json permissions;
    permissions["value"] = value;
    const size_t defined = info.revision == 2 ? kRevision2Permissions : sizeof kPermissions / sizeof kPermissions[0];
    for (size_t i = 0; i < defined; ++i)
        permissions[kPermissions[i].name] = ((static_cast<unsigned>(value) >> (kPermissions[i].bit - 1)) & 1u) != 0;
    report["permissions"] = std::move(permissions);

    // Authenticate can only run out of heap; the report then says so. The
    // empty password may be the owner password (a file whose owner password
    // is empty): it opens the file all the same, and the library decrypts.
    try {
        const int empty = encryption->Authenticate("");
        report["emptyPassword"] = AuthName(empty);
        report["emptyPasswordOpens"] = Opens(empty);
        report["decrypted"] = Decrypted(info, empty);
        if (options.password) report["password"] = AuthName(encryption->Authenticate(options.password->c_str()));
    } catch (const std::bad_alloc&) {
        report["errors"]["authenticate"] = ResultJson(PDF_E_MEMORY);
    }
    return report;
}

} // namespace info
