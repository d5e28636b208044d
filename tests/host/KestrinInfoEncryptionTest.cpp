// SPDX-License-Identifier: Apache-2.0
// kestrin-info's encryption report over the files that qpdf encrypted
// (tests/data/encrypted) and a fixture whose owner password is empty, and
// the password from each of its three sources, which never shows in
// anything the tool writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KestrinInfoRun.h"
#include "PdfBuilder.h"

using nlohmann::json;
using testing_support::EncryptedFile;
using testing_support::RunKestrinInfo;

namespace {

TEST(KestrinInfoEncryption, JsonReportsTheDictionaryPermissionsAndDecryption) {
    const json restricted = RunKestrinInfo({"--json", EncryptedFile("r3-128-restricted.pdf")}).Json()["encryption"];
    EXPECT_EQ(restricted, (json{{"encrypted", true},
                                {"handler", "Standard"},
                                {"handlerCode", 1},
                                {"version", 2},
                                {"revision", 3},
                                {"keyLength", 128},
                                {"cipher", "RC4"},
                                {"encryptMetadata", true},
                                {"permissions",
                                 {{"value", -3376},
                                  {"print", false},
                                  {"modify", false},
                                  {"copy", true},
                                  {"annotate", false},
                                  {"fillForms", false},
                                  {"extractForAccessibility", true},
                                  {"assemble", false},
                                  {"printHighQuality", false}}},
                                {"emptyPassword", "failed"},
                                {"emptyPasswordOpens", false},
                                {"decrypted", false}}));

    // "decrypted": the empty password opens a Standard file of a supported
    // revision; a file that needs a password is read as stored.
    const struct {
        const char* file;
        bool emptyPasswordOpens;
        bool decrypted;
        bool encryptMetadata;
        const char* cipher;
    } cases[] = {
        {"r2-40-empty-user.pdf", true, true, true, "RC4"},
        {"r3-128-empty-user.pdf", true, true, true, "RC4"},
        {"r2-40.pdf", false, false, true, "RC4"},
        {"r4-128-rc4.pdf", false, false, true, "RC4"}, // V 4: the crypt filter's /CFM /V2
        {"r4-128-aes-cleartext.pdf", false, false, false, "AES-128"},
        {"open-r4-aes.pdf", true, true, true, "AES-128"},
        {"r6-256.pdf", false, false, true, "AES-256"},
    };
    for (const auto& c : cases) {
        const json e = RunKestrinInfo({"--json", EncryptedFile(c.file)}).Json()["encryption"];
        EXPECT_EQ(e["emptyPasswordOpens"], c.emptyPasswordOpens) << c.file;
        EXPECT_EQ(e["emptyPassword"], c.emptyPasswordOpens ? "user" : "failed") << c.file;
        EXPECT_EQ(e["decrypted"], c.decrypted) << c.file;
        EXPECT_EQ(e["encryptMetadata"], c.encryptMetadata) << c.file;
        EXPECT_EQ(e["cipher"], c.cipher) << c.file;
        EXPECT_FALSE(e.contains("password")) << c.file;
    }
    // Revision 2 defines four permission bits; the bits of later revisions
    // are left out, not reported from a "P" that does not define them.
    const json r2 = RunKestrinInfo({"--json", EncryptedFile("r2-40-restricted.pdf")}).Json()["encryption"];
    EXPECT_EQ(r2["permissions"],
              (json{{"value", -44}, {"print", true}, {"modify", false}, {"copy", true}, {"annotate", false}}));
    const std::string r2Text = RunKestrinInfo({EncryptedFile("r2-40-restricted.pdf")}).out;
    EXPECT_NE(r2Text.find("Allowed:              print, copy\nNot allowed:          modify, annotate\n"),
              std::string::npos)
        << r2Text;
    EXPECT_EQ(RunKestrinInfo({"--json", EncryptedFile("plain.pdf")}).Json()["encryption"],
              (json{{"encrypted", false}}));
}

TEST(KestrinInfoEncryption, TextSummarySaysWhatIsAllowedAndWhetherItIsDecrypted) {
    const std::string out = RunKestrinInfo({EncryptedFile("r3-128-restricted.pdf")}).out;
    EXPECT_NE(out.find("Encrypted:            yes (Standard handler, V 2, R 3, 128-bit key, RC4, metadata encrypted)\n"
                       "Permissions:          -3376 (0xfffff2d0)\n"
                       "Allowed:              copy, extract for accessibility\n"
                       "Not allowed:          print, modify, annotate, fill forms, assemble, print high quality\n"
                       "Empty password opens: no\n"
                       "Decrypted:            no (strings and streams are read as stored)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(RunKestrinInfo({EncryptedFile("r4-128-aes-cleartext.pdf")}).out.find("metadata in clear)"),
              std::string::npos);
    EXPECT_NE(RunKestrinInfo({EncryptedFile("r2-40-empty-user.pdf")})
                  .out.find("Empty password opens: yes (it is the user password)\nDecrypted:            yes\n"),
              std::string::npos);
}

// Revision 2, user password "user", owner password empty, P -4, the /ID
// below: O is RC4 keyed with MD5 of the padding string (the empty password
// padded) over the padded "user"; U is RC4 keyed with the file key over the
// padding string.
std::string EmptyOwnerPassword() {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
        .Object(4, "<< /Filter /Standard /V 1 /R 2 /P -4 "
                   "/O <7d99ec7aa1e4dec828154a960d56e21aab072ca931b3bd15a0094621a6226be3> "
                   "/U <0872ec3093a77e9af57cb91799d647957e7d04b99a503a589b6937dc95eefafa> >>")
        .Trailer("/Size 5 /Root 1 0 R /Encrypt 4 0 R "
                 "/ID [<31415926535897932384626433832795> <31415926535897932384626433832795>]");
    return pdf.Build();
}

// The empty password of such a file is its owner password: it opens the
// file, the library decrypts it, and --password '' says so in the same words.
TEST(KestrinInfoEncryption, AnEmptyOwnerPasswordOpensTheFileAsOwner) {
    fixture::TempFile file(EmptyOwnerPassword());
    const json e = RunKestrinInfo({"--json", file.Path()}).Json()["encryption"];
    EXPECT_EQ(e["emptyPassword"], "owner");
    EXPECT_EQ(e["emptyPasswordOpens"], true);
    EXPECT_EQ(e["decrypted"], true);
    const auto empty = RunKestrinInfo({"--password", "", file.Path()});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.out.find("Empty password opens: yes (it is the owner password)\n"
                             "Decrypted:            yes\n"
                             "Password:             the owner password\n"),
              std::string::npos)
        << empty.out;
    EXPECT_EQ(RunKestrinInfo({"--json", "--password=user", file.Path()}).Json()["encryption"]["password"], "user");
}

// A handler other than the Standard one cannot check a password: the file
// fails, as a wrong password does, and says why.
TEST(KestrinInfoEncryption, APasswordThatCannotBeCheckedFailsTheFile) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>")
        .Object(4, "<< /Filter /Other /V 1 /R 2 /P -4 >>")
        .Trailer("/Size 5 /Root 1 0 R /Encrypt 4 0 R");
    fixture::TempFile file(pdf.Build());
    const auto run = RunKestrinInfo({"--password", "x", file.Path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrin-info: " + file.Path() + ": password not checked: unknown security handler\n");
    EXPECT_NE(run.out.find("Password:             not checked (unknown handler)\n"), std::string::npos) << run.out;
    const json e = RunKestrinInfo({"--json", file.Path()}).Json()["encryption"];
    EXPECT_EQ(e["cipher"], nullptr);
    EXPECT_EQ(e["emptyPassword"], "unknown handler");
    EXPECT_EQ(RunKestrinInfo({file.Path()}).status, 0) << "without a password nothing fails";
}

// A right password does not make the library decrypt a file that needs one;
// the report says that the file is read as stored.
TEST(KestrinInfoEncryption, ARightPasswordOfAFileThatNeedsOneSaysItIsReadAsStored) {
    const auto run = RunKestrinInfo({"--text", "--password", "user", EncryptedFile("r3-128.pdf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Password:             the user password; the file is read as stored all the same"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  Text: (read as stored: the file is encrypted and the library does not decrypt it"),
              std::string::npos);
    EXPECT_EQ(RunKestrinInfo({"--text", EncryptedFile("open-r3-128.pdf")}).out.find("read as stored"),
              std::string::npos);
}

constexpr char kPw40[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz";
constexpr char kPw32[] = "abcdefghijklmnopqrstuvwxyz012345";

TEST(KestrinInfoEncryption, PasswordFromEachSourceIsCheckedAndNeverShown) {
    const std::string longFile = EncryptedFile("r2-40-long.pdf");
    fixture::TempFile pw32File(std::string(kPw32) + "\r\nsecond line\n", "password.txt");
    fixture::TempFile pw40File(std::string(kPw40), "password40.txt"); // no line end
    const struct {
        std::vector<std::string> arguments;
        std::string environment;
        const char* answer;
    } cases[] = {
        {{"--password", kPw40}, "", "user"},
        {{"--password", kPw32}, "", "owner"},
        {{"--password", "abcdefghijklmnopqrstuvwxyz01234"}, "", "failed"},
        {{"--password-file", pw32File.Path()}, "", "owner"},
        {{"--password-file", pw40File.Path()}, "", "user"},
        {{}, std::string("KESTRIN_PASSWORD=") + kPw32, "owner"},
        {{}, "KESTRIN_PASSWORD=", "failed"},
        // An option wins over the environment.
        {{"--password", kPw40}, std::string("KESTRIN_PASSWORD=") + kPw32, "user"},
        {{"--password-file", pw40File.Path()}, std::string("KESTRIN_PASSWORD=") + kPw32, "user"},
    };
    for (const auto& c : cases) {
        auto arguments = c.arguments;
        arguments.insert(arguments.begin(), "--json");
        arguments.push_back(longFile);
        const auto run = RunKestrinInfo(arguments, c.environment);
        const bool wrong = std::string(c.answer) == "failed";
        // A wrong password fails the file, with the reason; the report stands.
        EXPECT_EQ(run.status, wrong ? 1 : 0) << run.err;
        EXPECT_EQ(run.err, wrong ? "kestrin-info: " + longFile + ": password incorrect\n" : "");
        EXPECT_EQ(run.Json()["encryption"]["password"], c.answer) << c.environment;

        arguments.erase(arguments.begin());
        const auto text = RunKestrinInfo(arguments, c.environment);
        const std::string role = wrong ? "incorrect" : std::string("the ") + c.answer + " password";
        EXPECT_NE(text.out.find("Password:             " + role), std::string::npos) << text.out;
        // Not even a part of a password shows, in either output.
        for (const std::string& output : {run.out, run.err, text.out, text.err}) {
            EXPECT_EQ(output.find("ABCDEFGH"), std::string::npos) << output;
            EXPECT_EQ(output.find("abcdefgh"), std::string::npos) << output;
        }
    }
    EXPECT_EQ(RunKestrinInfo({"--json", EncryptedFile("r3-128.pdf")}, "KESTRIN_PASSWORD=user")
                  .Json()["encryption"]["password"],
              "user");
}

TEST(KestrinInfoEncryption, PasswordMistakesAreUsageErrorsThatKeepItSecret) {
    fixture::TempFile pwFile("secretword\n", "password.txt");
    const std::string file = EncryptedFile("r3-128.pdf");
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--password", "secretword", "--password-file", pwFile.Path(), file}, "at most one of"},
        {{"--password", "secretword", "--password", "secretword", file}, "at most one of"},
        {{"--password-file", pwFile.Path() + ".missing", file}, "cannot read the password file"},
        {{"--password-file=" + pwFile.Path() + ".missing", file}, "cannot read the password file"},
        {{"--password=secretword", "--password-file", pwFile.Path(), file}, "at most one of"},
        {{"--passwd=secretword", file}, "unknown option --passwd\n"},
    };
    for (const auto& c : cases) {
        const auto run = RunKestrinInfo(c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("secretword"), std::string::npos) << run.err;
    }
}

} // namespace
