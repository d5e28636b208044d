// The encryption section of the report: the "Encrypt" dictionary as the
// library reads it, the permission flags, and which password opens the
// file. The password of --password goes to Authenticate and nowhere else:
// it is not printed, copied or kept.
#include <kestrin/kestrin.h>

#include <cstdio>

#include "report.h"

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
    {9, "fill forms"},
    {10, "extract for accessibility"},
    {11, "assemble"},
    {12, "print high quality"},
};

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

const char* AuthName(int result) {
    switch (result) {
    case AUTH_USER: return "user password";
    case AUTH_OWNER: return "owner password";
    case AUTH_FAILED: return "neither";
    case AUTH_UNKNOWN_HANDLER: return "not checked (unknown handler)";
    default: return "unknown answer";
    }
}

void Report(CKestrinEncryption* encryption, const Options& options) {
    const bool encrypted = encryption->IsEncrypted() != 0;
    std::printf("encrypted: %s\n", YesNo(encrypted));
    if (!encrypted) return;

    EncryptionInfo info = {};
    encryption->GetInfo(&info);
    std::printf("handler: %s\n", info.handler == HANDLER_STANDARD ? "Standard" : "unknown");
    std::printf("version: %d\n", info.version);
    std::printf("revision: %d\n", info.revision);
    std::printf("key length: %d bits\n", info.keyLength);
    std::printf("encrypt metadata: %s\n", YesNo(info.encryptMetadata != 0));

    const int permissions = encryption->GetPermissions();
    const unsigned bits = static_cast<unsigned>(permissions);
    std::printf("permissions: %d (0x%08x)\n", permissions, bits);
    for (const Permission& p : kPermissions)
        std::printf("  %s: %s\n", p.name, YesNo((bits >> (p.bit - 1)) & 1u));

    std::printf("empty password opens: %s\n", YesNo(encryption->NeedsPassword() == 0));
    if (options.password) std::printf("given password: %s\n", AuthName(encryption->Authenticate(options.password)));
}

} // namespace

void ReportEncryption(const Options& options) {
    CKestrinEncryption* encryption = CreateEncryption();
    if (!encryption) return;
    try {
        Report(encryption, options);
    } catch (const Kestrin::exception& e) {
        std::printf("encryption: failed with 0x%08x (%s)\n", e.code, ResultName(e.code));
    }
    delete encryption;
}
