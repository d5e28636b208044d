// SPDX-License-Identifier: Apache-2.0
#include "document/Decryption.h"

// Defines the global decryption pointer, which starts out null and owns nothing.
CKestrinDecryption* theDecryption = nullptr;
