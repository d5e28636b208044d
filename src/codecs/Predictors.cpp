// SPDX-License-Identifier: Apache-2.0
#include "codecs/Predictors.h"

#include <cstdint>

#include "core/Limits.h"

namespace {

// The bytes of one row of colors * bitsPerComponent * columns bits. The
// bounds on the three keep the product far inside 64 bits and the result
// inside 32.
unsigned RowBytes(const PredictorParameters& p) {
    const uint64_t bits = static_cast<uint64_t>(p.colors) * static_cast<uint64_t>(p.bitsPerComponent) *
                          static_cast<uint64_t>(p.columns);
    return static_cast<unsigned>((bits + 7) / 8);
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// PNG: each row is a tag byte and rowBytes bytes. The rows move down by one
// byte each as their tags are dropped; every write lands before the bytes
// still to be read, and the row above is already decoded.
unsigned UndoPng(unsigned char* data, unsigned length, const PredictorParameters& p) {
    const unsigned rowBytes = RowBytes(p);
    const unsigned pixelBits = static_cast<unsigned>(p.colors * p.bitsPerComponent);
    const unsigned bpp = (pixelBits + 7) / 8; // bytes of one pixel, at least 1
    unsigned in = 0;
    unsigned out = 0;
    bool firstRow = true;
    while (in < length) {
        // A tag of no PNG type (5 to 255) is taken as 0, None: the row's
        // bytes stay as they are and the rows after it still decode, as
        // other readers do (a damaged row of a cross-reference stream then
        // costs its own entry only).
        const unsigned tag = data[in++];
        const unsigned n = length - in < rowBytes ? length - in : rowBytes;
        unsigned char* row = data + out;
        const unsigned char* raw = data + in;
        const unsigned char* up = firstRow ? nullptr : row - rowBytes;
        for (unsigned i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= bpp ? up[i - bpp] : 0;
            int predicted = 0;
            switch (tag) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = Paeth(a, b, c); break;
            default: break;
            }
            row[i] = static_cast<unsigned char>(raw[i] + predicted);
        }
        in += n;
        out += n;
        firstRow = false;
    }
    return out;
}

// Adds 1-, 2- or 4-bit fields of two bytes each modulo its size, all at once:
// the high bit of each field (in high) takes no carry from below.
unsigned AddFields(unsigned a, unsigned b, unsigned high) {
    return (((a & ~high) + (b & ~high)) ^ ((a ^ b) & high)) & 0xFF;
}

// One byte of the TIFF predictor with fields of bits bits and colors fields
// a pixel, pixels of fewer than 8 bits: each field adds the one colors
// places before it, the first ones the fields of carry (the last colors
// fields before the byte, high bits first).
unsigned TiffByte(unsigned encoded, unsigned carry, unsigned bits, unsigned colors) {
    const unsigned mask = (1u << bits) - 1;
    const unsigned fields = 8 / bits;
    unsigned decoded[8];
    for (unsigned j = 0; j < fields; ++j) {
        // Field j - colors, or field j of carry (counted from its high end).
        const unsigned previous = j >= colors ? decoded[j - colors] : (carry >> ((colors - 1 - j) * bits)) & mask;
        decoded[j] = (((encoded >> (8 - bits - j * bits)) & mask) + previous) & mask;
    }
    unsigned byte = 0;
    for (unsigned j = 0; j < fields; ++j) byte |= decoded[j] << (8 - bits - j * bits);
    return byte;
}

// TIFF 2: each sample adds the sample colors places before it in its row.
void UndoTiffRow(unsigned char* row, unsigned n, const PredictorParameters& p) {
    const unsigned colors = static_cast<unsigned>(p.colors);
    switch (p.bitsPerComponent) {
    case 8:
        for (unsigned i = colors; i < n; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - colors]);
        return;
    case 16:
        for (unsigned i = 2 * colors; i + 1 < n; i += 2) {
            const unsigned sum = ((row[i] << 8) | row[i + 1]) + ((row[i - 2 * colors] << 8) | row[i - 2 * colors + 1]);
            row[i] = static_cast<unsigned char>(sum >> 8);
            row[i + 1] = static_cast<unsigned char>(sum);
        }
        return;
    default: break;
    }
}

// 1, 2 or 4 bits: samples packed from the high bit of each byte, a byte at
// a time. A pixel of 8 bits or more (d bits) adds, field by field, the 8
// decoded bits d bits before the byte (zero before the row). A smaller pixel
// adds within the byte too; as the sum is linear, the byte decodes through
// two tables: its own fields with nothing carried in, plus what the last d
// bits of the byte before carry in. The padding bits that end a row stay.
void UndoTiffSmall(unsigned char* data, unsigned length, const PredictorParameters& p) {
    const unsigned bits = static_cast<unsigned>(p.bitsPerComponent);
    const unsigned colors = static_cast<unsigned>(p.colors);
    const unsigned d = bits * colors;
    const unsigned high = bits == 1 ? 0xFF : bits == 2 ? 0xAA : 0x88;
    const unsigned rowBytes = RowBytes(p);
    const unsigned rowBits = static_cast<unsigned>((static_cast<uint64_t>(d) * static_cast<uint64_t>(p.columns)) % 8);
    const unsigned keep = rowBits == 0 ? 0xFF : (0xFF00u >> rowBits) & 0xFF; // the sample bits of a row's last byte
    unsigned own[256];
    unsigned carried[128];
    if (d < 8) {
        for (unsigned e = 0; e < 256; ++e) own[e] = TiffByte(e, 0, bits, colors);
        for (unsigned c = 0; c < (1u << d); ++c) carried[c] = TiffByte(0, c, bits, colors);
    }
    for (unsigned start = 0; start < length; start += rowBytes) {
        unsigned char* row = data + start;
        const unsigned n = length - start < rowBytes ? length - start : rowBytes;
        unsigned carry = 0;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned encoded = row[i];
            unsigned decoded;
            if (d < 8) {
                decoded = AddFields(own[encoded], carried[carry], high);
                carry = decoded & ((1u << d) - 1);
            } else {
                // The decoded bits from bit 8i - d of the row on.
                const int64_t at = static_cast<int64_t>(i) * 8 - d;
                const int64_t q = at >= 0 ? at / 8 : -((-at + 7) / 8);
                const unsigned r = static_cast<unsigned>(at - q * 8);
                auto byteAt = [&](int64_t k) { return k >= 0 ? static_cast<unsigned>(row[k]) : 0u; };
                const unsigned window = r == 0 ? byteAt(q) : ((byteAt(q) << r) | (byteAt(q + 1) >> (8 - r))) & 0xFF;
                decoded = AddFields(encoded, window, high);
            }
            if (i + 1 == rowBytes) decoded = (decoded & keep) | (encoded & ~keep & 0xFF);
            row[i] = static_cast<unsigned char>(decoded);
        }
    }
}

unsigned UndoTiff(unsigned char* data, unsigned length, const PredictorParameters& p) {
    if (p.bitsPerComponent < 8) {
        UndoTiffSmall(data, length, p);
        return length;
    }
    const unsigned rowBytes = RowBytes(p);
    for (unsigned at = 0; at < length; at += rowBytes) {
        const unsigned n = length - at < rowBytes ? length - at : rowBytes;
        UndoTiffRow(data + at, n, p);
        if (n < rowBytes) break;
    }
    return length;
}

} // namespace

bool ValidPredictor(const PredictorParameters& p) {
    const bool known = p.predictor == 1 || p.predictor == 2 || (p.predictor >= 10 && p.predictor <= 15);
    const int b = p.bitsPerComponent;
    return known && p.colors >= 1 && p.colors <= Kestrin::kMaxPredictorColors &&
           (b == 1 || b == 2 || b == 4 || b == 8 || b == 16) && p.columns >= 1 &&
           p.columns <= Kestrin::kMaxPredictorColumns;
}

unsigned RunPredictor(unsigned char* data, unsigned length, const PredictorParameters& p) {
    if (p.predictor == 2) return UndoTiff(data, length, p);
    if (p.predictor >= 10) return UndoPng(data, length, p);
    return length;
}
