// SPDX-License-Identifier: Apache-2.0
// The RC4 stream cipher as free functions over a state that the caller
// owns. Nothing here allocates or throws; the key is not kept.
#ifndef KESTRIN_CODECS_RC4_H
#define KESTRIN_CODECS_RC4_H

struct Rc4State {
    unsigned char x;         // index i of the key stream generator
    unsigned char y;         // index j
    unsigned char perm[256]; // the permutation S
};
static_assert(sizeof(Rc4State) == 258, "Rc4State layout");

// The key schedule for a key of keyLength bytes (the security handler uses
// 5 to 16).
void Rc4Setup(Rc4State* state, int keyLength, const unsigned char* key);
// XORs length bytes of input with the key stream into output (which may be
// input itself). Consecutive calls continue one key stream; encryption and
// decryption are the same operation.
void Rc4Crypt(Rc4State* state, unsigned length, const unsigned char* input, unsigned char* output);

#endif
