// SPDX-License-Identifier: Apache-2.0
// Files that open with the empty user password read as their unencrypted
// original: tests/data/encrypted/open.pdf, encrypted by qpdf with every
// method (make.sh), must give the same boxes, fonts and text walk.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PdfBuilder.h"

namespace {

const std::string kDataDir = std::string(KESTRIN_TEST_DATA_DIR) + "/encrypted/";

template <class T>
void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything a host can learn of the file's pages, as bytes: boxes, every
// font's record and CID widths, and the text walk with every string shown
// and the text state after each operator.
std::string PagesOf(const std::string& path) {
    std::string out;
    const int result = KestrinInitialize(path.c_str());
    out += "result " + std::to_string(result) + "\n";
    for (int index = 1; result == 0 && index <= KestrinCountPage(); ++index) {
        CKestrinFontInformation* fonts = CreateFontInformation(index);
        if (!fonts) {
            out += "no page\n";
            continue;
        }
        float media[4] = {}, crop[4] = {};
        if (CPDFDocument* page = fonts->GetDocument()) page->GetBoxes(media, crop);
        Append(out, media);
        Append(out, crop);
        try {
            for (int i = 0; i < fonts->CountFont(); ++i) {
                char name[260] = {};
                fonts->GetResourceName(static_cast<unsigned>(i), name);
                out += name;
                FontInfoRecord record;
                std::memset(&record, 0, sizeof record);
                fonts->GetFontInfo(name, &record);
                Append(out, record);
                unsigned count = 0;
                fonts->GetCIDWidths(name, nullptr, &count, 0xFFFFFFFFu);
                std::string values(count * sizeof(int), '\0');
                if (count) fonts->GetCIDWidths(name, reinterpret_cast<int*>(&values[0]), &count, 0xFFFFFFFFu);
                out += values;
            }
            char* text = nullptr;
            int length = 0;
            TextStateRecord state;
            for (int op = 0; op != -1;) {
                std::memset(&state, 0, sizeof state);
                length = 0;
                op = fonts->NextText(&text, &length, &state);
                Append(out, op);
                if (length > 0) out.append(text, static_cast<size_t>(length));
                Append(out, state);
            }
        } catch (const Kestrin::exception& e) {
            out += "thrown " + std::to_string(e.code) + "\n";
        }
        delete fonts;
    }
    KestrinDispose();
    return out;
}

TEST(DecryptionTest, FilesThatOpenWithoutPasswordReadAsTheOriginal) {
    const std::string original = PagesOf(kDataDir + "open.pdf");
    // The original's strings show: its second stream, Tj "(escaped)".
    ASSERT_NE(original.find("(escaped)"), std::string::npos);
    ASSERT_NE(original.find("Japan1"), std::string::npos);
    for (const char* file :
         {"open-r2-40.pdf", "open-r3-128.pdf", "open-r4-rc4.pdf", "open-r4-aes.pdf", "open-r4-aes-cleartext.pdf",
          "open-r5-256.pdf", "open-r6-256.pdf", "open-r6-256-cleartext.pdf",
          // In object streams, with a cross-reference stream.
          "open-r2-40-objstm.pdf", "open-r4-aes-objstm.pdf", "open-r6-256-objstm.pdf",
          // First "ID" strings of 8, 20 and 32 bytes: the key hashes all of them.
          "open-r2-40-id8.pdf", "open-r3-128-id20.pdf", "open-r4-aes-id32.pdf"}) {
        EXPECT_TRUE(PagesOf(kDataDir + file) == original) << file;
    }
}

TEST(DecryptionTest, FilesThatNeedAPasswordReadAsStored) {
    // The same content under a user password: nothing is decrypted, so the
    // walk finds no text of the original.
    for (const char* file : {"r3-128.pdf", "r4-128-rc4.pdf", "r6-256.pdf"}) {
        const std::string pages = PagesOf(kDataDir + file);
        EXPECT_EQ(pages.find("Hello from an encrypted file"), std::string::npos) << file;
    }
    EXPECT_NE(PagesOf(kDataDir + "plain.pdf").find("Hello from an encrypted file"), std::string::npos);
}

// Without an "ID", or with an empty first string, the key hashes no
// identifier bytes (qpdf decrypts both files alike). "O" and "U" are those
// of the empty user password and the owner password "owner", revision 3,
// 128 bits; the content is RC4 under object 4's key. All made with Python's
// hashlib and checked with qpdf --decrypt.
TEST(DecryptionTest, AnEmptyOrMissingIdKeysWithNoBytes) {
    const std::string cipher = "ca4de5901d7a7374d25d098996def98f6ff8025911afb7ca4978ea4ce6cfda92ab1730e5d5";
    std::string content; // "BT /F1 12 Tf 72 720 Td (Secret) Tj ET"
    for (size_t i = 0; i < cipher.size(); i += 2)
        content += static_cast<char>(std::stoi(cipher.substr(i, 2), nullptr, 16));
    for (const char* id : {"", "/ID [<> <>]", "/ID [<00> <00>]"}) {
        SCOPED_TRACE(id);
        fixture::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
            .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
            .Stream(4, "", content)
            .Object(6, "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 "
                       "/O <566fa873ee33c797cd3b904fdadf814afa34df9a38f6ed41b984e2c6da2aa6f5> "
                       "/U <e3a96cb1545872a8a87f9e3907059b8900000000000000000000000000000000> >>")
            .Trailer(std::string("/Size 7 /Root 1 0 R /Encrypt 6 0 R ") + id);
        fixture::TempFile file(pdf.Build());
        const bool opens = std::string(id) != "/ID [<00> <00>]"; // one byte 0 is not "no bytes"
        EXPECT_EQ(PagesOf(file.Path()).find("Secret") != std::string::npos, opens);
    }
}

} // namespace
