// kestrin-info's encryption report over the files that qpdf encrypted
// (tests/data/encrypted), and the password from each of its three sources,
// which never shows in anything the tool writes.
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
                                {"emptyPasswordOpens", false},
                                {"decrypted", false}}));

    // "decrypted": the empty password opens a Standard file of a supported
    // revision; a file that needs a password is read as stored.
    const struct {
        const char* file;
        bool emptyPasswordOpens;
        bool decrypted;
        bool encryptMetadata;
    } cases[] = {
        {"r2-40-empty-user.pdf", true, true, true},
        {"r3-128-empty-user.pdf", true, true, true},
        {"r2-40.pdf", false, false, true},
        {"r4-128-aes-cleartext.pdf", false, false, false},
        {"r6-256.pdf", false, false, true},
    };
    for (const auto& c : cases) {
        const json e = RunKestrinInfo({"--json", EncryptedFile(c.file)}).Json()["encryption"];
        EXPECT_EQ(e["emptyPasswordOpens"], c.emptyPasswordOpens) << c.file;
        EXPECT_EQ(e["decrypted"], c.decrypted) << c.file;
        EXPECT_EQ(e["encryptMetadata"], c.encryptMetadata) << c.file;
        EXPECT_FALSE(e.contains("password")) << c.file;
    }
    EXPECT_EQ(RunKestrinInfo({"--json", EncryptedFile("plain.pdf")}).Json()["encryption"], (json{{"encrypted", false}}));
}

TEST(KestrinInfoEncryption, TextSummarySaysWhatIsAllowedAndWhetherItIsDecrypted) {
    const std::string out = RunKestrinInfo({EncryptedFile("r3-128-restricted.pdf")}).out;
    EXPECT_NE(out.find("Encrypted:            yes (Standard handler, V 2, R 3, 128-bit key, metadata encrypted)\n"
                       "Permissions:          -3376 (0xfffff2d0)\n"
                       "Allowed:              copy, extract for accessibility\n"
                       "Not allowed:          print, modify, annotate, fill forms, assemble, print high quality\n"
                       "Empty password opens: no\n"
                       "Decrypted:            no\n"),
              std::string::npos)
        << out;
    EXPECT_NE(RunKestrinInfo({EncryptedFile("r4-128-aes-cleartext.pdf")}).out.find("metadata in clear)"),
              std::string::npos);
    EXPECT_NE(RunKestrinInfo({EncryptedFile("r2-40-empty-user.pdf")}).out.find("Decrypted:            yes\n"),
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
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.Json()["encryption"]["password"], c.answer) << c.environment;

        arguments.erase(arguments.begin());
        const auto text = RunKestrinInfo(arguments, c.environment);
        EXPECT_NE(text.out.find(std::string("Password:             ") + c.answer + "\n"), std::string::npos);
        // Not even a part of a password shows, in either output.
        for (const std::string& output : {run.out, run.err, text.out, text.err}) {
            EXPECT_EQ(output.find("ABCDEFGH"), std::string::npos) << output;
            EXPECT_EQ(output.find("abcdefgh"), std::string::npos) << output;
        }
    }
    EXPECT_EQ(RunKestrinInfo({"--json", EncryptedFile("r3-128.pdf")}, "KESTRIN_PASSWORD=user").Json()["encryption"]["password"],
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
        {{"--password=secretword", file}, "unknown option --password\n"},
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
