#include "document/Decryption.h"

CKestrinDecryption* theDecryption = nullptr;
