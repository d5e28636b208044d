// SPDX-License-Identifier: Apache-2.0
// The host-side tables that KestrinInitialize installs: the standard heap
// functions and a decoder set whose one decoder inflates FlateDecode data
// with zlib. (The filter service decodes ASCIIHexDecode, ASCII85Decode,
// RunLengthDecode and LZWDecode itself where a set has no table for them,
// codecs/Decoders.h; the image filters have none.)
#ifndef KESTRIN_API_HOSTTABLES_H
#define KESTRIN_API_HOSTTABLES_H

#include "core/HostTables.h"

// Fill the tables with the installed functions: the allocator table over
// malloc, realloc and free; the decoder set with only its flate entry set.
// They, and the functions they install, throw nothing.
void InstallAllocatorTable(HostAllocatorTable* table);
void InstallDecoderSet(HostDecoderSet* set);

// Whether set holds exactly the tables that InstallDecoderSet puts there.
// Their decoders answer no failure: damaged data gives the bytes decoded
// before the damage. Throws nothing.
bool IsInstalledDecoderSet(const HostDecoderSet* set);

#endif
