// Placeholder: the security-handler object handed to the host.
#ifndef KESTRIN_STREAMS_CKESTRINENCRYPTION_H
#define KESTRIN_STREAMS_CKESTRINENCRYPTION_H

#include <kestrin/kestrin.h>

class CKestrinEncryptionImpl : public CKestrinEncryption {
public:
    CKestrinEncryptionImpl() {}
    int IsEncrypted() override { return 0; }
    int NeedsPassword() override { return 0; }
    int GetInfo(EncryptionInfo* info) override {
        *info = EncryptionInfo{HANDLER_UNKNOWN, 0, 0, 40, 1};
        return 1;
    }
    int GetPermissions() override { return -1; }
    int Authenticate(const char*) override { return AUTH_USER; }
};

#endif
