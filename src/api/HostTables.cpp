#include "api/HostTables.h"

#include <cstdlib>

#include <kestrin/kestrin.h>
#include <zlib.h>

#include "core/Limits.h"

namespace {

void* HostAlloc(unsigned size, void*) { return std::malloc(size); }
void* HostRealloc(void* block, unsigned size, void*) { return std::realloc(block, size); }
int HostReserved(void*) { return -1; }
void HostFree(void* block, void*) { std::free(block); }

int FlateBegin(void*) { return static_cast<int>(DECODER_OK); }
int FlateSetup(int, void*) { return 0; }
int FlateSetInput(const void* data, unsigned length, void* client) {
    ClientBlock* block = static_cast<ClientBlock*>(client);
    block->data = data;
    block->length = length;
    return 0;
}

// Inflates the input into output. *length comes in as the room and goes out
// as the number of bytes produced: for damaged data exactly the bytes that
// could be inflated before the damage. When the data does not fit, the
// inflation goes on into a scratch block only to count the bytes that did
// not fit, and *length goes out as the room the whole output needs (above
// the room given), so that the filter service grows straight to it and runs
// this once more instead of doubling. The count stops at
// kMaxDecodedStreamSize, which the service refuses.
int FlateDecode(void* output, unsigned* length, void* client) {
    const ClientBlock* block = static_cast<const ClientBlock*>(client);
    const unsigned room = *length;
    *length = 0;
    z_stream stream{};
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(block->data));
    stream.avail_in = static_cast<uInt>(block->length);
    stream.next_out = static_cast<Bytef*>(output);
    stream.avail_out = static_cast<uInt>(room);
    if (inflateInit(&stream) != Z_OK) return static_cast<int>(DECODER_OK);
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out != 0) status = inflate(&stream, Z_NO_FLUSH);
    uLong produced = stream.total_out;
    if (status == Z_MEM_ERROR) produced = 0;
    if (status == Z_OK && stream.avail_out == 0) {
        // The room is full and the data may go on: count the rest.
        constexpr unsigned kScratchSize = 0x10000;
        Bytef* scratch = static_cast<Bytef*>(std::malloc(kScratchSize));
        if (scratch) {
            while (status == Z_OK && stream.total_out < Kestrin::kMaxDecodedStreamSize) {
                stream.next_out = scratch;
                stream.avail_out = kScratchSize;
                status = inflate(&stream, Z_NO_FLUSH);
            }
            std::free(scratch);
            // Only a count is reported; a failed count leaves the whole room
            // used, and the service doubles it.
            if (status != Z_MEM_ERROR) produced = stream.total_out;
        }
    }
    inflateEnd(&stream);
    if (produced > Kestrin::kMaxDecodedStreamSize) produced = Kestrin::kMaxDecodedStreamSize;
    *length = static_cast<unsigned>(produced);
    return static_cast<int>(DECODER_OK);
}

int FlateEnd(void*) { return static_cast<int>(DECODER_OK); }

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
