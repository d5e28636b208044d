// SPDX-License-Identifier: Apache-2.0
// Stream data: filter names, "Length" and "Filter" as InitStream reads them,
// and ReadData through the installed FlateDecode decoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../api/LibrarySession.h"
#include "api/HostTables.h"
#include "LargeFile.h"
#include "ThrownCode.h"
#include "codecs/CKestrinFilter.h"
#include "core/CKestrinMemory.h"
#include "document/FetchObject.h"
#include "document/StreamData.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFStream.h"
#include "objects/FilterBits.h"

using Kestrin::CPDFObject;
using Kestrin::ObjectRef;
using Kestrin::SmartPtr;
using testing_support::LargeFile;
using testing_support::LibrarySession;
using testing_support::OnePageDocument;
using testing_support::ThrownCode;

namespace {

constexpr uint32_t kThrowsNothing = 0;

TEST(FilterBit, NamesAndAbbreviations) {
    const struct {
        const char* name;
        unsigned bit;
    } known[] = {
        {"ASCIIHexDecode", FILTER_ASCIIHEX},
        {"ASCII85Decode", FILTER_ASCII85},
        {"LZWDecode", FILTER_LZW},
        {"FlateDecode", FILTER_FLATE},
        {"RunLengthDecode", FILTER_RUNLENGTH},
        {"CCITTFaxDecode", FILTER_CCITTFAX},
        {"DCTDecode", FILTER_DCT},
        {"JBIG2Decode", FILTER_JBIG2},
        {"JPXDecode", FILTER_JPX},
        {"Crypt", FILTER_CRYPT},
        // Abbreviations and other names that pass the one- or two-letter test.
        {"Fl", FILTER_FLATE},
        {"F", FILTER_FLATE},
        {"Foo", FILTER_FLATE},
        {"DCT", FILTER_DCT},
        {"LZW", FILTER_LZW},
        {"RL", FILTER_RUNLENGTH},
        {"CCF", FILTER_CCITTFAX},
        {"ASCII8", FILTER_ASCII85},
    };
    for (const auto& k : known) EXPECT_EQ(FilterBit(k.name), k.bit) << k.name;

    for (const char* name : {"AHx", "A85", "ASCII", "Standard", "", "C", "Cx", "J", "JX", "X", "flateDecode"}) {
        EXPECT_EQ(ThrownCode([&] { FilterBit(name); }), PDF_E_UNSUPPORTED_PDF) << '"' << name << '"';
    }
    EXPECT_EQ(ThrownCode([] { FilterBit(nullptr); }), PDF_E_UNSUPPORTED_PDF);
}

// One stream object 5 (dict, stored bytes) beside the one-page document;
// object 6 is 300, 7 a name, 8 is -4, 9 a PNG predictor's parameters.
struct StreamCase {
    const char* name;
    std::string dict;
    std::string stored;
    uint32_t initCode;   // what InitStream throws, or 0
    int length;          // after InitStream
    unsigned filters;    // after InitStream
    uint32_t readCode;   // what ReadData throws, or 0
    std::string decoded; // what ReadData gives
};

const std::string kText = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";
// Rows as a cross-reference stream holds them (W [1 2 1]): 4 columns.
const std::string kRows("\x01\x00\x0F\x00\x01\x01\x2A\x00\x01\x01\xB7\x00\x02\x00\x05\x03", 16);
const std::string kRowsUp = fixture::DeflatePng(kRows, 4, 2);

const StreamCase kStreamCases[] = {
    {"NoFilter", "", kText, 0, static_cast<int>(kText.size()), 0, 0, kText},
    {"FilterNull", "/Filter null", kText, 0, static_cast<int>(kText.size()), 0, 0, kText},
    {"LengthReal", "/Length 12.7", kText, 0, 12, 0, 0, kText.substr(0, 12)},
    {"LengthReference", "/Length 6 0 R", std::string(300, 'q'), 0, 300, 0, 0, std::string(300, 'q')},
    {"LengthReferenceToMissing", "/Length 60 0 R", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"LengthReferenceToAName", "/Length 7 0 R", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"LengthReferenceToNegative", "/Length 8 0 R", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"LengthNegative", "/Length -1", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"LengthAString", "/Length (5)", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"LengthZeroWithFilter", "/Length 0 /Filter /FlateDecode", "", 0, 0, FILTER_FLATE, 0, ""},
    {"FlateDecode", "/Filter /FlateDecode", fixture::Deflate(kText), 0, -1, FILTER_FLATE, 0, kText},
    {"FlateAbbreviated", "/Filter /Fl", fixture::Deflate(kText), 0, -1, FILTER_FLATE, 0, kText},
    // Filters apply in array order, each as often as it is named.
    {"FlateRepeated", "/Filter [/FlateDecode /FlateDecode]", fixture::Deflate(fixture::Deflate(kText)), 0, -1,
     FILTER_FLATE, 0, kText},
    {"FlateRepeatedAbbreviated", "/Filter [/Fl /F]", fixture::Deflate(fixture::Deflate(kText)), 0, -1, FILTER_FLATE, 0,
     kText},
    // Crypt adds no step: data is read as stored.
    {"CryptAndFlate", "/Filter [/Crypt /FlateDecode]", fixture::Deflate(kText), 0, -1, FILTER_CRYPT | FILTER_FLATE, 0,
     kText},
    {"CryptAlone", "/Filter /Crypt", kText, 0, -1, FILTER_CRYPT, 0, kText},
    // The library's own decoders, alone and in chains in "Filter" order.
    {"ASCII85Decode", "/Filter /ASCII85Decode", fixture::Ascii85Encode(kText), 0, -1, FILTER_ASCII85, 0, kText},
    {"ASCIIHexDecode", "/Filter /ASCIIHexDecode", fixture::AsciiHexEncode(kText), 0, -1, FILTER_ASCIIHEX, 0, kText},
    {"LZWDecode", "/Filter /LZWDecode", fixture::LzwEncode(kText), 0, -1, FILTER_LZW, 0, kText},
    {"RunLengthDecode", "/Filter /RunLengthDecode", fixture::RunLengthEncode(kText), 0, -1, FILTER_RUNLENGTH, 0, kText},
    {"LZWEarlyChangeZero", "/Filter /LZW /DecodeParms << /EarlyChange 0 >>", fixture::LzwEncode(kText, 0), 0, -1,
     FILTER_LZW, 0, kText},
    {"LZWEarlyChangeTwo", "/Filter /LZWDecode /DecodeParms << /EarlyChange 2 >>", fixture::LzwEncode(kText), 0, -1,
     FILTER_LZW, PDF_E_INVALID_PDF, ""},
    {"LZWWithTiff", "/Filter /LZWDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 2 >>",
     fixture::LzwEncode(fixture::TiffPredict8(kText, 6, 3)), 0, -1, FILTER_LZW, 0, kText},
    {"LZWWithPng", "/Filter /LZWDecode /DecodeParms << /Predictor 12 /Columns 4 /EarlyChange 0 >>",
     fixture::LzwEncode(fixture::PngPredict(kRows, 4, 2), 0), 0, -1, FILTER_LZW, 0, kRows},
    {"FlateAndASCIIHex", "/Filter [/FlateDecode /ASCIIHexDecode]", fixture::Deflate(fixture::AsciiHexEncode(kText)), 0,
     -1, FILTER_FLATE | FILTER_ASCIIHEX, 0, kText},
    {"ASCII85FlatePng", "/Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 4 >>]",
     fixture::Ascii85Encode(kRowsUp), 0, -1, FILTER_ASCII85 | FILTER_FLATE, 0, kRows},
    {"HexLzwRunLength", "/Filter [/ASCIIHexDecode /LZW /RL] /DecodeParms [null << /EarlyChange 0 >> null]",
     fixture::AsciiHexEncode(fixture::LzwEncode(fixture::RunLengthEncode(kText), 0)), 0, -1,
     FILTER_ASCIIHEX | FILTER_LZW | FILTER_RUNLENGTH, 0, kText},
    {"EightStepsOfEveryFilter", "/Filter [/ASCII85Decode /ASCIIHexDecode /RL /LZW /Fl /ASCII85Decode /RL /F]",
     fixture::Ascii85Encode(fixture::AsciiHexEncode(fixture::RunLengthEncode(fixture::LzwEncode(
         fixture::Deflate(fixture::Ascii85Encode(fixture::RunLengthEncode(fixture::Deflate(kText)))))))),
     0, -1, FILTER_ASCII85 | FILTER_ASCIIHEX | FILTER_RUNLENGTH | FILTER_LZW | FILTER_FLATE, 0, kText},
    // The image filters still have no decoder, alone or in a chain.
    {"DCTDecode", "/Filter /DCTDecode", kText, 0, -1, FILTER_DCT, PDF_E_FILTER, ""},
    {"CCITTFaxAfterHex", "/Filter [/ASCIIHexDecode /CCITTFaxDecode]", fixture::AsciiHexEncode(kText), 0, -1,
     FILTER_ASCIIHEX | FILTER_CCITTFAX, PDF_E_FILTER, ""},
    {"FlateAndJBIG2", "/Filter [/FlateDecode /JBIG2Decode]", fixture::Deflate(kText), 0, -1,
     FILTER_FLATE | FILTER_JBIG2, PDF_E_FILTER, ""},
    {"FlateAndJPX", "/Filter [/FlateDecode /JPXDecode]", fixture::Deflate(kText), 0, -1, FILTER_FLATE | FILTER_JPX,
     PDF_E_FILTER, ""},
    {"EightSteps", "/Filter [/F /F /F /F /F /F /F /F]",
     fixture::Deflate(fixture::Deflate(fixture::Deflate(
         fixture::Deflate(fixture::Deflate(fixture::Deflate(fixture::Deflate(fixture::Deflate(kText)))))))),
     0, -1, FILTER_FLATE, 0, kText},
    {"NineSteps", "/Filter [/F /F /F /F /F /F /F /F /F]", fixture::Deflate(kText), 0, -1, FILTER_FLATE, PDF_E_FILTER,
     ""},
    // Predictors and "DecodeParms": a dictionary, an array parallel to
    // "Filter" with nulls, a reference; the parameters apply to their own step.
    {"PngUp", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>", kRowsUp, 0, -1, FILTER_FLATE, 0,
     kRows},
    {"PngParametersByReference", "/Filter /FlateDecode /DecodeParms 9 0 R", kRowsUp, 0, -1, FILTER_FLATE, 0, kRows},
    {"PngInArrays", "/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 4 >>]", kRowsUp, 0, -1,
     FILTER_FLATE, 0, kRows},
    {"PngSecondStep", "/Filter [/Fl /Fl] /DecodeParms [null << /Predictor 10 /Columns 4 >>]", fixture::Deflate(kRowsUp),
     0, -1, FILTER_FLATE, 0, kRows},
    {"PngElementByReference", "/Filter [/Fl /Fl] /DecodeParms [null 9 0 R]", fixture::Deflate(kRowsUp), 0, -1,
     FILTER_FLATE, 0, kRows},
    {"PngFirstStepOnly", "/Filter [/Fl /Fl] /DecodeParms [<< /Predictor 12 /Columns 4 >>]",
     fixture::DeflatePng(fixture::Deflate(kText), 4, 2), 0, -1, FILTER_FLATE, 0, kText},
    {"PngRgb", "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 3 >>",
     fixture::Deflate(fixture::PngPredict(kText, 9, 4, 3)), 0, -1, FILTER_FLATE, 0, kText},
    {"Tiff", "/Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 2 >>",
     fixture::Deflate(fixture::TiffPredict8(kText, 6, 3)), 0, -1, FILTER_FLATE, 0, kText},
    // Entries of the wrong type count as absent; a null "DecodeParms",
    // Predictor 1 and an array shorter than "Filter" mean no predictor.
    {"PredictorAName", "/Filter /FlateDecode /DecodeParms << /Predictor /Twelve /Columns 4 >>", fixture::Deflate(kText),
     0, -1, FILTER_FLATE, 0, kText},
    {"ParametersANumber", "/Filter /FlateDecode /DecodeParms 12", fixture::Deflate(kText), 0, -1, FILTER_FLATE, 0,
     kText},
    {"ParametersNull", "/Filter /FlateDecode /DecodeParms null", fixture::Deflate(kText), 0, -1, FILTER_FLATE, 0,
     kText},
    {"PredictorOne", "/Filter /FlateDecode /DecodeParms << /Predictor 1 /Columns 4 >>", fixture::Deflate(kText), 0, -1,
     FILTER_FLATE, 0, kText},
    {"ParametersArrayShort", "/Filter [/Fl /Fl] /DecodeParms []", fixture::Deflate(fixture::Deflate(kText)), 0, -1,
     FILTER_FLATE, 0, kText},
    // Values the format does not allow make the file invalid, before any
    // decoding.
    {"PredictorThree", "/Filter /FlateDecode /DecodeParms << /Predictor 3 >>", kRowsUp, 0, -1, FILTER_FLATE,
     PDF_E_INVALID_PDF, ""},
    {"ColorsZero", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 0 >>", kRowsUp, 0, -1, FILTER_FLATE,
     PDF_E_INVALID_PDF, ""},
    {"ColorsTooMany", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 33 >>", kRowsUp, 0, -1, FILTER_FLATE,
     PDF_E_INVALID_PDF, ""},
    {"BitsThree", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /BitsPerComponent 3 >>", kRowsUp, 0, -1,
     FILTER_FLATE, PDF_E_INVALID_PDF, ""},
    {"ColumnsZero", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 0 >>", kRowsUp, 0, -1, FILTER_FLATE,
     PDF_E_INVALID_PDF, ""},
    {"ColumnsPastTheBound", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 16777217 >>", kRowsUp, 0, -1,
     FILTER_FLATE, PDF_E_INVALID_PDF, ""},
    {"ColumnsBeyondInt", "/Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns 4294967300 >>", kRowsUp, 0, -1,
     FILTER_FLATE, PDF_E_INVALID_PDF, ""},
    {"BadParametersOfASecondStep", "/Filter [/Fl /Fl] /DecodeParms [null << /Predictor 12 /Colors -3 >>]",
     fixture::Deflate(kRowsUp), 0, -1, FILTER_FLATE, PDF_E_INVALID_PDF, ""},
    {"UnknownName", "/Filter /Standard", kText, PDF_E_UNSUPPORTED_PDF, 0, 0, 0, ""},
    {"AHxAbbreviation", "/Filter /AHx", kText, PDF_E_UNSUPPORTED_PDF, 0, 0, 0, ""},
    {"UnknownNameInArray", "/Filter [/FlateDecode /AHx]", kText, PDF_E_UNSUPPORTED_PDF, 0, 0, 0, ""},
    {"FilterANumber", "/Filter 5", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"FilterAReference", "/Filter 7 0 R", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
    {"FilterArrayWithANumber", "/Filter [/FlateDecode 5]", kText, PDF_E_INVALID_PDF, 0, 0, 0, ""},
};

fixture::PdfBuilder WithStream(const std::string& dict, const std::string& stored) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Stream(5, dict, stored)
        .Object(6, "300")
        .Object(7, "/Five")
        .Object(8, "-4")
        .Object(9, "<< /Predictor 12 /Columns 4 >>")
        .Trailer("/Size 10 /Root 1 0 R");
    return pdf;
}

SmartPtr<CPDFObject> FetchDictionary(const LibrarySession& session, unsigned number) {
    SmartPtr<CPDFObject> object(FetchObject(session.File(), ObjectRef(number, 0), 1, 1).release());
    EXPECT_TRUE(object.Get());
    if (object.Get()) {
        EXPECT_TRUE(object->type == Kestrin::PDF_DICTIONARY || object->type == Kestrin::PDF_STREAM);
    }
    return object;
}

// The decoded data of a stream, or the code ReadData threw.
std::string Read(const LibrarySession& session, const Kestrin::CPDFStream& stream, uint32_t* code) {
    unsigned char* data = nullptr;
    unsigned length = 0;
    *code = ThrownCode([&] { ReadData(session.File(), &stream, &data, &length); });
    std::string bytes = data ? std::string(reinterpret_cast<char*>(data), length) : std::string();
    if (data) {
        stream.memory.Free(data);
    } else {
        EXPECT_EQ(length, 0u);
    }
    return bytes;
}

class StreamData : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamData, InitStreamAndReadData) {
    const StreamCase& c = GetParam();
    LibrarySession opened(WithStream(c.dict, c.stored).Build());
    ASSERT_EQ(opened.result, 0u);
    SmartPtr<CPDFObject> object = FetchDictionary(opened, 5);
    ASSERT_TRUE(object.Get());
    ASSERT_EQ(object->type, Kestrin::PDF_STREAM);
    const auto& dictionary = *static_cast<Kestrin::CPDFDictionary*>(object.Get());

    Kestrin::CPDFStream* stream = nullptr;
    EXPECT_EQ(ThrownCode([&] { stream = new Kestrin::CPDFStream(dictionary, opened.File().resolver); }), c.initCode);
    if (c.initCode != kThrowsNothing) return;
    ASSERT_TRUE(stream);
    SmartPtr<CPDFObject> holder(stream);
    EXPECT_EQ(stream->length, c.length < 0 ? static_cast<int>(c.stored.size()) : c.length);
    EXPECT_EQ(stream->filters, c.filters);

    uint32_t code = 0;
    const std::string decoded = Read(opened, *stream, &code);
    EXPECT_EQ(code, c.readCode);
    if (c.readCode == kThrowsNothing) {
        EXPECT_EQ(decoded, c.decoded);
    }

    // A plan for later answers as the reading at once: it fails as that
    // does, or leaves the stream to it, or decodes later to the same bytes
    // within its bound. Every stream here that decodes can wait but those of
    // eight steps, whose bounds multiply past the cap.
    StreamChain chain{};
    uint64_t bound = 0;
    bool planned = false;
    const uint32_t planCode = ThrownCode([&] { planned = PlanData(opened.File(), stream, &chain, &bound); });
    if (planCode != kThrowsNothing) {
        EXPECT_EQ(planCode, c.readCode);
        return;
    }
    const bool eightSteps = std::string(c.name).rfind("EightSteps", 0) == 0;
    EXPECT_EQ(planned, c.readCode == kThrowsNothing && !eightSteps);
    if (!planned) return;
    unsigned char* data = nullptr;
    unsigned length = 0;
    EXPECT_EQ(ThrownCode([&] { ReadPlannedData(opened.File(), stream, chain, &data, &length); }), kThrowsNothing);
    EXPECT_EQ(data ? std::string(reinterpret_cast<char*>(data), length) : std::string(), c.decoded);
    EXPECT_GE(bound, length);
    if (data) stream->memory.Free(data);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamData, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

// Without "Length" the object is a dictionary; as a stream it keeps its
// previous length and does not look at "Filter" (an unknown name here).
TEST(StreamData, NoLengthLeavesFilterUnread) {
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.Object(5, "<< /Filter /Standard >>").Trailer("/Size 6 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    SmartPtr<CPDFObject> object = FetchDictionary(opened, 5);
    ASSERT_TRUE(object.Get());
    ASSERT_EQ(object->type, Kestrin::PDF_DICTIONARY);
    Kestrin::CPDFStream stream(*static_cast<Kestrin::CPDFDictionary*>(object.Get()), opened.File().resolver);
    EXPECT_EQ(stream.filters, 0u);
    uint32_t code = 1;
    EXPECT_EQ(Read(opened, stream, &code), "");
    EXPECT_EQ(code, 0u);
}

// A "Length" past the end of the file is cut to the bytes the file holds.
TEST(StreamData, LengthPastTheEndIsCutToTheFile) {
    fixture::PdfBuilder pdf = WithStream("/Length 100000", kText);
    const std::string bytes = pdf.Build();
    LibrarySession opened(bytes);
    ASSERT_EQ(opened.result, 0u);
    SmartPtr<CPDFObject> object = FetchDictionary(opened, 5);
    ASSERT_TRUE(object.Get());
    Kestrin::CPDFStream stream(*static_cast<Kestrin::CPDFDictionary*>(object.Get()), opened.File().resolver);
    EXPECT_EQ(stream.length, 100000);
    uint32_t code = 1;
    const std::string data = Read(opened, stream, &code);
    EXPECT_EQ(code, 0u);
    const size_t start = bytes.find("stream\n", static_cast<size_t>(pdf.OffsetOf(5))) + 7;
    EXPECT_EQ(data, bytes.substr(start));
}

// Text that does not repeat within zlib's window, so it deflates to about
// a third and inflates to exactly size bytes.
std::string Lines(size_t size, char tag) {
    std::string text;
    char line[32];
    for (unsigned n = 0; text.size() < size; ++n) {
        std::snprintf(line, sizeof line, "%c %08u %08x Tj\n", tag, n, n * 2654435761u);
        text += line;
    }
    text.resize(size);
    return text;
}

// A stream waits for its first reading only when nothing but memory can
// stop its decoding: decoders that answer no failure, each step's bound
// below the cap. Without a decryption, the rest is read at once.
TEST(StreamData, PlansOnlyWhatCannotFail) {
    // About 330,000 bytes deflated: the bound passes 256 MiB.
    const std::string wide = Lines(1000000, 'W');
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.FlateStream(5, "", kText)
        .FlateStream(6, "", wide)
        .Stream(7, "/Filter /LZWDecode", fixture::LzwEncode(kText))
        .Stream(8, "/Filter /DCTDecode", kText)
        .Trailer("/Size 9 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);
    CKestrinFilterImpl* filter = static_cast<CKestrinFilterImpl*>(opened.File().filter);
    HostDecoderSet* installed = filter->decoders;
    ASSERT_TRUE(IsInstalledDecoderSet(installed));
    HostDecoderSet other = *installed;
    HostDecoderTable otherFlate = *installed->flate;
    other.flate = &otherFlate;
    EXPECT_FALSE(IsInstalledDecoderSet(&other));

    const struct {
        unsigned number;
        bool trusted; // the set's decoders known to answer no failure
        bool planned;
        std::string decoded;
    } cases[] = {
        {5, true, true, kText},
        {6, true, false, wide},
        {7, true, true, kText},
        {8, true, false, ""},
        // Another set's FlateDecode may fail; the library's own LZW cannot.
        {5, false, false, kText},
        {7, false, true, kText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "object " << c.number << (c.trusted ? "" : ", another set"));
        filter->SetDecoderSet(installed, c.trusted);
        SmartPtr<CPDFObject> object = FetchDictionary(opened, c.number);
        ASSERT_TRUE(object.Get());
        Kestrin::CPDFStream stream(*static_cast<Kestrin::CPDFDictionary*>(object.Get()), opened.File().resolver);
        StreamChain chain{};
        uint64_t bound = 0;
        EXPECT_EQ(PlanData(opened.File(), &stream, &chain, &bound), c.planned);
        if (c.planned) {
            unsigned char* data = nullptr;
            unsigned length = 0;
            ReadPlannedData(opened.File(), &stream, chain, &data, &length);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), c.decoded);
            EXPECT_GE(bound, length);
            stream.memory.Free(data);
        } else if (c.number != 8) {
            uint32_t code = 1;
            EXPECT_EQ(Read(opened, stream, &code), c.decoded);
            EXPECT_EQ(code, 0u);
        }
    }
    filter->SetDecoderSet(installed, true);
}

// Issue: data beyond 524,288 bytes was cut to its first 524,288 bytes.
// Issue: damaged data gave the bytes an earlier decoding left in the work
// buffer after those that could be inflated.
TEST(StreamData, LargeAndDamagedFlateData) {
    const std::string large = Lines(3 * kFilterBufferSize + 12345, 'A');
    const std::string exact = Lines(kFilterBufferSize, 'C');
    const std::string small = Lines(200000, 'B');
    const std::string deflated = fixture::Deflate(small);
    fixture::PdfBuilder pdf = OnePageDocument();
    pdf.FlateStream(5, "", large)
        .Stream(6, "/Filter /FlateDecode", deflated.substr(0, deflated.size() / 2))
        .Stream(7, "/Filter /FlateDecode", "this is no deflated data")
        .FlateStream(8, "", exact)
        .Trailer("/Size 9 /Root 1 0 R");
    LibrarySession opened(pdf.Build());
    ASSERT_EQ(opened.result, 0u);

    auto decode = [&](unsigned number, uint32_t* code) {
        SmartPtr<CPDFObject> object = FetchDictionary(opened, number);
        if (!object.Get()) return std::string("(none)");
        Kestrin::CPDFStream stream(*static_cast<Kestrin::CPDFDictionary*>(object.Get()), opened.File().resolver);
        return Read(opened, stream, code);
    };
    uint32_t code = 1;
    const std::string whole = decode(5, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(whole.size(), large.size());
    EXPECT_TRUE(whole == large);

    const std::string damaged = decode(6, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_GT(damaged.size(), 0u);
    EXPECT_LT(damaged.size(), small.size());
    EXPECT_TRUE(small.compare(0, damaged.size(), damaged) == 0) << "not a prefix of the original";
    EXPECT_EQ(damaged.find('A'), std::string::npos);

    EXPECT_EQ(decode(7, &code), "");
    EXPECT_EQ(code, 0u);

    // Exactly the work buffer's size: the full room is taken for a cut, the
    // step runs again with more, and the data comes back whole.
    const std::string full = decode(8, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(full == exact);
}

TEST_F(LargeFile, LengthBeyond2To24IsExact) {
    LibrarySession opened(*file);
    ASSERT_EQ(opened.result, 0u);
    SmartPtr<CPDFObject> object(FetchObject(opened.File(), ObjectRef(5, 0), 1, 1).release());
    ASSERT_TRUE(object.Get());
    ASSERT_EQ(object->type, Kestrin::PDF_STREAM);
    Kestrin::CPDFStream stream(*static_cast<Kestrin::CPDFDictionary*>(object.Get()), opened.File().resolver);
    EXPECT_EQ(stream.length, static_cast<int>(kPadding));
    unsigned char* data = nullptr;
    unsigned length = 0;
    ReadData(opened.File(), &stream, &data, &length);
    EXPECT_EQ(length, kPadding);
    ASSERT_TRUE(data);
    EXPECT_EQ(data[kPadding - 1], 'x');
    stream.memory.Free(data);
}

} // namespace
