// SPDX-License-Identifier: Apache-2.0
#include "codecs/Decoders.h"

#include <cstdint>
#include <cstring>

#include <kestrin/kestrin.h>

#include "codecs/CKestrinFilter.h"
#include "core/CharClasses.h"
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

// The output of one pass: full once the room is taken. Each writer gives
// false when its bytes did not all fit (the room is then full). Runs are
// written in blocks: a few input bytes can ask for much output.
struct Sink {
    unsigned char* out;
    unsigned room;
    unsigned size;
    bool Put(unsigned char byte) {
        if (size == room) return false;
        out[size++] = byte;
        return true;
    }
    unsigned Fits(unsigned count) const { return count < room - size ? count : room - size; }
    bool Fill(unsigned char byte, unsigned count) {
        const unsigned n = Fits(count);
        std::memset(out + size, byte, n);
        size += n;
        return n == count;
    }
    bool Copy(const unsigned char* from, unsigned count) {
        const unsigned n = Fits(count);
        std::memcpy(out + size, from, n);
        size += n;
        return n == count;
    }
    // count bytes of the output from offset from on; the run may reach into
    // the bytes it writes (each byte is then copied after it is written).
    bool CopyWithin(unsigned from, unsigned count) {
        const unsigned n = Fits(count);
        if (from + n <= size) {
            std::memcpy(out + size, out + from, n);
        } else {
            for (unsigned k = 0; k < n; ++k) out[size + k] = out[from + k];
        }
        size += n;
        return n == count;
    }
};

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
        if (Kestrin::IsWhiteSpace(c)) continue;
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
        if (Kestrin::IsWhiteSpace(c)) continue;
        if (c == 'z' && count == 0) {
            if (!sink.Fill(0, 4)) return false;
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
    if (count < 2) return true;             // a lone character makes no byte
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
            const unsigned count = run + 1 < n - i ? run + 1 : n - i; // cut short at the end
            if (!sink.Copy(in + i, count)) return false;
            i += count;
        } else {
            if (i == n) break;
            if (!sink.Fill(in[i++], 257 - run)) return false;
        }
    }
    return true;
}

// LZW codes of 9 to 12 bits, high bit first: 256 clears the table, 257
// ends the data, every code after the first since a clear adds an entry
// (the previous code's string and the first byte of this one's). Codes
// widen once the next entry plus EarlyChange reaches 2^width. A full table
// (4096 entries) takes no more entries until the next clear.
//
// An entry's string is always in the output already: the previous code's
// string followed by the first byte of the next code's, which come one
// after the other. The table keeps where and how long, and a code is
// written as a copy of the output (an LZW bomb runs at the speed of memcpy).
constexpr unsigned kLzwTableSize = 4096;
constexpr unsigned kLzwClear = 256;
constexpr unsigned kLzwEnd = 257;
constexpr unsigned kLzwFirstEntry = 258;

bool Lzw(const unsigned char* in, unsigned n, int earlyChange, Sink& sink) {
    uint32_t at[kLzwTableSize];     // where an entry's string starts in the output
    uint16_t length[kLzwTableSize]; // its length (at most 4096 - 257 + 1)
    const unsigned early = earlyChange ? 1 : 0;
    unsigned next = kLzwFirstEntry;
    unsigned width = 9;
    unsigned previous = kLzwClear; // none since the clear
    unsigned previousAt = 0;
    unsigned previousLength = 0;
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
        if (previous == kLzwClear ? code > 255 : code > next) return true; // not in the table
        const unsigned start = sink.size;
        if (previous != kLzwClear && next < kLzwTableSize) {
            // The previous string and the byte written next, at start.
            at[next] = previousAt;
            length[next] = static_cast<uint16_t>(previousLength + 1);
            ++next;
        }
        if (code < 256) {
            if (!sink.Put(static_cast<unsigned char>(code))) return false;
            previousLength = 1;
        } else {
            // For the code being defined (code + 1 == next now) the copy
            // reaches its own first byte, which it writes first.
            if (!sink.CopyWithin(at[code], length[code])) return false;
            previousLength = length[code];
        }
        previous = code;
        previousAt = start;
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

HostDecoderTable* OwnDecoder(unsigned kind) {
    switch (kind) {
    case FILTER_ASCIIHEX: return &asciiHexTable;
    case FILTER_ASCII85: return &ascii85Table;
    case FILTER_RUNLENGTH: return &runLengthTable;
    case FILTER_LZW: return &lzwTable;
    default: return nullptr;
    }
}
