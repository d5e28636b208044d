// The host-side tables that KestrinInitialize installs: the standard heap
// functions and a decoder set whose one decoder inflates FlateDecode data.
#ifndef KESTRIN_API_HOSTTABLES_H
#define KESTRIN_API_HOSTTABLES_H

#include "core/HostTables.h"

// Fill the tables with the installed functions: the allocator table over
// malloc, realloc and free; the decoder set with only its flate entry set.
void InstallAllocatorTable(HostAllocatorTable* table);
void InstallDecoderSet(HostDecoderSet* set);

#endif
