// SPDX-License-Identifier: Apache-2.0
// Two files open at once, each read through its own services (byte stream,
// filter service, resolver, cross-reference reader, decryption, page tree),
// their reads interleaved call by call: each answers as it does alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/LayerContext.h"
#include "../objects/ObjectTestSupport.h"
#include "PdfBuilder.h"
#include "ThrownCode.h"
#include "document/FetchObject.h"
#include "objects/ObjectCasts.h"

using Kestrin::CPDFObject;
using Kestrin::ObjectRef;

namespace {

// One open file with its services and its own client block; the memory
// service and the decoders are the test's.
class OpenFile {
public:
    OpenFile(const std::string& bytes, CKestrinMemory* memory, HostDecoderSet* decoders)
        : temp(bytes), input(temp.Path().c_str()) {
        file.memory = memory;
        testing_support::OpenFileServices(file, decoders, &input, &client);
        pages.reset(new CKestrinPages(file));
    }
    ~OpenFile() {
        pages.reset();
        testing_support::CloseFileServices(file);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // The answer to read number step of the sequence that every file is
    // read in: the page count, then each page's reference, then objects 1
    // to 12 as FetchObject gives them, a stream with its decoded data.
    std::string Read(unsigned step) {
        if (step == 0) return std::to_string(pages->pageCount);
        step -= 1;
        if (step < 4) return std::to_string(pages->GetPage(step + 1).first);
        step -= 4;
        std::unique_ptr<CPDFObject> object = FetchObject(file, ObjectRef(step + 1, 0), 1, 1);
        std::string answer = testing_support::Describe(object.get());
        if (Kestrin::CPDFStream* stream = Kestrin::AsStream(object.get())) {
            unsigned char* data = nullptr;
            unsigned length = 0;
            answer += " " + std::to_string(
                                testing_support::ThrownCode([&] { DecodeStreamData(file, stream, &data, &length); }));
            answer += " " + std::string(reinterpret_cast<const char*>(data), length);
            if (data) file.memory->Free(data);
        }
        return answer;
    }
    static constexpr unsigned kSteps = 1 + 4 + 12;

private:
    fixture::TempFile temp;
    CInputStreamImpl input;
    ClientBlock client{};

public:
    DocumentFile file{nullptr, nullptr, nullptr, &resolver, nullptr, nullptr};
    CKestrinXrefResolver resolver{file};
    std::unique_ptr<CKestrinPages> pages;
};

// Three pages; the pages, a deflated content stream whose "Length" is a
// reference and its length in an object stream, behind a cross-reference
// stream.
std::string First() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>")
        .ObjectStream(9, {{3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>"},
                          {4, "<< /Type /Page /Parent 2 0 R >>"},
                          {5, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>"},
                          {7, "11"}})
        .Stream(6, "/Length 7 0 R", "BT (one) Tj")
        .Object(8, "(first file)")
        .Trailer("/Size 12 /Root 1 0 R")
        .XrefStream(11);
    return pdf.Build();
}

// Two pages, a classic table; the same numbers hold other objects, and
// object 6 is a FlateDecode stream.
std::string Second() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [4 0 R 3 0 R] /Count 2 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>")
        .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
        .FlateStream(6, "", "BT (two, longer) Tj ET")
        .Object(7, "[7 0 R]")
        .Object(8, "(second file)")
        .Trailer("/Size 12 /Root 1 0 R");
    return pdf.Build();
}

class TwoFiles : public testing_support::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        InstallDecoderSet(&decoders);
    }
    HostDecoderSet decoders{};
};

TEST_F(TwoFiles, InterleavedReadsAnswerAsEachFileAlone) {
    const std::string bytes[2] = {First(), Second()};
    std::vector<std::string> alone[2];
    for (int f = 0; f < 2; ++f) {
        OpenFile file(bytes[f], memory, &decoders);
        for (unsigned step = 0; step < OpenFile::kSteps; ++step) alone[f].push_back(file.Read(step));
    }
    // The files differ where the test looks: page counts, and the content
    // stream of each decodes to its own bytes.
    EXPECT_EQ(alone[0][0], "3");
    EXPECT_EQ(alone[1][0], "2");
    EXPECT_NE(alone[0][5 + 5].find("BT (one) Tj"), std::string::npos);
    EXPECT_NE(alone[1][5 + 5].find("BT (two, longer) Tj ET"), std::string::npos);

    OpenFile first(bytes[0], memory, &decoders);
    OpenFile second(bytes[1], memory, &decoders);
    for (unsigned step = 0; step < OpenFile::kSteps; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(first.Read(step), alone[0][step]);
        EXPECT_EQ(second.Read(step), alone[1][step]);
    }
    // Backwards too, so each file's kept blocks and object streams are
    // read again after the other file's.
    for (unsigned step = OpenFile::kSteps; step-- > 0;) {
        SCOPED_TRACE(step);
        EXPECT_EQ(second.Read(step), alone[1][step]);
        EXPECT_EQ(first.Read(step), alone[0][step]);
    }
}

} // namespace
