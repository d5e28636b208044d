// The host-side tables that KestrinInitialize installs: the standard heap
// functions and a decoder set: zlib inflates FlateDecode data, the library's
// own decoders (streams/Decoders.h) take ASCIIHexDecode, ASCII85Decode,
// RunLengthDecode and LZWDecode, and the image filters have none.
#ifndef KESTRIN_API_HOSTTABLES_H
#define KESTRIN_API_HOSTTABLES_H

#include "core/HostTables.h"

// Fill the tables with the installed functions: the allocator table over
// malloc, realloc and free; the decoder set as above.
void InstallAllocatorTable(HostAllocatorTable* table);
void InstallDecoderSet(HostDecoderSet* set);

#endif
