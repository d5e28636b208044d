// The encryption section of kestrin-info, run as a program on the files
// that qpdf encrypted (tests/data/encrypted).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs kestrin-info on a test file with extra arguments; stdout and stderr.
std::string RunInfo(const std::string& file, const std::string& arguments) {
    const std::string command = std::string("'") + KESTRIN_INFO_PATH + "' '" + KESTRIN_TEST_DATA_DIR +
                                "/encrypted/" + file + "' " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

TEST(KestrinInfoEncryption, ReportsTheDictionaryAndReadableFlags) {
    const std::string output = RunInfo("r3-128-restricted.pdf", "");
    for (const char* line :
         {"encrypted: yes\n", "handler: Standard\n", "version: 2\n", "revision: 3\n", "key length: 128 bits\n",
          "encrypt metadata: yes\n", "permissions: -3376 (0xfffff2d0)\n", "  print: no\n", "  modify: no\n",
          "  copy: yes\n", "  annotate: no\n", "  fill forms: no\n", "  extract for accessibility: yes\n",
          "  assemble: no\n", "  print high quality: no\n", "empty password opens: no\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "in:\n" << output;
    EXPECT_EQ(output.find("given password"), std::string::npos);

    const std::string cleartext = RunInfo("r4-128-aes-cleartext.pdf", "");
    EXPECT_NE(cleartext.find("encrypt metadata: no\n"), std::string::npos) << cleartext;
    EXPECT_NE(RunInfo("r2-40-empty-user.pdf", "").find("empty password opens: yes\n"), std::string::npos);
    EXPECT_NE(RunInfo("plain.pdf", "--password x").find("encrypted: no\n"), std::string::npos);
}

TEST(KestrinInfoEncryption, NamesWhichPasswordWasGivenWithoutPrintingIt) {
    const struct {
        const char* file;
        const char* password;
        const char* answer;
    } cases[] = {
        {"r2-40-long.pdf", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz", "given password: user password\n"},
        {"r2-40-long.pdf", "abcdefghijklmnopqrstuvwxyz012345", "given password: owner password\n"},
        {"r2-40-long.pdf", "abcdefghijklmnopqrstuvwxyz01234", "given password: neither\n"},
        {"r3-128-long.pdf", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz", "given password: owner password\n"},
    };
    for (const auto& c : cases) {
        const std::string output = RunInfo(c.file, std::string("--password '") + c.password + "'");
        EXPECT_NE(output.find(c.answer), std::string::npos) << c.password << " in:\n" << output;
        // Not even a part of the password shows.
        EXPECT_EQ(output.find(std::string(c.password).substr(0, 8)), std::string::npos) << output;
    }
}

} // namespace
