// The encryption section: the "Encrypt" dictionary as the library reads it,
// the permission flags, whether the library decrypts the file, and which
// password a given one is. The password goes to Authenticate and nowhere
// else: it is not printed, copied into the report or kept.
#include <kestrin/kestrin.h>

#include <memory>
#include <new>

#include "report.h"

namespace info {

namespace {

// The permission bits of "P", counted from 1 at the low-order end.
struct Permission {
    int bit;
    const char* name;
};

const Permission kPermissions[] = {
    {3, "print"},
    {4, "modify"},
    {5, "copy"},
    {6, "annotate"},
    {9, "fillForms"},
    {10, "extractForAccessibility"},
    {11, "assemble"},
    {12, "printHighQuality"},
};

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

// The library decrypts strings and streams exactly when the Standard
// handler's empty password opens a file of a version and revision pair it
// implements: V 1, 2 or 4 with R 2 to 4 (RC4 and crypt filters), V 5 with
// R 5 or 6 (AES-256). Otherwise it reads them as stored.
bool Decrypted(const EncryptionInfo& info, int emptyPasswordAuth) {
    const bool older = (info.version == 1 || info.version == 2 || info.version == 4) && info.revision >= 2 &&
                       info.revision <= 4;
    const bool aes256 = info.version == 5 && (info.revision == 5 || info.revision == 6);
    return info.handler == HANDLER_STANDARD && (older || aes256) && Opens(emptyPasswordAuth);
}

struct EncryptionDeleter {
    void operator()(CKestrinEncryption* encryption) const { delete encryption; }
};

} // namespace

Json ReportEncryption(const Options& options) {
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
    report["encryptMetadata"] = info.encryptMetadata != 0;

    const int value = encryption->GetPermissions();
    Json permissions;
    permissions["value"] = value;
    for (const Permission& p : kPermissions)
        permissions[p.name] = ((static_cast<unsigned>(value) >> (p.bit - 1)) & 1u) != 0;
    report["permissions"] = std::move(permissions);

    report["emptyPasswordOpens"] = encryption->NeedsPassword() == 0;
    // Authenticate can only run out of heap; the report then says so.
    try {
        report["decrypted"] = Decrypted(info, encryption->Authenticate(""));
        if (options.password) report["password"] = AuthName(encryption->Authenticate(options.password->c_str()));
    } catch (const std::bad_alloc&) {
        report["errors"]["authenticate"] = ResultJson(PDF_E_MEMORY);
    }
    return report;
}

} // namespace info
