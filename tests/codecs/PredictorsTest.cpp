// SPDX-License-Identifier: Apache-2.0
// The predictors undone in place: every PNG row type over pixels of one and
// of several bytes, the TIFF predictor at every component size, short last
// rows, bad row tags and the bounds on the parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PdfBuilder.h"
#include "codecs/Predictors.h"
#include "core/Limits.h"

namespace {

std::string Undo(std::string data, const PredictorParameters& p) {
    const unsigned n = RunPredictor(reinterpret_cast<unsigned char*>(&data[0]), static_cast<unsigned>(data.size()), p);
    EXPECT_LE(n, data.size());
    return data.substr(0, n);
}

// Bytes that no predictor leaves alone: every row differs from the last.
std::string Pixels(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 37 + i / 7 * 11) & 0xFF);
    return data;
}

TEST(Predictors, PngEveryRowType) {
    const struct {
        int colors, bits, columns;
        size_t rowBytes, bytesPerPixel;
    } layouts[] = {
        {1, 8, 7, 7, 1},   // one byte a pixel
        {3, 8, 5, 15, 3},  // RGB
        {2, 16, 3, 12, 4}, // two 16-bit components
        {1, 4, 9, 5, 1},   // sub-byte pixels: "left" is the byte before
        {3, 4, 3, 5, 2},   // 12-bit pixels round up to two bytes
    };
    for (const auto& l : layouts) {
        for (unsigned type = 0; type <= 4; ++type) {
            SCOPED_TRACE(testing::Message() << "colors " << l.colors << " bits " << l.bits << " type " << type);
            const std::string data = Pixels(l.rowBytes * 4 + l.rowBytes / 2); // a short last row
            const PredictorParameters p{10 + static_cast<int>(type), l.colors, l.bits, l.columns};
            EXPECT_EQ(Undo(fixture::PngPredict(data, l.rowBytes, type, l.bytesPerPixel), p), data);
        }
    }
}

// Each row names its own type; the value of Predictor (10 to 15) does not
// matter.
TEST(Predictors, PngRowsOfMixedTypes) {
    const size_t rowBytes = 6;
    const std::string data = Pixels(rowBytes * 5);
    std::string encoded;
    std::string previous(rowBytes, '\0');
    for (unsigned row = 0; row < 5; ++row) {
        const std::string raw = data.substr(row * rowBytes, rowBytes);
        // The second of two rows encoded together is the row against its
        // predecessor.
        const std::string pair = fixture::PngPredict(previous + raw, rowBytes, (row + 3) % 5, 2);
        encoded += row == 0 ? fixture::PngPredict(raw, rowBytes, 3, 2) : pair.substr(rowBytes + 1);
        previous = raw;
    }
    EXPECT_EQ(Undo(encoded, PredictorParameters{15, 2, 8, 3}), data);
}

// A row whose tag is no PNG type is taken as None (its bytes as they
// stand), and the rows after it decode against it.
TEST(Predictors, PngBadTagIsTakenAsNone) {
    const std::string data = Pixels(12);
    std::string encoded = fixture::PngPredict(data, 4, 2);
    encoded[5] = 5;
    std::string expected = data;
    // Row 1 stands as stored; row 2 (Up) adds the stored row 1 to its own.
    for (size_t i = 0; i < 4; ++i) {
        expected[4 + i] = encoded[6 + i];
        expected[8 + i] = static_cast<char>(encoded[11 + i] + encoded[6 + i]);
    }
    EXPECT_EQ(Undo(encoded, PredictorParameters{12, 1, 8, 4}), expected);
    EXPECT_EQ(Undo(std::string(1, '\0'), PredictorParameters{12, 1, 8, 4}), ""); // a tag and no row
}

TEST(Predictors, TiffEveryComponentSize) {
    const struct {
        const char* name;
        int colors, bits, columns;
        std::string encoded, decoded;
    } cases[] = {
        // Each bit is the sum, modulo 2, of itself and the bits before it;
        // the padding bits at the end of a row stay as they are.
        {"1 bit", 1, 1, 8, "\xC0\x80", "\x80\xFF"},
        {"1 bit, rows of 12", 1, 1, 12, std::string("\x80\x00\x80\x00", 4), std::string("\xFF\xF0\xFF\xF0", 4)},
        {"2 bits, 2 colors", 2, 2, 2, "\x1B", "\x18"}, // samples 0 1 2 3 -> 0 1 2 0
        {"4 bits, 2 colors", 2, 4, 2, "\x12\x34", "\x12\x46"},
        {"8 bits, 3 colors", 3, 8, 2, "\x01\x02\x03\x01\x01\x01", "\x01\x02\x03\x02\x03\x04"},
        // 16-bit components add with the carry, modulo 65536.
        {"16 bits", 1, 16, 3, std::string("\x00\x01\xFF\xFF\x00\x02", 6), std::string("\x00\x01\x00\x00\x00\x02", 6)},
        {"16 bits, short last row", 1, 16, 2, std::string("\x00\x01\x00\x01\x00\x05\x00", 7),
         std::string("\x00\x01\x00\x02\x00\x05\x00", 7)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Undo(c.encoded, PredictorParameters{2, c.colors, c.bits, c.columns}), c.decoded) << c.name;
    }
    const std::string data = Pixels(3 * 10 + 4);
    EXPECT_EQ(Undo(fixture::TiffPredict8(data, 10, 2), PredictorParameters{2, 2, 8, 5}), data);
}

// The TIFF predictor sample by sample, as the format states it.
std::string TiffReference(std::string data, int colors, int bits, int columns) {
    const size_t rowBytes = (static_cast<size_t>(colors) * bits * columns + 7) / 8;
    const unsigned mask = (1u << bits) - 1;
    auto get = [&](size_t row, size_t s) {
        const size_t at = s * bits;
        return (static_cast<unsigned char>(data[row + at / 8]) >> (8 - bits - at % 8)) & mask;
    };
    for (size_t row = 0; row < data.size(); row += rowBytes) {
        const size_t samples = std::min<size_t>(static_cast<size_t>(colors) * columns, (data.size() - row) * 8 / bits);
        for (size_t s = colors; s < samples; ++s) {
            const size_t at = s * bits;
            const unsigned value = (get(row, s) + get(row, s - colors)) & mask;
            char& byte = data[row + at / 8];
            const unsigned shift = 8 - bits - at % 8;
            byte = static_cast<char>((static_cast<unsigned char>(byte) & ~(mask << shift)) | (value << shift));
        }
    }
    return data;
}

// Packed samples against the reference: pixels shorter than a byte, of
// whole bytes and of bytes and bits, rows with padding, a short last row.
TEST(Predictors, TiffPackedSamplesMatchTheReference) {
    for (int bits : {1, 2, 4}) {
        for (int colors : {1, 2, 3, 4, 5, 7, 8, 9, 11, 16, 32}) {
            for (int columns : {1, 3, 8, 13}) {
                const size_t rowBytes = (static_cast<size_t>(colors) * bits * columns + 7) / 8;
                const std::string data = Pixels(rowBytes * 3 + rowBytes / 2 + 1);
                EXPECT_EQ(Undo(data, PredictorParameters{2, colors, bits, columns}),
                          TiffReference(data, colors, bits, columns))
                    << bits << " bits, " << colors << " colors, " << columns << " columns";
            }
        }
    }
}

TEST(Predictors, ParameterBounds) {
    const PredictorParameters good[] = {
        {1, 1, 8, 1},   {2, 1, 1, 1},
        {10, 4, 16, 1}, {15, Kestrin::kMaxPredictorColors, 2, Kestrin::kMaxPredictorColumns},
        {12, 1, 4, 1},
    };
    for (const auto& p : good) EXPECT_TRUE(ValidPredictor(p)) << p.predictor << " " << p.colors;
    const PredictorParameters bad[] = {
        {0, 1, 8, 1},   {3, 1, 8, 1},
        {9, 1, 8, 1},   {16, 1, 8, 1},
        {-12, 1, 8, 1}, {12, 0, 8, 1},
        {12, -1, 8, 1}, {12, Kestrin::kMaxPredictorColors + 1, 8, 1},
        {12, 1, 0, 1},  {12, 1, 3, 1},
        {12, 1, 32, 1}, {12, 1, 8, 0},
        {12, 1, 8, -5}, {12, 1, 8, Kestrin::kMaxPredictorColumns + 1},
    };
    for (const auto& p : bad) {
        EXPECT_FALSE(ValidPredictor(p)) << p.predictor << " " << p.colors << " " << p.bitsPerComponent << " "
                                        << p.columns;
    }
    // The largest row is far beyond the data: one short row, no overflow.
    const PredictorParameters widest{12, Kestrin::kMaxPredictorColors, 16, Kestrin::kMaxPredictorColumns};
    EXPECT_EQ(Undo(std::string("\x02\x01\x02", 3), widest), "\x01\x02");
    const PredictorParameters widestTiff{2, Kestrin::kMaxPredictorColors, 16, Kestrin::kMaxPredictorColumns};
    EXPECT_EQ(Undo("\x01\x02", widestTiff), "\x01\x02");
}

} // namespace
