// SPDX-License-Identifier: Apache-2.0
#include "api/HostTables.h"

#include <cstdint>
#include <cstdlib>

#include <kestrin/kestrin.h>
#include <zlib.h>

#include "core/Limits.h"

namespace {

void* HostAlloc(unsigned size, void*) { return std::malloc(size); }
void* HostRealloc(void* block, unsigned size, void*) { return std::realloc(block, size); }
int HostReserved(void*) { return -1; }
void HostFree(void* block, void*) { std::free(block); }

// zlib's blocks come from the same heap functions as the allocator table's.
voidpf InflationAlloc(voidpf, uInt items, uInt size) {
    return uint64_t{items} * size > UINT32_MAX ? Z_NULL : std::malloc(static_cast<size_t>(items) * size);
}
void InflationFree(voidpf, voidpf block) { std::free(block); }

// The inflation under way is the client block's decoder state: begun by the
// first decode after FlateBegin, kept while its output goes on past the
// room, ended when the data ends or at the next FlateBegin or FlateEnd.
void StopInflation(void* client) {
    ClientBlock* block = static_cast<ClientBlock*>(client);
    z_stream* inflation = static_cast<z_stream*>(block->decoderState);
    if (!inflation) return;
    inflateEnd(inflation);
    std::free(inflation);
    block->decoderState = nullptr;
}

int FlateBegin(void* client) {
    StopInflation(client);
    return static_cast<int>(DECODER_OK);
}
int FlateSetup(int, void*) { return 0; }
int FlateSetInput(const void* data, unsigned length, void* client) {
    ClientBlock* block = static_cast<ClientBlock*>(client);
    block->data = data;
    block->length = length;
    return 0;
}

// Inflates into output. *length comes in as the room and goes out as the
// number of bytes produced: for damaged data exactly the bytes that could be
// inflated before the damage. When the room is full and the data goes on,
// *length goes out above the room, as the room the whole output may need
// (guessed from the ratio so far), and the next decode without a begin goes
// on from there. PDF_E_MEMORY when zlib runs out of memory.
int FlateDecode(void* output, unsigned* length, void* client) {
    ClientBlock* block = static_cast<ClientBlock*>(client);
    const unsigned room = *length;
    *length = 0;
    if (!block->decoderState) {
        z_stream* begun = static_cast<z_stream*>(std::malloc(sizeof(z_stream)));
        // Memory running out is no damage of the data: it is told as such.
        if (!begun) return static_cast<int>(PDF_E_MEMORY);
        *begun = z_stream{};
        begun->zalloc = InflationAlloc;
        begun->zfree = InflationFree;
        begun->next_in = static_cast<Bytef*>(const_cast<void*>(block->data));
        begun->avail_in = static_cast<uInt>(block->length);
        const int status = inflateInit(begun);
        if (status != Z_OK) {
            std::free(begun);
            return static_cast<int>(status == Z_MEM_ERROR ? PDF_E_MEMORY : DECODER_OK);
        }
        block->decoderState = begun;
        // A damaged checksum gives the data all the same, so it is not
        // computed (half the cost of the inflation).
        inflateValidate(begun, 0);
    }
    z_stream& inflation = *static_cast<z_stream*>(block->decoderState);
    inflation.next_out = static_cast<Bytef*>(output);
    inflation.avail_out = static_cast<uInt>(room);
    const uLong before = inflation.total_out;
    int status = Z_OK;
    while (status == Z_OK && inflation.avail_out != 0) status = inflate(&inflation, Z_NO_FLUSH);
    const uLong produced = inflation.total_out - before;
    if (status == Z_OK) {
        // The room is full: the rest at the ratio so far, an eighth more so
        // that a ratio that drops a little still fits, and at least a byte.
        const uint64_t consumed = inflation.total_in ? inflation.total_in : 1;
        uint64_t rest = uint64_t{inflation.total_out} * inflation.avail_in / consumed;
        rest += rest / 8 + 1;
        if (rest > Kestrin::kMaxDecodedStreamSize) rest = Kestrin::kMaxDecodedStreamSize;
        *length = room + static_cast<unsigned>(rest);
        return static_cast<int>(DECODER_OK);
    }
    StopInflation(client);
    if (status == Z_MEM_ERROR) return static_cast<int>(PDF_E_MEMORY);
    *length = static_cast<unsigned>(produced);
    return static_cast<int>(DECODER_OK);
}

int FlateEnd(void* client) {
    StopInflation(client);
    return static_cast<int>(DECODER_OK);
}

HostDecoderTable flateTable = {FlateBegin, FlateSetup, FlateSetInput, nullptr, FlateDecode, FlateEnd};

} // namespace

void InstallAllocatorTable(HostAllocatorTable* table) {
    table->alloc = HostAlloc;
    table->realloc = HostRealloc;
    table->reserved = HostReserved;
    table->free = HostFree;
}

void InstallDecoderSet(HostDecoderSet* set) {
    set->asciiHex = nullptr;
    set->ascii85 = nullptr;
    set->runLength = nullptr;
    set->flate = &flateTable;
    set->lzw = nullptr;
    set->ccittFax = nullptr;
    set->jbig2 = nullptr;
    set->dct = nullptr;
    set->jpx = nullptr;
}

bool IsInstalledDecoderSet(const HostDecoderSet* set) {
    if (!set) return false;
    HostDecoderSet installed;
    InstallDecoderSet(&installed);
    return set->asciiHex == installed.asciiHex && set->ascii85 == installed.ascii85 &&
           set->runLength == installed.runLength && set->flate == installed.flate && set->lzw == installed.lzw &&
           set->ccittFax == installed.ccittFax && set->jbig2 == installed.jbig2 && set->dct == installed.dct &&
           set->jpx == installed.jpx;
}
