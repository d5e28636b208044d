#include "streams/Predictors.h"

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
        const unsigned tag = data[in++];
        if (tag > 4) break;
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
    default: {
        // 1, 2 or 4 bits: samples packed from the high bit of each byte.
        const unsigned bits = static_cast<unsigned>(p.bitsPerComponent);
        const unsigned mask = (1u << bits) - 1;
        // The padding bits that end a row are no samples.
        const uint64_t inRow = static_cast<uint64_t>(p.colors) * static_cast<uint64_t>(p.columns);
        const uint64_t inBytes = static_cast<uint64_t>(n) * 8 / bits;
        const uint64_t samples = inRow < inBytes ? inRow : inBytes;
        auto get = [&](uint64_t s) {
            const uint64_t at = s * bits;
            return (row[at / 8] >> (8 - bits - at % 8)) & mask;
        };
        for (uint64_t s = colors; s < samples; ++s) {
            const uint64_t at = s * bits;
            const unsigned shift = static_cast<unsigned>(8 - bits - at % 8);
            const unsigned value = (get(s) + get(s - colors)) & mask;
            row[at / 8] = static_cast<unsigned char>((row[at / 8] & ~(mask << shift)) | (value << shift));
        }
        return;
    }
    }
}

unsigned UndoTiff(unsigned char* data, unsigned length, const PredictorParameters& p) {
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
