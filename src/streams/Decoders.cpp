#include "streams/Decoders.h"

#include <cstdint>

#include <kestrin/kestrin.h>

#include "core/Numbers.h"

namespace {

constexpr int kOk = static_cast<int>(DECODER_OK);

int Begin(void*) { return kOk; }
int End(void*) { return kOk; }
int Setup(int parameter, void* client) {
    static_cast<ClientBlock*>(client)->parameter = parameter;
    return 0;
}
int SetInput(const void* data, unsigned length, void* client) {
    ClientBlock* block = static_cast<ClientBlock*>(client);
    block->data = data;
    block->length = length;
    return 0;
}

// The output of one pass: full once the room is taken.
struct Sink {
    unsigned char* out;
    unsigned room;
    unsigned size;
    bool Put(unsigned char byte) {
        if (size == room) return false;
        out[size++] = byte;
        return true;
    }
};

// NUL, TAB, LF, FF, CR and space.
bool IsWhite(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

template <class Decode>
int RunPass(void* output, unsigned* length, void* client, Decode&& decode) {
    const ClientBlock* block = static_cast<const ClientBlock*>(client);
    Sink sink{static_cast<unsigned char*>(output), *length, 0};
    const bool fitted = decode(static_cast<const unsigned char*>(block->data), block->length, block->parameter, sink);
    *length = fitted ? sink.size : sink.room;
    return kOk;
}

// "0A 1b2>": pairs of hexadecimal digits, white space between them, ">"
// ends the data. An odd last digit is followed by an implied 0.
bool AsciiHex(const unsigned char* in, unsigned n, int, Sink& sink) {
    int high = -1;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        if (IsWhite(c)) continue;
        const int digit = Kestrin::HexDigitValue(c);
        if (digit < 0) break; // ">" or a character of no hexadecimal encoding
        if (high < 0) {
            high = digit;
        } else {
            if (!sink.Put(static_cast<unsigned char>(high << 4 | digit))) return false;
            high = -1;
        }
    }
    return high < 0 || sink.Put(static_cast<unsigned char>(high << 4));
}

// "9jqo^ zBlbD- ~>":
// groups of five characters from "!" to "u" for four bytes, "z" for four
// zero bytes, white space anywhere, "~>" at the end; a last group of n
// characters (2 to 4) gives n - 1 bytes.
bool Ascii85(const unsigned char* in, unsigned n, int, Sink& sink) {
    uint64_t value = 0;
    unsigned count = 0;
    // The first bytes of a group's value, or false when it is no group.
    auto flush = [&](unsigned bytes) {
        if (value > 0xFFFFFFFFu) return true; // no four bytes: the data ends here
        for (unsigned k = 0; k < bytes; ++k) {
            if (!sink.Put(static_cast<unsigned char>(value >> (24 - 8 * k)))) return false;
        }
        return true;
    };
    unsigned i = 0;
    for (; i < n; ++i) {
        const unsigned char c = in[i];
        if (IsWhite(c)) continue;
        if (c == 'z' && count == 0) {
            for (int k = 0; k < 4; ++k) {
                if (!sink.Put(0)) return false;
            }
            continue;
        }
        if (c < '!' || c > 'u') break; // "~", or a character of no group
        value = value * 85 + (c - '!');
        if (++count == 5) {
            if (value > 0xFFFFFFFFu) return true;
            if (!flush(4)) return false;
            value = 0;
            count = 0;
        }
    }
    if (i < n && in[i] != '~') return true; // damage: the partial group is dropped
    if (count < 2) return true;              // a lone character makes no byte
    const unsigned bytes = count - 1;
    for (; count < 5; ++count) value = value * 85 + 84; // padded with "u"
    return flush(bytes);
}

// A length byte and its run: 0 to 127, that many plus one bytes as they
// stand; 129 to 255, the next byte 257 minus that many times; 128 ends the
// data.
bool RunLength(const unsigned char* in, unsigned n, int, Sink& sink) {
    unsigned i = 0;
    while (i < n) {
        const unsigned run = in[i++];
        if (run == 128) break;
        if (run < 128) {
            for (unsigned k = 0; k <= run && i < n; ++k) {
                if (!sink.Put(in[i++])) return false;
            }
        } else {
            if (i == n) break;
            const unsigned char byte = in[i++];
            for (unsigned k = 0; k < 257 - run; ++k) {
                if (!sink.Put(byte)) return false;
            }
        }
    }
    return true;
}

// LZW codes of 9 to 12 bits, high bit first: 256 clears the table, 257
// ends the data, every code after the first since a clear adds an entry
// (the previous code's string and the first byte of this one's). Codes
// widen once the next entry plus EarlyChange reaches 2^width. A full table
// (4096 entries) takes no more entries until the next clear.
constexpr unsigned kLzwTableSize = 4096;
constexpr unsigned kLzwClear = 256;
constexpr unsigned kLzwEnd = 257;
constexpr unsigned kLzwFirstEntry = 258;

struct LzwTable {
    uint16_t prefix[kLzwTableSize];   // the entry one byte shorter
    uint8_t last[kLzwTableSize];      // the entry's last byte
    uint8_t first[kLzwTableSize];     // the entry's first byte
    uint16_t length[kLzwTableSize];   // the entry's length in bytes (at most 4096 - 255)
};

// Writes the string of code; false when it did not fit.
bool PutEntry(const LzwTable& table, unsigned code, Sink& sink) {
    const unsigned size = table.length[code];
    const unsigned free = sink.room - sink.size;
    const unsigned start = sink.size;
    // From the last byte to the first, along the prefixes; bytes beyond
    // the room are passed over.
    for (unsigned at = size; at-- > 0;) {
        if (at < free) sink.out[start + at] = table.last[code];
        code = table.prefix[code];
    }
    if (size > free) {
        sink.size = sink.room;
        return false;
    }
    sink.size += size;
    return true;
}

bool Lzw(const unsigned char* in, unsigned n, int earlyChange, Sink& sink) {
    LzwTable table;
    for (unsigned c = 0; c < 256; ++c) {
        table.prefix[c] = 0;
        table.last[c] = table.first[c] = static_cast<uint8_t>(c);
        table.length[c] = 1;
    }
    const unsigned early = earlyChange ? 1 : 0;
    unsigned next = kLzwFirstEntry;
    unsigned width = 9;
    unsigned previous = kLzwClear; // none since the clear
    uint32_t bits = 0;
    unsigned held = 0;
    unsigned i = 0;
    for (;;) {
        while (held < width && i < n) {
            bits = bits << 8 | in[i++];
            held += 8;
        }
        if (held < width) return true; // the data ends without its end code
        const unsigned code = (bits >> (held - width)) & ((1u << width) - 1);
        held -= width;
        if (code == kLzwClear) {
            next = kLzwFirstEntry;
            width = 9;
            previous = kLzwClear;
            continue;
        }
        if (code == kLzwEnd) return true;
        if (previous == kLzwClear) {
            if (code > 255) return true; // no entry yet
            if (!sink.Put(static_cast<unsigned char>(code))) return false;
            previous = code;
            continue;
        }
        if (code > next) return true; // not in the table (a full table has every code)
        if (next < kLzwTableSize) {
            // The new entry ends with this code's first byte; for the code
            // being defined (code == next), that is the previous one's.
            const uint8_t firstByte = code == next ? table.first[previous] : table.first[code];
            table.prefix[next] = static_cast<uint16_t>(previous);
            table.last[next] = firstByte;
            table.first[next] = table.first[previous];
            table.length[next] = static_cast<uint16_t>(table.length[previous] + 1);
            ++next;
        }
        if (!PutEntry(table, code, sink)) return false;
        previous = code;
        if (width < 12 && next + early >= (1u << width)) ++width;
    }
}

int AsciiHexDecode(void* output, unsigned* length, void* client) { return RunPass(output, length, client, AsciiHex); }
int Ascii85Decode(void* output, unsigned* length, void* client) { return RunPass(output, length, client, Ascii85); }
int RunLengthDecode(void* output, unsigned* length, void* client) { return RunPass(output, length, client, RunLength); }
int LzwDecode(void* output, unsigned* length, void* client) { return RunPass(output, length, client, Lzw); }

HostDecoderTable asciiHexTable = {Begin, Setup, SetInput, nullptr, AsciiHexDecode, End};
HostDecoderTable ascii85Table = {Begin, Setup, SetInput, nullptr, Ascii85Decode, End};
HostDecoderTable runLengthTable = {Begin, Setup, SetInput, nullptr, RunLengthDecode, End};
HostDecoderTable lzwTable = {Begin, Setup, SetInput, nullptr, LzwDecode, End};

} // namespace

void InstallOwnDecoders(HostDecoderSet* set) {
    set->asciiHex = &asciiHexTable;
    set->ascii85 = &ascii85Table;
    set->runLength = &runLengthTable;
    set->lzw = &lzwTable;
}
