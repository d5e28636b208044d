// Files that open with the empty user password read as their unencrypted
// original: tests/data/encrypted/open.pdf, encrypted by qpdf with every
// method (make.sh), must give the same boxes, fonts and text walk.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    for (const char* file : {"open-r2-40.pdf", "open-r3-128.pdf", "open-r4-rc4.pdf", "open-r4-aes.pdf",
                             "open-r4-aes-cleartext.pdf", "open-r5-256.pdf", "open-r6-256.pdf",
                             "open-r6-256-cleartext.pdf",
                             // In object streams, with a cross-reference stream.
                             "open-r2-40-objstm.pdf", "open-r4-aes-objstm.pdf", "open-r6-256-objstm.pdf"}) {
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

} // namespace
