// SPDX-License-Identifier: Apache-2.0
// The library's own decoders of the text and run filters (ASCIIHexDecode,
// ASCII85Decode, RunLengthDecode) and of LZWDecode, as decoder tables of the
// filter service, which runs them where the host's decoder set has no table
// of the kind. Each decodes in one pass from its whole input (the
// ClientBlock of the client data) into the room it is offered, and reports
// the bytes produced, or the whole room when the output did not fit (the
// service then offers more room and runs it again).
//
// Damaged data gives the bytes decoded before the damage, as the zlib
// decoder does: a character that is not part of the encoding ends hex and
// ASCII85 data; an ASCII85 group of one character or above 2^32 - 1, or a
// "z" inside a group, is dropped and ends the data; a run-length or LZW
// stream that ends without its end marker ends there; an LZW code that is
// not yet in the table ends the data. Nothing here throws or allocates.
#ifndef KESTRIN_CODECS_DECODERS_H
#define KESTRIN_CODECS_DECODERS_H

#include "core/HostTables.h"

// The library's table for a decoder kind (a filter bit), null for a kind it
// does not decode itself. The LZWDecode table takes EarlyChange (0 or 1) as
// the parameter of its setup.
HostDecoderTable* OwnDecoder(unsigned kind);

#endif
