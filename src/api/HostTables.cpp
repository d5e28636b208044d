#include "api/HostTables.h"

#include <cstdlib>

#include <kestrin/kestrin.h>
#include <zlib.h>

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

// One-shot inflation into output. *length comes in as the room and goes out
// as the number of bytes produced: for damaged data exactly the bytes that
// could be inflated before the damage, and the whole room when the data did
// not fit (the filter service then offers more room).
int FlateDecode(void* output, unsigned* length, void* client) {
    const ClientBlock* block = static_cast<const ClientBlock*>(client);
    uLongf produced = *length;
    const int status = uncompress(static_cast<Bytef*>(output), &produced, static_cast<const Bytef*>(block->data),
                                  static_cast<uLong>(block->length));
    if (status == Z_MEM_ERROR) produced = 0;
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
