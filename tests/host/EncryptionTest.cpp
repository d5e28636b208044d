// SPDX-License-Identifier: Apache-2.0
// The security-handler object through the public interface only: files that
// qpdf encrypted (tests/data/encrypted, made by its make.sh; qpdf's answers
// by its qpdf-answers.sh) and fixtures for the damaged and unusual
// dictionaries that qpdf does not write.
#include <kestrin/kestrin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PdfBuilder.h"

namespace {

// Checks what the security object reports and which passwords it accepts, against tables of
// expected answers. Opened opens one file and makes the object, InfoOf reads its numbers, and
// AuthOf turns an answer letter of the tables into a result code. The first tables cover files on
// disk; kFixtures covers dictionaries that FixtureFile puts into a small PDF. The library holds
// one open file at a time, so each Opened has to be gone before the next one is made, which the
// loops ensure by their scope.
const std::string kDataDir = std::string(KESTRIN_TEST_DATA_DIR) + "/encrypted/";

// The library opened on one file, with its security-handler object.
class Opened {
public:
    // When the file does not open, encryption stays null and result keeps the code, so a test has
    // to check one of them before it uses the object.
    explicit Opened(const std::string& path) : result(KestrinInitialize(path.c_str())) {
        if (result == 0) encryption = CreateEncryption();
    }
    // The object is deleted before the library is closed. This also runs when an ASSERT leaves the
    // test early or the file did not open (deleting null does nothing), so the next test starts
    // with nothing open.
    ~Opened() {
        delete encryption;
        KestrinDispose();
    }
    // A copy would delete the same object and close the library a second time.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    int result;
    CKestrinEncryption* encryption = nullptr;
};

// Every field starts as -99, a value in none of the tables, so a field that GetInfo leaves
// unwritten fails the caller's comparison. GetInfo's return value must equal encryptMetadata. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
EncryptionInfo InfoOf(CKestrinEncryption* encryption) {
    EncryptionInfo info;
    info.handler = info.version = info.revision = info.keyLength = info.encryptMetadata = -99;
    const int returned = encryption->GetInfo(&info);
    EXPECT_EQ(returned, info.encryptMetadata);
    return info;
}

// Exactly 32 characters, the most that count of a password up to revision 4. With the "!" added it
// must therefore give the same answer, and with 31 characters another one.
const std::string kPw32 = "abcdefghijklmnopqrstuvwxyz012345";
// 40 characters, of which the first 32 count; the list below tries all 40, the first 32 and the
// first 31.
const std::string kPw40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789wxyz";

// The passwords tried on every file, in the order of qpdf-answers.sh.
const std::vector<std::string> kPasswords = {
    "",
    "user",
    "owner",
    "wrong",
    "User",
    kPw32,
    kPw32 + "!",
    kPw32.substr(0, 31),
    kPw40,
    kPw40.substr(0, 32),
    kPw40.substr(0, 31),
    "pa(ss(",
    "pa(ss",
    "pa",
};

// One letter of answers belongs to each entry of kPasswords by position, 14 in all. A password
// added to the list needs a letter in every row, or the loop reads past the end of the string.
struct QpdfFile {
    const char* name;
    // The "Encrypt" dictionary's V, R, Length, EncryptMetadata; P and R as
    // qpdf --show-encryption reports them.
    int version, revision, keyLength, encryptMetadata, permissions;
    // qpdf's answer per password of kPasswords: U user, O owner, - refused.
    const char* answers;
};

// In r2-40-long.pdf, letters 6 and 7 are O: the 32-character password and the same with "!" both
// open it as owner, while its first 31 characters are refused. Letters 9 and 10 are U for the
// 40-character password and its first 32. The permissions are a signed 32-bit number: -4 has all
// bits set but the lowest two, and -44 also lacks the bits worth 8 and 32.
const QpdfFile kQpdfFiles[] = {
    {"r2-40.pdf", 1, 2, 40, 1, -4, "-UO-----------"},
    {"r2-40-restricted.pdf", 1, 2, 40, 1, -44, "-UO-----------"},
    {"r2-40-empty-user.pdf", 1, 2, 40, 1, -4, "U-O-----------"},
    {"r2-40-long.pdf", 1, 2, 40, 1, -4, "-----OO-UU----"},
    {"r3-128.pdf", 2, 3, 128, 1, -4, "-UO-----------"},
    {"r3-128-restricted.pdf", 2, 3, 128, 1, -3376, "-UO-----------"},
    {"r3-128-empty-user.pdf", 2, 3, 128, 1, -4, "U-O-----------"},
    {"r3-128-long.pdf", 2, 3, 128, 1, -4, "-----UU-OO----"},
    {"r3-128-paren.pdf", 2, 3, 128, 1, -4, "--O--------U--"},
    {"r4-128-rc4.pdf", 4, 4, 128, 1, -4, "-UO-----------"},
    {"r4-128-aes-cleartext.pdf", 4, 4, 128, 0, -4, "-UO-----------"},
    {"r6-256.pdf", 5, 6, 256, 1, -4, "-UO-----------"},
    // First "ID" strings of 20 and 32 bytes.
    {"r3-128-id20.pdf", 2, 3, 128, 1, -4, "-UO-----------"},
    {"r2-40-id32.pdf", 1, 2, 40, 1, -4, "-UO-----------"},
};

// Any letter other than U and O counts as refused, so a mistyped letter in a table reads as "-".
int AuthOf(char answer) { return answer == 'U' ? AUTH_USER : answer == 'O' ? AUTH_OWNER : AUTH_FAILED; }

TEST(EncryptionTest, ReportsWhatQpdfWrote) {
    for (const QpdfFile& file : kQpdfFiles) {
        // Made anew in each round, so its destructor closes this file before the next one is
        // opened.
        Opened opened(kDataDir + file.name);
        ASSERT_EQ(opened.result, 0) << file.name;
        ASSERT_NE(opened.encryption, nullptr) << file.name;
        CKestrinEncryption* encryption = opened.encryption;
        EXPECT_EQ(encryption->IsEncrypted(), 1) << file.name;
        const EncryptionInfo info = InfoOf(encryption);
        EXPECT_EQ(info.handler, HANDLER_STANDARD) << file.name;
        EXPECT_EQ(info.version, file.version) << file.name;
        EXPECT_EQ(info.revision, file.revision) << file.name;
        EXPECT_EQ(info.keyLength, file.keyLength) << file.name;
        EXPECT_EQ(info.encryptMetadata, file.encryptMetadata) << file.name;
        // Read without any Authenticate before it: the permissions are reported without a
        // password.
        EXPECT_EQ(encryption->GetPermissions(), file.permissions) << file.name;
    }
}

TEST(EncryptionTest, PasswordsAgreeWithQpdf) {
    int agreed = 0;
    for (const QpdfFile& file : kQpdfFiles) {
        Opened opened(kDataDir + file.name);
        ASSERT_NE(opened.encryption, nullptr) << file.name;
        CKestrinEncryption* encryption = opened.encryption;
        // One object answers all the passwords in turn, so a password accepted earlier must not
        // change the answer to a later one.
        for (size_t i = 0; i < kPasswords.size(); ++i) {
            const int expected = AuthOf(file.answers[i]);
            const int answer = encryption->Authenticate(kPasswords[i].c_str());
            EXPECT_EQ(answer, expected) << file.name << " \"" << kPasswords[i] << '"';
            if (answer == expected) ++agreed;
        }
        // The empty password, given as null or as "".
        const int empty = AuthOf(file.answers[0]);
        EXPECT_EQ(encryption->Authenticate(nullptr), empty) << file.name;
        // Asked after the owner and user passwords were accepted, and still it depends on the
        // empty password alone: 0 for r2-40-empty-user.pdf, whose first letter is U, and 1 for
        // r2-40.pdf.
        EXPECT_EQ(encryption->NeedsPassword(), empty == AUTH_USER ? 0 : 1) << file.name;
    }
    // 14 files with 14 passwords each make 196 answers, and all of them must agree.
    EXPECT_EQ(agreed, static_cast<int>(std::size(kQpdfFiles) * kPasswords.size()));
}

// Revisions 5 and 6: the passwords of the second part of qpdf-answers.sh,
// one answer letter each (U user, O owner, - none) in that order. The
// password counts with its first 127 bytes, taken as given.
TEST(EncryptionTest, Aes256PasswordsAgreeWithQpdf) {
    // 127 bytes is the longest password that counts in full here. The list adds bytes to both
    // strings, which must change nothing, and cuts one from x127, which must.
    const std::string x127(127, 'x'), y127(127, 'y');
    // A \x escape takes in all the hex digits that follow it, so the letter after one must not be
    // a to f; here s, r and w end the escapes. The order is that of the answer letters below.
    const std::vector<std::string> passwords = {
        "",
        "user",
        "owner",
        "User",
        x127,
        x127 + "abc",
        x127.substr(0, 126),
        y127,
        y127 + "zz",
        "p\xc3\xa4ssw\xc3\xb6rd",
        "p\xe4ssw\xf6rd",
        "\xc3\xb3wner",
        "P\xc3\xa4ssw\xc3\xb6rd",
    };
    // In r6-256-long.pdf, x127 with and without "abc" gives U and its first 126 bytes give "-";
    // y127 with and without "zz" gives O. The two files whose names start with "open-" take the
    // empty password as user.
    const struct {
        const char* name;
        const char* answers;
    } kFiles[] = {
        {"r5-256.pdf", "-UO----------"},
        {"r6-256.pdf", "-UO----------"},
        {"r6-256-long.pdf", "----UU-OO----"},
        // qpdf also takes the Latin-1 spelling of the UTF-8 password (it
        // recodes a password that is not UTF-8); the library takes bytes.
        {"r6-256-utf8.pdf", "---------U-O-"},
        {"open-r5-256.pdf", "U-O----------"},
        {"open-r6-256.pdf", "U-O----------"},
    };
    for (const auto& file : kFiles) {
        Opened opened(kDataDir + file.name);
        ASSERT_NE(opened.encryption, nullptr) << file.name;
        for (size_t i = 0; i < passwords.size(); ++i)
            EXPECT_EQ(opened.encryption->Authenticate(passwords[i].c_str()), AuthOf(file.answers[i]))
                << file.name << " password " << i;
        // As for the older revisions, a password is needed unless the empty one opens the file as
        // user.
        EXPECT_EQ(opened.encryption->NeedsPassword(), file.answers[0] == 'U' ? 0 : 1) << file.name;
    }
}

TEST(EncryptionTest, UnencryptedFile) {
    Opened opened(kDataDir + "plain.pdf");
    ASSERT_EQ(opened.result, 0);
    ASSERT_NE(opened.encryption, nullptr);
    CKestrinEncryption* encryption = opened.encryption;
    EXPECT_EQ(encryption->IsEncrypted(), 0);
    EXPECT_EQ(encryption->NeedsPassword(), 0);
    // -1 has all 32 bits set, so no permission is withheld.
    EXPECT_EQ(encryption->GetPermissions(), -1);
    // Without encryption there is nothing to compare with, so any password, null included, is
    // answered as the user's.
    for (const char* password : {static_cast<const char*>(nullptr), "", "user", "anything"})
        EXPECT_EQ(encryption->Authenticate(password), AUTH_USER);
    const EncryptionInfo info = InfoOf(encryption);
    EXPECT_EQ(info.handler, HANDLER_UNKNOWN);
    EXPECT_EQ(info.version, 0);
    EXPECT_EQ(info.revision, 0);
    // 40 and the 1 for encryptMetadata are the values reported when no dictionary gives them. They
    // do not mean that the file is encrypted; IsEncrypted tells that.
    EXPECT_EQ(info.keyLength, 40);
    EXPECT_EQ(info.encryptMetadata, 1);
}

TEST(EncryptionTest, ObjectsMayOutliveOneAnotherAndBeMany) {
    Opened opened(kDataDir + "r3-128.pdf");
    ASSERT_NE(opened.encryption, nullptr);
    // Each CreateEncryption call gives an object of its own, which the caller deletes. Deleting
    // the second must not disturb the first, which is asked again afterwards.
    CKestrinEncryption* second = CreateEncryption();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Authenticate("owner"), AUTH_OWNER);
    delete second;
    EXPECT_EQ(opened.encryption->Authenticate("user"), AUTH_USER);
}

// ---- Fixtures ---------------------------------------------------------------

// "O" and "U" of r3-128.pdf and r2-40.pdf (passwords "user" and "owner"),
// whose "ID" is kId.
const std::string kO3 = "<0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671>";
// These strings are PDF hex strings with their angle brackets, 66 characters for 32 bytes. The
// cases that cut them count the "<" too: substr(0, 33) keeps 16 bytes and substr(0, 63) keeps 31.
const std::string kU3 = "<763f954d16622015ee88b60b3eb8f7590122456a91bae5134273a6db134c87c4>";
const std::string kO2 = "<94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f>";
const std::string kU2 = "<2aa12f26bcf1a217c0f1ee491745f646671475ae85bddf3e3c1a45a8457391cb>";
// 10 to the power of 30, far beyond a 64-bit integer (about 9.2 times 10 to the 18). The
// saturation case uses it with a minus sign, as it is, and with ".5" behind it.
const std::string kHuge = "1" + std::string(30, '0');
// Both strings are the same 16 bytes. "U" depends on the first one, so kO3 with kU3 and kO2 with
// kU2 only accept their passwords together with this entry.
const std::string kId = "/ID [<31415926535897932384626433832795><31415926535897932384626433832795>]";
// "U" for kO3 and the user password "user" under other first "ID" strings
// (r3-128-id20.pdf's, and for an empty and a 2-byte one the published
// algorithm run with Python's hashlib; qpdf accepts "user" for each).
const std::string kId20 = "000102030405060708090a0b0c0d0e0f10111213";
const std::string kU3Id20 = "<e6005898b1e4d4ac47cd8a577d04e69d0122456a91bae5134273a6db134c87c4>";
// The last 16 bytes are zeros, which is enough for revision 3, as it compares only the first 16
// bytes of "U".
const std::string kU3NoId = "<d52f418ee41c32067b529f80f00b4e8300000000000000000000000000000000>";
const std::string kU3Id2 = "<4b451776469a6dc26b559129d032722400000000000000000000000000000000>";
// Left open after "/U ": each case adds its own "U" and the closing ">>". Strings at this level
// are initialized from top to bottom, so kO3 has to stand above this line, and all of them above
// kFixtures.
const std::string kR3 = "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 /O " + kO3 + " /U ";

// The rows are filled in by position, so a field added or moved here shifts the values of every
// row.
struct FixtureCase {
    const char* what;
    std::string encrypt; // body of object 4, which "Encrypt" names
    std::string extra;   // body of object 5 ("" for none)
    std::string id;      // the trailer's "ID" entry
    int encrypted;
    // An entry that is absent or of the wrong type is expected as 0 for V and R, 40 for Length, 1
    // for EncryptMetadata and -1 for P. The numbers are reported as the dictionary gives them,
    // even when they cannot work: Length -8 comes back as -8, and every password is refused.
    int handler, version, revision, keyLength, encryptMetadata, permissions;
    // The value for empty also decides what NeedsPassword must answer.
    int user, owner, empty; // Authenticate("user"), ("owner"), (null)
};

// The table keeps its own layout: one case per group of lines.
// clang-format off
const FixtureCase kFixtures[] = {
    {"revision 2 without Length: a 5-byte key",
     "<< /Filter /Standard /V 1 /R 2 /P -4 /O " + kO2 + " /U " + kU2 + " >>", "", kId,
     1, HANDLER_STANDARD, 1, 2, 40, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"revision 2 compares all 32 bytes of U",
     "<< /Filter /Standard /V 1 /R 2 /P -4 /O " + kO2 + " /U " + kU2.substr(0, 63) + "00> >>", "", kId,
     1, HANDLER_STANDARD, 1, 2, 40, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"revision 3 compares the first 16 bytes of U",
     "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 /O " + kO3 + " /U " + kU3.substr(0, 33) +
         std::string(32, '0') + "> >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"P written unsigned (4294967292 for -4), which qpdf accepts",
     "<< /Filter /Standard /V 2 /R 3 /Length 128 /P 4294967292 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"no U", "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 /O " + kO3 + " >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"no O", "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 /U " + kU3 + " >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"O and U not strings", "<< /Filter /Standard /V 2 /R 3 /P -4 /O /Name /U [1 2] >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 40, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"short O and U", "<< /Filter /Standard /V 2 /R 3 /Length 128 /P -4 /O <0ba3> /U <76> >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"empty O and U", "<< /Filter /Standard /V 1 /R 2 /P -4 /O () /U () >>", "", kId,
     1, HANDLER_STANDARD, 1, 2, 40, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"Filter /Other", "<< /Filter /Other /V 2 /R 3 /Length 128 /P -4 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_UNKNOWN, 2, 3, 128, 1, -4, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER},
    {"Filter /StandardX", "<< /Filter /StandardX /V 2 /R 3 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_UNKNOWN, 2, 3, 40, 1, -1, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER},
    {"Filter as a string", "<< /Filter (Standard) /R 3 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_UNKNOWN, 0, 3, 40, 1, -1, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER},
    {"no Filter", "<< /V 2 /R 3 /P -4 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_UNKNOWN, 2, 3, 40, 1, -4, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER},
    {"V, R, Length and P through references count as absent",
     "<< /Filter /Standard /V 5 0 R /R 5 0 R /Length 5 0 R /P 5 0 R /O " + kO3 + " /U " + kU3 + " >>", "3", kId,
     1, HANDLER_STANDARD, 0, 0, 40, 1, -1, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"EncryptMetadata false, and not a boolean",
     "<< /Filter /Standard /V 4 /R 4 /EncryptMetadata false /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_STANDARD, 4, 4, 40, 0, -1, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    {"EncryptMetadata as a name", "<< /Filter /Standard /EncryptMetadata /false /O () /U () >>", "", kId,
     1, HANDLER_STANDARD, 0, 0, 40, 1, -1, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    // (P saturates at the largest 64-bit integer, whose low 32 bits are -1.)
    {"numbers beyond every range saturate",
     "<< /Filter /Standard /V -" + kHuge + " /R " + kHuge + " /Length " + kHuge + ".5 /P " + kHuge +
         " /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_STANDARD, INT32_MIN, INT32_MAX, INT32_MAX, 1, -1, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    // The key is held to 16 bytes, so 256 bits act as 128.
    {"Length 256 under revision 3",
     "<< /Filter /Standard /V 2 /R 3 /Length 256 /P -4 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, 256, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"Length 0 and below",
     "<< /Filter /Standard /V 2 /R 3 /Length -8 /P -4 /O " + kO3 + " /U " + kU3 + " >>", "", kId,
     1, HANDLER_STANDARD, 2, 3, -8, 1, -4, AUTH_FAILED, AUTH_FAILED, AUTH_FAILED},
    // The key and "U" hash the whole first "ID" string, whatever its length.
    {"ID of 20 bytes", kR3 + kU3Id20 + " >>", "", "/ID [<" + kId20 + "> <00>]",
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"short ID: its bytes, not padded", kR3 + kU3Id2 + " >>", "", "/ID [<3141> <3141>]",
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"empty ID: no bytes", kR3 + kU3NoId + " >>", "", "/ID [<> <>]",
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"no ID: as an empty one", kR3 + kU3NoId + " >>", "", "",
     1, HANDLER_STANDARD, 2, 3, 128, 1, -4, AUTH_USER, AUTH_OWNER, AUTH_FAILED},
    {"Encrypt names a number", "7", "", kId,
     1, HANDLER_UNKNOWN, 0, 0, 40, 1, -1, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER, AUTH_UNKNOWN_HANDLER},
    {"Encrypt names the null object: not encrypted", "null", "", kId,
     0, HANDLER_UNKNOWN, 0, 0, 40, 1, -1, AUTH_USER, AUTH_USER, AUTH_USER},
};
// clang-format on

std::string FixtureFile(const FixtureCase& c) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
        .Object(4, c.encrypt);
    // Object 5 exists only for the case that reads its numbers through references.
    if (!c.extra.empty()) pdf.Object(5, c.extra);
    // "Encrypt" is a reference in every fixture, so object 4 can also hold a number or null. An
    // empty id leaves the trailer without "ID".
    pdf.Trailer("/Size 6 /Root 1 0 R /Encrypt 4 0 R " + c.id);
    return pdf.Build();
}

TEST(EncryptionTest, Fixtures) {
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.what);
        fixture::TempFile file(FixtureFile(c));
        // Declared after the temporary file and so destroyed before it: the library lets go of the
        // file before it is deleted.
        Opened opened(file.Path());
        // Damage in the encryption dictionary does not keep a file from opening; it shows in the
        // answers below.
        ASSERT_EQ(opened.result, 0);
        ASSERT_NE(opened.encryption, nullptr);
        CKestrinEncryption* encryption = opened.encryption;
        EXPECT_EQ(encryption->IsEncrypted(), c.encrypted);
        const EncryptionInfo info = InfoOf(encryption);
        EXPECT_EQ(info.handler, c.handler);
        EXPECT_EQ(info.version, c.version);
        EXPECT_EQ(info.revision, c.revision);
        EXPECT_EQ(info.keyLength, c.keyLength);
        EXPECT_EQ(info.encryptMetadata, c.encryptMetadata);
        EXPECT_EQ(encryption->GetPermissions(), c.permissions);
        EXPECT_EQ(encryption->Authenticate("user"), c.user);
        EXPECT_EQ(encryption->Authenticate("owner"), c.owner);
        EXPECT_EQ(encryption->Authenticate(nullptr), c.empty);
        // An unknown handler answers AUTH_UNKNOWN_HANDLER, which is not AUTH_USER, so such a file
        // counts as needing a password although none can open it.
        EXPECT_EQ(encryption->NeedsPassword(), c.empty == AUTH_USER ? 0 : 1);
    }
}

// Object 9 is not in the file, so the reference means null and the file counts as not encrypted,
// just like the fixture whose object 4 holds null. Any password is then accepted as the user's.
TEST(EncryptionTest, EncryptNamingAMissingObjectIsNotEncryption) {
    fixture::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
        .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
        .Trailer("/Size 4 /Root 1 0 R /Encrypt 9 0 R " + kId);
    fixture::TempFile file(pdf.Build());
    Opened opened(file.Path());
    ASSERT_NE(opened.encryption, nullptr);
    EXPECT_EQ(opened.encryption->IsEncrypted(), 0);
    EXPECT_EQ(opened.encryption->Authenticate("anything"), AUTH_USER);
}

} // namespace
