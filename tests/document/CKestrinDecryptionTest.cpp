// SPDX-License-Identifier: Apache-2.0
// Decryption of strings and streams in fixtures of revision 6 (AES-256,
// the file key used as it is) that open with the empty user password, built
// here with the library's own AES and hash, so that every byte of damage is
// chosen: Perms, AES data lengths and padding, crypt filters and their
// names, and the streams that are never decrypted. The files qpdf wrote
// (tests/host/DecryptionTest.cpp) check the ciphers and keys against a peer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "../api/LibrarySession.h"
#include "ThrownCode.h"
#include "codecs/Aes.h"
#include "codecs/CPDFEncryptionImpl.h"
#include "core/CKestrinMemory.h"
#include "document/CKestrinEncryption.h"
#include "document/Decryption.h"
#include "document/StreamData.h"
#include "objects/CPDFString.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;

namespace {

// Builds small encrypted PDFs in memory, opens them and compares the strings and stream data read
// back with the plain or the stored bytes. EncryptEntries wraps this fixed file key under both
// passwords, Encrypted makes ciphertext with the same key, and File places the test's string in
// object 5 and its stream in object 6, with the Encrypt dictionary in object 20. A LibrarySession
// opens the result, and StringValue and StreamValue fetch the two objects. The tests after the
// first vary one part of that path: Perms, the ciphertext, the crypt filters or the kind of
// stream.
const unsigned char kFileKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// A fixed vector makes the ciphertext the same on each call, so a test can compute the stored
// bytes once and expect exactly them where nothing is decrypted.
const unsigned char kVector[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                   0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

// Writes bytes as a PDF hexadecimal string token, brackets included: the byte 0xA0 becomes "<a0>".
// The loop variable is unsigned so that the shift of a byte above 0x7F gives an index from 0 to
// 15.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "<";
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out + ">";
}

// Encrypts its own copy of data in place with a 32-byte key and returns it. It adds neither
// padding nor the vector, so data must already be whole 16-byte blocks; this lets the tests
// encrypt blocks with deliberately broken padding.
std::string Cbc(const unsigned char* key, const unsigned char* vector, std::string data) {
    AesSchedule schedule;
    AesSetup(&schedule, key, 32);
    AesCbcEncrypt(&schedule, vector, reinterpret_cast<unsigned char*>(&data[0]), data.size());
    return data;
}

// plain padded to whole blocks (n bytes of n), encrypted with the file key,
// after the vector.
std::string Encrypted(const std::string& plain) {
    // The pad is 1 to 16 bytes, never 0: "Value!" has 6 bytes and gets 10 bytes of value 10, while
    // a text of 16 bytes gets a whole extra block. With the vector in front, "Value!" is stored as
    // 32 bytes.
    const size_t pad = 16 - plain.size() % 16;
    return std::string(reinterpret_cast<const char*>(kVector), 16) +
           Cbc(kFileKey, kVector, plain + std::string(pad, static_cast<char>(pad)));
}

// The entries of a revision 6 "Encrypt" dictionary for the empty user
// password and the owner password "owner", the file key kFileKey and
// P -4; perms replaces the "Perms" entry ("" leaves it out).
std::string EncryptEntries(const std::string* perms = nullptr) {
    // Serves as the CBC vector for the UE and OE entries, which hold the wrapped key alone, with
    // no vector stored in front.
    static const unsigned char kZero[16] = {};
    unsigned char hash[32];
    // U and O have the same layout: a 32-byte hash, an 8-byte salt for checking the password at
    // offset 32, and an 8-byte salt for deriving the wrapping key at offset 40.
    std::string user(48, '\0'), owner(48, '\0');
    // Fills only the two salts, bytes 32 to 47, with 32 to 47 for the user and 132 to 147 for the
    // owner, so a mix-up of the two entries changes the hashes.
    for (int i = 32; i < 48; ++i) user[i] = static_cast<char>(i), owner[i] = static_cast<char>(i + 100);
    auto* u = reinterpret_cast<unsigned char*>(&user[0]);
    auto* o = reinterpret_cast<unsigned char*>(&owner[0]);
    const unsigned char* ownerPassword = reinterpret_cast<const unsigned char*>("owner");
    // The empty user password is passed as a null pointer with length 0. The user hashes take no
    // extra input, hence the null before the output argument.
    Aes256Hash(6, nullptr, 0, u + 32, nullptr, hash);
    std::memcpy(u, hash, 32);
    // The same password with the second salt gives a different hash, which is the key that wraps
    // the file key in UE.
    Aes256Hash(6, nullptr, 0, u + 40, nullptr, hash);
    // The file key is 32 bytes, two whole blocks, so it is encrypted without padding.
    const std::string ue = Cbc(hash, kZero, std::string(reinterpret_cast<const char*>(kFileKey), 32));
    // The owner hashes also take in the 48 bytes of U, so U must be complete, hash and salts,
    // before this point. Changing U afterwards would make the owner password fail.
    Aes256Hash(6, ownerPassword, 5, o + 32, u, hash);
    std::memcpy(o, hash, 32);
    Aes256Hash(6, ownerPassword, 5, o + 40, u, hash);
    // OE wraps the same file key as UE, so either password leads to kFileKey.
    const std::string oe = Cbc(hash, kZero, std::string(reinterpret_cast<const char*>(kFileKey), 32));
    // -4 low byte first, four 0xFF, 'T' (metadata encrypted), "adb", four more.
    std::string block = std::string("\xFC\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                                    "Tadb"
                                    "wxyz",
                                    16);
    AesSchedule schedule;
    AesSetup(&schedule, kFileKey, 32);
    // Perms is one block encrypted by itself, without a vector or chaining, and here it is
    // overwritten in place.
    AesEncryptBlock(&schedule, reinterpret_cast<unsigned char*>(&block[0]),
                    reinterpret_cast<unsigned char*>(&block[0]));
    // A null perms gives the sound block, an empty string leaves the entry out, and other text is
    // inserted as it stands, so a caller can also pass a token that is not a string.
    const std::string permsEntry = perms ? (perms->empty() ? "" : " /Perms " + *perms) : " /Perms " + Hex(block);
    return "/Filter /Standard /V 5 /R 6 /Length 256 /P -4 /O " + Hex(owner) + " /U " + Hex(user) + " /OE " + Hex(oe) +
           " /UE " + Hex(ue) + permsEntry;
}

// The default crypt filters: /StdCF for strings and streams.
const std::string kStdCF = " /CF << /StdCF << /CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF /StdCF";

// A one-page file with "Encrypt" 20 of entries, object 5 a dictionary with
// string (a token, e.g. a hexadecimal string), stream 6 of dict and data.
std::string File(const std::string& entries, const std::string& string, const std::string& dict = "",
                 const std::string& data = "", const std::map<unsigned, std::string>& others = {}) {
    // The string goes into object 5 twice, directly and inside an array, so that reading it back
    // also covers a nested string. The objects in others are written as they are, which lets a
    // test supply targets for references.
    fixture::PdfBuilder pdf = testing_support::OnePage("/Contents 4 0 R");
    for (const auto& other : others) pdf.Object(other.first, other.second);
    pdf.Stream(4, "", "")
        .Object(5, "<< /Value " + string + " /Array [" + string + "] >>")
        .Stream(6, dict, data)
        .Object(20, "<< " + entries + " >>")
        .Trailer("/Size 21 /Root 1 0 R /Encrypt 20 0 R /ID [<00112233445566778899aabbccddeeff> <00>]");
    return pdf.Build();
}

// Returns the decrypted string of object 5 after checking that the direct value and the array
// element agree, or "(none)" if either is missing or not a string. The bytes are copied before the
// fetched object, which owns them, is released on return.
std::string StringValue(testing_support::LibrarySession& session) {
    std::unique_ptr<CPDFObject> object(session.Fetch(5));
    const CPDFDictionary* dictionary = AsDictionary(object.get());
    const CPDFString* value = AsString(dictionary ? dictionary->Find("Value") : nullptr);
    const CPDFArray* array = AsArray(dictionary ? dictionary->Find("Array") : nullptr);
    const CPDFString* element = AsString(array ? array->GetItem(0) : nullptr);
    if (!value || !element) return "(none)";
    const std::string direct(reinterpret_cast<const char*>(value->data), static_cast<size_t>(value->length));
    EXPECT_EQ(direct, std::string(reinterpret_cast<const char*>(element->data), static_cast<size_t>(element->length)));
    EXPECT_EQ(value->data[value->length], 0); // the NUL after the bytes stays
    return direct;
}

// Returns the data of stream 6 as ReadData delivers it. A filter failure leaves this function as
// an exception, which ExpectValues turns into an error code.
std::string StreamValue(testing_support::LibrarySession& session) {
    std::unique_ptr<CPDFObject> object(session.Fetch(6));
    CPDFStream* stream = AsStream(object.get());
    if (!stream) return "(none)";
    // The stream is given the file's resolver before ReadData uses it.
    stream->InitStream(session.File().resolver);
    unsigned char* data = nullptr;
    unsigned length = 0;
    ReadData(session.File(), stream, &data, &length);
    const std::string bytes(reinterpret_cast<const char*>(data), length);
    // The buffer from ReadData belongs to the caller and goes back through the stream's own memory
    // service, once its bytes have been copied.
    if (data) stream->memory.Free(data);
    return bytes;
}

// Object 5's string and stream 6's data as read: stream "" stands for a
// filter failure.
void ExpectValues(testing_support::LibrarySession& session, const std::string& string, const std::string& stream) {
    // A failed assertion here returns from this helper only; the calling loop then goes on with
    // its next case.
    ASSERT_EQ(session.result, 0u);
    EXPECT_EQ(StringValue(session), string);
    if (stream.empty()) {
        EXPECT_EQ(testing_support::ThrownCode([&] { StreamValue(session); }), PDF_E_FILTER);
    } else {
        EXPECT_EQ(StreamValue(session), stream);
    }
}

TEST(CKestrinDecryptionTest, StringsAndStreamsOfAFileThatOpens) {
    const std::string content = "BT (Secret) Tj ET";
    testing_support::LibrarySession session(
        File(EncryptEntries() + kStdCF, Hex(Encrypted("Value!")), "", Encrypted(content)));
    ASSERT_EQ(session.result, 0u);
    // A non-null decryption object is the sign that the empty password and Perms were both
    // accepted on opening.
    ASSERT_NE(session.File().decryption, nullptr);
    EXPECT_EQ(StringValue(session), "Value!");
    EXPECT_EQ(StreamValue(session), content);
    // The "Encrypt" dictionary is read as stored: the password check still works.
    CKestrinEncryptionImpl security(session.File());
    EXPECT_EQ(security.Authenticate(""), AUTH_USER);
    EXPECT_EQ(security.Authenticate("owner"), AUTH_OWNER);
}

// A bad Perms does not stop the file from opening, but no decryption is set up, so the string
// comes back as its stored 32 bytes. The cases are an absent entry, one of 15 bytes, a full block
// that does not decrypt to the expected content, and a name in place of a string.
TEST(CKestrinDecryptionTest, PermsThatDoNotConfirmTheKeyFailAndNothingIsDecrypted) {
    const std::string encrypted = Encrypted("Value!");
    const struct {
        const char* name;
        std::string perms;
    } kCases[] = {
        {"missing", ""},
        {"short", Hex(std::string(15, 'p'))},
        {"another block", Hex(std::string(16, 'p'))},
        {"a name", "/Perms"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        testing_support::LibrarySession session(File(EncryptEntries(&c.perms) + kStdCF, Hex(encrypted)));
        ASSERT_EQ(session.result, 0u);
        EXPECT_EQ(session.File().decryption, nullptr);
        EXPECT_EQ(StringValue(session), encrypted);
        CKestrinEncryptionImpl security(session.File());
        // U and O are sound in these files, so it is Perms alone that makes both passwords fail.
        EXPECT_EQ(security.Authenticate(""), AUTH_FAILED);
        EXPECT_EQ(security.Authenticate("owner"), AUTH_FAILED);
    }
}

// Damaged ciphertext is never an error here: what cannot be decrypted is dropped, and padding that
// is not valid stays in the result as data.
TEST(CKestrinDecryptionTest, AesDataOfEveryLength) {
    const std::string vector(reinterpret_cast<const char*>(kVector), 16);
    // Encrypting 16 bytes gives 48: the vector, the data block and a block of padding. The middle
    // 16 are the data block alone, so a case built from it ends without padding.
    const std::string block = Encrypted("0123456789abcdef").substr(16, 16); // "0123456789abcdef" alone
    // Padding is removed only if its last byte is 1 to 16 and that many bytes repeat it. An ending
    // of 1, 2 claims two bytes of 2 but the first is 1, so all 16 bytes stay; a last byte of 0 is
    // no length either. These plain texts are built with an explicit length of 16 because one
    // contains a NUL.
    const struct {
        const char* name;
        std::string stored;
        std::string expected;
    } kCases[] = {
        {"no data", "", ""},
        {"shorter than the vector", "0123456789", ""},
        {"the vector alone", vector, ""},
        {"sound padding", Encrypted("abc"), "abc"},
        {"a whole block of padding", Encrypted("0123456789abcdef"), "0123456789abcdef"},
        // Without padding the last byte is 'f' (0x66): not a padding length.
        {"padding beyond 16", vector + block, "0123456789abcdef"},
        {"not whole blocks: the rest is dropped", vector + block + "xyz", "0123456789abcdef"},
        {"padding that does not repeat", vector + Cbc(kFileKey, kVector, std::string("0123456789abcd\x01\x02", 16)),
         std::string("0123456789abcd\x01\x02", 16)},
        {"padding of zero", vector + Cbc(kFileKey, kVector, std::string("0123456789abcde\0", 16)),
         std::string("0123456789abcde\0", 16)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The same stored bytes serve as string and as stream, so both paths must treat each
        // length and each padding alike.
        testing_support::LibrarySession session(File(EncryptEntries() + kStdCF, Hex(c.stored), "", c.stored));
        ASSERT_EQ(session.result, 0u);
        EXPECT_EQ(StringValue(session), c.expected);
        // Compared directly and not through ExpectValues, because there an empty expectation means
        // a filter failure, while here it means empty data.
        EXPECT_EQ(StreamValue(session), c.expected);
    }
}

// When a crypt filter is named but cannot be used, strings and streams part ways: the string comes
// back as stored, while reading the stream fails with PDF_E_FILTER. An absent name means Identity,
// so both come back as stored. A stream's own Crypt filter overrides StmF for that stream and
// leaves the strings to StrF.
TEST(CKestrinDecryptionTest, CryptFilters) {
    const std::string content = "BT (Secret) Tj ET";
    const std::string stored = Encrypted(content);
    const std::string encryptedString = Encrypted("Value!");
    const std::string base = EncryptEntries();
    // Cutting kStdCF at " /StmF" keeps the CF dictionary and drops both default names. With that,
    // the stream that names StdCF itself is decrypted while the string, left with no StrF, stays
    // as stored.
    const struct {
        const char* name;
        std::string filters; // crypt-filter entries of "Encrypt"
        std::string dict;    // stream 6's dictionary entries
        std::string string;  // the string expected
        std::string stream;  // the stream data expected; "" for a filter failure
    } kCases[] = {
        {"absent StmF and StrF are Identity", " /CF << /StdCF << /CFM /AESV3 >> >>", "", encryptedString, stored},
        {"Identity named", " /StmF /Identity /StrF /Identity", "", encryptedString, stored},
        {"StmF alone", " /CF << /StdCF << /CFM /AESV3 >> >> /StmF /StdCF", "", encryptedString, content},
        {"CFM None", " /CF << /X << /CFM /None >> >> /StmF /X /StrF /X", "", encryptedString, stored},
        {"unknown CFM", " /CF << /X << /CFM /AESV9 >> >> /StmF /X /StrF /X", "", encryptedString, ""},
        {"AES-128 with the 256-bit key", " /CF << /X << /CFM /AESV2 >> >> /StmF /X /StrF /X", "", encryptedString, ""},
        {"undefined name", kStdCF.substr(0, kStdCF.find(" /StmF")) + " /StmF /Nope /StrF /Nope", "", encryptedString,
         ""},
        {"no CF at all", " /StmF /StdCF /StrF /StdCF", "", encryptedString, ""},
        {"the stream's own Identity", kStdCF, "/Filter /Crypt", "Value!", stored},
        {"the stream's own named filter", kStdCF.substr(0, kStdCF.find(" /StmF")),
         "/Filter [/Crypt] /DecodeParms [<< /Name /StdCF >>]", encryptedString, content},
        {"the stream's own undefined filter", kStdCF, "/Filter /Crypt /DecodeParms << /Name /Nope >>", "Value!", ""},
        {"cross-reference streams never", kStdCF, "/Type /XRef", "Value!", stored},
        {"metadata with EncryptMetadata true", kStdCF, "/Type /Metadata", "Value!", content},
        {"metadata with EncryptMetadata false", kStdCF + " /EncryptMetadata false", "/Type /Metadata", "Value!",
         stored},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The string and the stream are both encrypted in each file, so an expectation equal to
        // the stored bytes shows that decryption was skipped.
        testing_support::LibrarySession session(File(base + c.filters, Hex(encryptedString), c.dict, stored));
        ExpectValues(session, c.string, c.stream);
    }
}

// "CF" and each crypt filter given by reference, also along a chain; a
// reference to nothing is an absent "CF".
TEST(CKestrinDecryptionTest, CryptFiltersByReference) {
    const std::string content = "BT (Secret) Tj ET";
    const std::string stored = Encrypted(content);
    const std::string encryptedString = Encrypted("Value!");
    // Both defaults name StdCF, so a case that uses them can decrypt only if the references lead
    // to that filter's dictionary.
    const std::string names = " /StmF /StdCF /StrF /StdCF";
    // In the chain case CF is 21, which refers to 23, whose StdCF entry refers to 22, so CF takes
    // two hops and the filter a third. No object 99 is written; with CF pointing there StdCF is
    // undefined, and the result matches the case with no CF at all.
    const struct {
        const char* name;
        std::string filters;
        std::string dict;
        std::map<unsigned, std::string> objects;
        std::string string;
        std::string stream; // "" for a filter failure
    } kCases[] = {
        {"CF a reference", " /CF 21 0 R" + names, "", {{21, "<< /StdCF << /CFM /AESV3 >> >>"}}, "Value!", content},
        {"a crypt filter a reference",
         " /CF << /StdCF 22 0 R >>" + names,
         "",
         {{22, "<< /CFM /AESV3 >>"}},
         "Value!",
         content},
        {"both, CF along a chain",
         " /CF 21 0 R" + names,
         "",
         {{21, "23 0 R"}, {23, "<< /StdCF 22 0 R >>"}, {22, "<< /CFM /AESV3 >>"}},
         "Value!",
         content},
        {"the stream's own filter by reference",
         " /CF << /StdCF 22 0 R >>",
         "/Filter [/Crypt] /DecodeParms [<< /Name /StdCF >>]",
         {{22, "<< /CFM /AESV3 >>"}},
         encryptedString,
         content},
        {"CF a reference to nothing", " /CF 99 0 R" + names, "", {}, encryptedString, ""},
        {"a crypt filter a reference to nothing", " /CF << /StdCF 99 0 R >>" + names, "", {}, encryptedString, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        testing_support::LibrarySession session(
            File(EncryptEntries() + c.filters, Hex(encryptedString), c.dict, stored, c.objects));
        ExpectValues(session, c.string, c.stream);
    }
}

// Strings inside a stream's dictionary are decrypted like other strings, but a cross-reference
// stream keeps them as stored, just as its data is left alone.
TEST(CKestrinDecryptionTest, StreamDictionaryStringsAreDecryptedExceptInCrossReferenceStreams) {
    const std::string stored = Encrypted("Value!");
    for (const char* type : {"/Type /XObject", "/Type /XRef"}) {
        SCOPED_TRACE(type);
        testing_support::LibrarySession session(
            File(EncryptEntries() + kStdCF, "1", std::string(type) + " /ID [" + Hex(stored) + "]", ""));
        ASSERT_EQ(session.result, 0u);
        std::unique_ptr<CPDFObject> object(session.Fetch(6));
        const CPDFDictionary* dictionary = AsDictionary(object.get());
        const CPDFArray* id = AsArray(dictionary ? dictionary->Find("ID") : nullptr);
        const CPDFString* value = AsString(id ? id->GetItem(0) : nullptr);
        // Stops the test before value is dereferenced below; object stays in scope until then
        // because it owns the dictionary, the array and the string.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(value->data), static_cast<size_t>(value->length)),
                  std::strcmp(type, "/Type /XRef") == 0 ? stored : "Value!");
    }
}

} // namespace
