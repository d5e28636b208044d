// SPDX-License-Identifier: Apache-2.0
// The library's own decoders through the filter service: known answers,
// round trips through the fixture writer's encoders, output beyond the work
// buffer, and damaged data, which gives the bytes decoded before the damage.
#include <gtest/gtest.h>
#include <kestrin/kestrin.h>

#include <functional>
#include <string>
#include <vector>

#include "PdfBuilder.h"
#include "FilterSession.h"
#include "ThrownCode.h"
#include "codecs/CKestrinFilter.h"

using testing_support::ThrownCode;

namespace {

class Decoders : public testing::Test {
protected:
    // One step of kind with its setup parameter; the decoded bytes.
    std::string Decode(unsigned kind, const std::string& input, int parameter = 1) {
        void* out = nullptr;
        unsigned length = 0;
        const uint32_t code = ThrownCode([&] {
            filter->Begin(StepCode(kind), parameter);
            filter->SetInput(input.data(), static_cast<unsigned>(input.size()));
            filter->Run(&out, &length);
        });
        EXPECT_EQ(code, 0u);
        return code == 0 ? std::string(static_cast<char*>(out), length) : std::string("(failed)");
    }

    ClientBlock client{};
    testing_support::FilterSession session{&client};
    CKestrinFilterImpl* filter = session.filter;
};

struct Case {
    const char* what;
    std::string input;
    std::string decoded;
};

void ExpectCases(const std::vector<Case>& cases, const std::function<std::string(const std::string&)>& decode) {
    for (const Case& c : cases) EXPECT_EQ(decode(c.input), c.decoded) << c.what;
}

// Text with every byte value and long repeats, larger than the first work
// buffer once decoded.
std::string Mixed(size_t size) {
    std::string data;
    for (unsigned n = 0; data.size() < size; ++n) {
        data += "BT /F1 12 Tf (" + std::to_string(n * 2654435761u) + ") Tj ET\n";
        if (n % 97 == 0) data += std::string(300 + n % 50, static_cast<char>(n));
        if (n % 13 == 0) data += static_cast<char>(n & 0xFF);
    }
    data.resize(size);
    return data;
}

TEST_F(Decoders, AsciiHex) {
    ExpectCases(
        {
            {"pairs", "48656C6C6F>", "Hello"},
            {"white space and lower case", " 4 8\n65\t6c\r6C\f6f\0>", "Hello"},
            {"an odd last digit takes a 0", "48656>", "He`"},
            {"no end marker", "4865", "He"},
            {"an odd digit at the end of the data", "486", "H`"},
            {"bytes after the end marker", "41>42", "A"},
            {"a character of no encoding ends the data", "41G42>", "A"},
            {"an odd digit before damage", "414x", "A@"},
            {"nothing", ">", ""},
        },
        [&](const std::string& in) { return Decode(FILTER_ASCIIHEX, in); });
    const std::string large = Mixed(kFilterBufferSize + 1000);
    EXPECT_TRUE(Decode(FILTER_ASCIIHEX, fixture::AsciiHexEncode(large)) == large);
}

// Known answers of the format's encoding ("Man " is 9jqo^).
TEST_F(Decoders, Ascii85) {
    ExpectCases(
        {
            {"one group", "9jqo^~>", "Man "},
            {"last groups of 4, 3 and 2 characters", "9jqo~>", "Man"},
            {"three characters", "9jn~>", "Ma"},
            {"two characters", "9`~>", "M"},
            {"z", "z~>", std::string(4, '\0')},
            {"z between groups, white space inside", "9j q\no^z\t9`~>", "Man " + std::string(4, '\0') + "M"},
            {"the largest group", "s8W-!~>", "\xFF\xFF\xFF\xFF"},
            {"two groups", "F*2M7/c~>", "sure."},
            {"no end marker", "9jqo^9`", "Man M"},
            {"a lone \"~\" ends the data", "9jqo^~", "Man "},
            {"a last group of one character is dropped", "9jqo^9~>", "Man "},
            {"a group above 2^32 - 1 ends the data", "9jqo^s8W-\"9jqo^~>", "Man "},
            {"a short last group above 2^32 - 1", "9jqo^uuu~>", "Man "},
            {"z inside a group ends the data", "9jqo^9jz~>", "Man "},
            {"a character beyond u ends the data", "9jqo^9jqv^~>", "Man "},
            {"nothing", "~>", ""},
        },
        [&](const std::string& in) { return Decode(FILTER_ASCII85, in); });
    const std::string large = Mixed(kFilterBufferSize + 1001);
    EXPECT_TRUE(Decode(FILTER_ASCII85, fixture::Ascii85Encode(large)) == large);
    // Each "z" gives four bytes: a short input fills more than the buffer.
    EXPECT_EQ(Decode(FILTER_ASCII85, std::string(kFilterBufferSize / 2, 'z')),
              std::string(kFilterBufferSize * 2, '\0'));
}

TEST_F(Decoders, RunLength) {
    ExpectCases(
        {
            {"literal and repeat runs",
             "\x02"
             "abc\xFDz\x80",
             "abczzzz"},
            {"the longest runs", std::string("\x81q\x7F", 3) + std::string(128, 'w') + "\x80",
             std::string(128, 'q') + std::string(128, 'w')},
            {"no end marker", "\x01xy\xFEz", "xyzzz"},
            {"a literal run cut short",
             "\x05"
             "ab",
             "ab"},
            {"a repeat run without its byte",
             std::string("\x00"
                         "a\xFD",
                         3),
             "a"},
            {"bytes after the end marker",
             std::string("\x00"
                         "a\x80\x00"
                         "b",
                         5),
             "a"},
            {"nothing", "\x80", ""},
        },
        [&](const std::string& in) { return Decode(FILTER_RUNLENGTH, in); });
    const std::string large = Mixed(kFilterBufferSize + 1002);
    EXPECT_TRUE(Decode(FILTER_RUNLENGTH, fixture::RunLengthEncode(large)) == large);
}

// The example of the PDF format: "-----A---B" is the codes 256 45 258 258
// 65 259 66 257, nine bits each.
TEST_F(Decoders, LzwKnownAnswer) {
    const std::string encoded("\x80\x0B\x60\x50\x22\x0C\x0C\x85\x01", 9);
    EXPECT_EQ(fixture::LzwEncode("-----A---B"), encoded);
    EXPECT_EQ(Decode(FILTER_LZW, encoded), "-----A---B");
}

// Round trips through every code width and past a full table (the encoder
// clears it), with both values of EarlyChange; the wrong value garbles the
// data once the codes widen.
TEST_F(Decoders, LzwWidthsAndEarlyChange) {
    for (size_t size : {size_t(1), size_t(600), size_t(3000), size_t(20000), size_t(kFilterBufferSize + 1003)}) {
        const std::string data = Mixed(size);
        for (int early : {0, 1}) {
            SCOPED_TRACE(testing::Message() << size << " bytes, EarlyChange " << early);
            EXPECT_TRUE(Decode(FILTER_LZW, fixture::LzwEncode(data, early), early) == data);
        }
    }
    const std::string data = Mixed(20000);
    EXPECT_NE(Decode(FILTER_LZW, fixture::LzwEncode(data, 1), 0), data);
}

// A table that fills without a clear takes no more entries and keeps
// 12-bit codes; its last entry is still read.
TEST_F(Decoders, LzwFullTable) {
    for (int early : {0, 1}) {
        std::vector<unsigned> codes{256};
        std::string expected;
        for (unsigned i = 0; i < 4000; ++i) { // 3838 entries fill the table
            codes.push_back(i % 251);
            expected += static_cast<char>(i % 251);
        }
        // Entry 4095 was made from the literals at 3837 and 3838.
        codes.push_back(4095);
        expected += static_cast<char>(3837 % 251);
        expected += static_cast<char>(3838 % 251);
        codes.push_back('!');
        expected += '!';
        codes.push_back(257);
        EXPECT_EQ(Decode(FILTER_LZW, fixture::LzwPack(codes, early), early), expected) << early;
    }
}

TEST_F(Decoders, LzwDamage) {
    ExpectCases(
        {
            {"no end code", fixture::LzwPack({256, 'a', 'b', 258}), "abab"},
            {"no clear code first", fixture::LzwPack({'a', 'b', 258, 257}), "abab"},
            {"a code beyond the next entry ends the data", fixture::LzwPack({256, 'a', 'b', 300, 'c', 257}), "ab"},
            {"the code being defined", fixture::LzwPack({256, 'a', 258, 257}), "aaa"},
            {"an entry code first after a clear", fixture::LzwPack({256, 258, 'a', 257}), ""},
            {"the end code first", fixture::LzwPack({256, 257, 'a'}), ""},
            {"a clear resets the table", fixture::LzwPack({256, 'a', 'b', 256, 'c', 'd', 258, 257}), "abcdcd"},
            {"data after the end code", fixture::LzwPack({256, 'x', 257, 'y', 257}), "x"},
            {"nothing", "", ""},
        },
        [&](const std::string& in) { return Decode(FILTER_LZW, in); });
}

} // namespace
