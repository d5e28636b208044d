// SPDX-License-Identifier: Apache-2.0
#include "codecs/Rc4.h"

void Rc4Setup(Rc4State* state, int keyLength, const unsigned char* key) {
    state->x = 0;
    state->y = 0;
    for (int i = 0; i < 256; ++i) state->perm[i] = static_cast<unsigned char>(i);
    // j = (j + S[i] + key[k]) mod 256, with k running over the key bytes in
    // order; k and the length are both taken modulo 256.
    unsigned char j = 0;
    unsigned char k = 0;
    for (int i = 0; i < 256; ++i) {
        // No key bytes are read for a length of 0 or less: there are none.
        const unsigned char keyByte = keyLength > 0 ? key[k] : 0;
        j = static_cast<unsigned char>(j + state->perm[i] + keyByte);
        const unsigned char t = state->perm[i];
        state->perm[i] = state->perm[j];
        state->perm[j] = t;
        k = static_cast<unsigned char>(k + 1);
        if (k == static_cast<unsigned char>(keyLength)) k = 0;
    }
}

void Rc4Crypt(Rc4State* state, unsigned length, const unsigned char* input, unsigned char* output) {
    unsigned char x = state->x;
    unsigned char y = state->y;
    unsigned char* perm = state->perm;
    for (unsigned n = 0; n < length; ++n) {
        x = static_cast<unsigned char>(x + 1);
        y = static_cast<unsigned char>(y + perm[x]);
        const unsigned char t = perm[x];
        perm[x] = perm[y];
        perm[y] = t;
        output[n] = input[n] ^ perm[static_cast<unsigned char>(perm[x] + perm[y])];
    }
    state->x = x;
    state->y = y;
}
