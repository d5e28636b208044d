#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "ObjectTestSupport.h"
#include "PdfBuilder.h"
#include "core/CInputStream.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Numbers.h"

using namespace Kestrin;
using testing_support::Describe;
using testing_support::TextTokenizer;

using ObjectReaderTest = testing_support::MemoryTest;

namespace {

struct Case {
    std::string input;
    std::string objects; // the objects read up to the first null, described
};

void ExpectReads(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->input);
        TextTokenizer reader(c->input);
        EXPECT_EQ(reader.ReadAll(), c->objects);
    }
}

// Levels of nesting: containers followed through their last element or value.
int Levels(const CPDFObject* object) {
    int levels = 0;
    while (object && (object->type == PDF_ARRAY || object->type == PDF_DICTIONARY)) {
        ++levels;
        if (object->type == PDF_ARRAY) {
            const CPDFArray* array = static_cast<const CPDFArray*>(object);
            object = array->count ? array->items[array->count - 1] : nullptr;
        } else {
            const CPDFDictionary* dictionary = static_cast<const CPDFDictionary*>(object);
            object = dictionary->count ? dictionary->entries[dictionary->count - 1].second : nullptr;
        }
    }
    return levels;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

} // namespace

TEST_F(ObjectReaderTest, GetObjectGivesTypeCodesAndEndMarkers) {
    const struct {
        const char* input;
        int result;
        bool object;
    } cases[] = {
        {"(s)", PDF_STRING, true},    {"<41>", PDF_STRING, true},    {"/N", PDF_NAME, true},
        {"<<", PDF_DICTIONARY, true}, {"[", PDF_ARRAY, true},        {"1", PDF_INTEGER, true},
        {"1 0 R", PDF_INDIRECT, true}, {"true", PDF_BOOLEAN, true},  {"false", PDF_BOOLEAN, true},
        {"null", PDF_NULL, true},     {"True", PDF_OPERATOR, true},  {">>", PDF_DICTIONARY_END, false},
        {"]", PDF_ARRAY_END, false},  {">", 0, false},               {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextTokenizer reader(c.input);
        CPDFObject* object = reinterpret_cast<CPDFObject*>(1);
        EXPECT_EQ(reader.tokenizer.GetObject(&object), c.result);
        EXPECT_EQ(object != nullptr, c.object);
        if (object) {
            EXPECT_EQ(object->type, c.result);
        }
        delete object;
    }
}

TEST_F(ObjectReaderTest, ReadsReferencesNumbersAndKeywords) {
    const Case cases[] = {
        {"12 0 R", "12 0 R"},
        {"12 0", "12 0"},
        {"12 R", "12 op(R)"},
        {"1.5 0 R", "1 0 R"},              // the integer conversion stops at the point
        {"7 65541 R", "7 5 R"},            // the generation is cut to 16 bits
        {"1 2 RG", "1 2 op(RG)"},
        {"1 0 R 2 0 R", "1 0 R 2 0 R"},
        {"1 % a comment\n0 R", "1 0 R"},
        {"1 %" + std::string(200, 'c') + "\n0 R", "1 0 op(R)"}, // beyond the 130-byte look-ahead
        {"true false null True", "true false null op(True)"},
        {"3.5 -0.25 +2 007", "3.5 -0.25 2 7"},
        {"16777217", "16777216"},
        {"BT /F1 12 Tf (Hi) Tj ET", "op(BT) /F1 12 op(Tf) (Hi) op(Tj) op(ET)"},
        {"<48656C6C6F> (a\\nb) /A#20B", "(Hello) (a\\x0Ab) /A#20B"},
        {"1 > 2", "1"},
    };
    ExpectReads(std::begin(cases), std::end(cases));
}

TEST_F(ObjectReaderTest, LoneSignOrPointReadsAsZero) {
    TextTokenizer reader("+ - .");
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<CPDFObject> object(reader.Read());
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->type, PDF_INTEGER);
        EXPECT_EQ(static_cast<CPDFInteger*>(object.get())->GetValue(), 0.0f);
    }
}

TEST_F(ObjectReaderTest, FillsArraysAndDictionaries) {
    const Case cases[] = {
        {"[1 2 [3] /A]", "[1 2 [3] /A]"},
        {"[]", "[]"},
        {"<< >>", "<<>>"},
        {"[1 2", "[1 2]"},                                // runs to the end of the source
        {"<< /A 1 /B", "<</A 1>>"},                       // a key without its value
        {"<< /A [1 << /B (x) >>] /C 2 0 R >>", "<</A [1 <</B (x)>>] /C 2 0 R>>"},
        {"[1 >> 2]", "[1] 2"},                            // >> ends an array too
        {"<< /A 1 5 /B 2 >>", "<</A 1>> /B 2"},           // a number as key ends it, discarded
        {"<< /A 1 /A 2 >>", "<</A 1 /A 2>>"},
        {"<< /Type /X >> stream", "<</Type /X>> op(stream)"}, // no Length: not a stream
    };
    ExpectReads(std::begin(cases), std::end(cases));
}

// A dictionary with "Length" looks at the next token for "stream"; any other
// token stays for whoever reads next.
TEST_F(ObjectReaderTest, LengthWithoutStreamLeavesTheNextToken) {
    const Case cases[] = {
        {"<< /CF << /StdCF << /Length 16 /CFM /V2 >> >> /O (x) >>",
         "<</CF <</StdCF <</Length 16 /CFM /V2>>>> /O (x)>>"},
        {"<< /Length 5 >> BDC", "<</Length 5>> op(BDC)"},
        {"[<< /Length 1 >> 2 0 R]", "[<</Length 1>> 2 0 R]"},
        {"<< /A << /Length 1 >> >> stream\n", "<</A <</Length 1>>>> op(stream)"},
        {"<< /Length 1 /A << /Length 1 >> >>stream\n", "<</Length 1 /A <</Length 1>>>>stream@0"},
        {"<< /Length 5 >>", "<</Length 5>>"},
        {"<< /Length 5 >> str\n", "<</Length 5>>stream@0"}, // a leading part of "stream" passes
    };
    ExpectReads(std::begin(cases), std::end(cases));
}

TEST_F(ObjectReaderTest, NamesDecodeOnceAndKeepMalformedEscapes) {
    const Case cases[] = {
        {"<< /#2Fa 1 >>", "<</#2Fa 1>>"},
        {"[/A#G1 /B# /C#4]", "[/A#23G1 /B#23 /C#234]"},
        {"/", "/"},
    };
    ExpectReads(std::begin(cases), std::end(cases));

    const std::unique_ptr<CPDFObject> dictionary(testing_support::ReadOne("<< /#2Fa 1 >>"));
    ASSERT_EQ(dictionary->type, PDF_DICTIONARY);
    EXPECT_NE(static_cast<CPDFDictionary*>(dictionary.get())->Find("/a"), nullptr);
    const std::unique_ptr<CPDFObject> clone(dictionary->Clone());
    EXPECT_NE(static_cast<CPDFDictionary*>(clone.get())->Find("/a"), nullptr);
}

TEST_F(ObjectReaderTest, IntegerTokensKeepTheirExactValue) {
    const struct {
        const char* input;
        float value;
        bool hasExact;
        int64_t exact;
    } cases[] = {
        {"16777217", 16777216.0f, true, 16777217},
        {"-5", -5.0f, true, -5},
        {"99999999999", 99999997952.0f, true, 99999999999},
        {"12.7", 12.7f, false, 12},
        {"5.", 5.0f, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::unique_ptr<CPDFObject> object(testing_support::ReadOne(c.input));
        ASSERT_EQ(object->type, PDF_INTEGER);
        const CPDFInteger* number = static_cast<const CPDFInteger*>(object.get());
        EXPECT_EQ(number->GetValue(), c.value);
        EXPECT_EQ(number->hasExact, c.hasExact);
        EXPECT_EQ(number->ExactInteger(), c.exact);
    }
    const std::unique_ptr<CPDFObject> reference(testing_support::ReadOne("16777217 0 R"));
    EXPECT_EQ(Describe(reference.get()), "16777217 0 R");
}

// Nesting is followed to kMaxObjectDepth levels; deeper input ends every
// open container with what was read.
TEST_F(ObjectReaderTest, NestingIsBounded) {
    {
        TextTokenizer reader(Repeat("[", kMaxObjectDepth) + Repeat("]", kMaxObjectDepth) + " 7");
        const std::unique_ptr<CPDFObject> full(reader.Read());
        EXPECT_EQ(Levels(full.get()), kMaxObjectDepth);
        EXPECT_EQ(reader.ReadAll(), "7");
    }
    {
        // One level more: the innermost container is dropped.
        TextTokenizer reader(Repeat("[", kMaxObjectDepth + 1) + Repeat("]", kMaxObjectDepth + 1));
        const std::unique_ptr<CPDFObject> cut(reader.Read());
        EXPECT_EQ(Levels(cut.get()), kMaxObjectDepth);
    }
    {
        TextTokenizer reader(Repeat("[", 100000));
        const std::unique_ptr<CPDFObject> deep(reader.Read());
        EXPECT_EQ(Levels(deep.get()), kMaxObjectDepth);
        const std::unique_ptr<CPDFObject> clone(deep->Clone());
        EXPECT_EQ(Levels(clone.get()), kMaxObjectDepth);
    }
    {
        TextTokenizer reader(Repeat("<< /A ", 100000));
        const std::unique_ptr<CPDFObject> deep(reader.Read());
        EXPECT_EQ(Levels(deep.get()), kMaxObjectDepth);
    }
    {
        // The bound holds per read: the next read starts afresh.
        TextTokenizer reader(Repeat("[", 300) + Repeat("]", 300));
        const std::unique_ptr<CPDFObject> first(reader.Read());
        EXPECT_EQ(Levels(first.get()), kMaxObjectDepth);
        const std::unique_ptr<CPDFObject> rest(reader.Read());
        EXPECT_EQ(Levels(rest.get()), 300 - kMaxObjectDepth - 1); // the one too deep is dropped
    }
}

// One read makes at most kMaxObjectsPerRead objects: an array of more
// empty arrays ends there, and the next read starts afresh.
TEST_F(ObjectReaderTest, ObjectsOfOneReadAreBoundedAtTheEdge) {
    const int inner = static_cast<int>(kMaxObjectsPerRead) - 1; // the outer array counts too
    {
        TextTokenizer reader("[" + Repeat("[]", inner) + "] 7");
        const std::unique_ptr<CPDFObject> outer(reader.Read());
        ASSERT_EQ(outer->type, PDF_ARRAY);
        EXPECT_EQ(static_cast<CPDFArray*>(outer.get())->count, kMaxObjectsPerRead - 1);
        EXPECT_EQ(reader.ReadAll(), "7");
    }
    {
        TextTokenizer reader("[" + Repeat("[]", inner + 1) + "] 7");
        const std::unique_ptr<CPDFObject> outer(reader.Read());
        ASSERT_EQ(outer->type, PDF_ARRAY);
        EXPECT_EQ(static_cast<CPDFArray*>(outer.get())->count, kMaxObjectsPerRead - 1);
        EXPECT_EQ(reader.Read(), nullptr); // the dropped "[" leaves its "]"
    }
}

TEST_F(ObjectReaderTest, ObjectsOfOneReadAreBounded) {
    TextTokenizer reader("[" + Repeat("[]", kMaxObjectsPerRead + 10) + "] 7");
    const std::unique_ptr<CPDFObject> outer(reader.Read());
    ASSERT_EQ(outer->type, PDF_ARRAY);
    EXPECT_EQ(static_cast<CPDFArray*>(outer.get())->count, kMaxObjectsPerRead - 1); // the outer array counts too
    // The dropped "[" leaves its "]"; reading goes on after it.
    EXPECT_EQ(reader.Read(), nullptr);
    const std::unique_ptr<CPDFObject> next(reader.Read());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->type, PDF_ARRAY);
}

// Numbers do not follow the C locale: under a locale with a decimal comma
// the token 3.5 still reads as 3.5.
TEST_F(ObjectReaderTest, NumbersIgnoreTheLocale) {
    struct LocaleGuard {
        LocaleGuard() : saved(std::setlocale(LC_ALL, nullptr)) {}
        ~LocaleGuard() { std::setlocale(LC_ALL, saved.c_str()); }
        std::string saved;
    } guard;
    bool found = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                             "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            found = true;
            break;
        }
    }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed (locales-all gives one)";
    ASSERT_EQ(std::strtod("3.5", nullptr), 3.0); // the locale is in force

    EXPECT_EQ(ParseDouble("3.5"), 3.5);
    TextTokenizer reader("3.5 -0.25 [1.5 0 R]");
    EXPECT_EQ(reader.ReadAll(), "3.5 -0.25 [1 0 R]");
}

// Every allocation may fail: the reader then throws PDFMemoryException and
// frees what it had made (the sanitizer build checks for leaks).
TEST(ObjectReaderMemory, FailingAllocationsThrowAndLeakNothing) {
    struct Budget {
        int remaining;
    };
    static HostAllocatorTable table = {
        [](unsigned size, void* client) -> void* {
            return static_cast<Budget*>(client)->remaining-- > 0 ? std::malloc(size) : nullptr;
        },
        [](void* block, unsigned size, void* client) -> void* {
            return static_cast<Budget*>(client)->remaining-- > 0 ? std::realloc(block, size) : nullptr;
        },
        [](void*) { return 0; },
        [](void* block, void*) { std::free(block); },
    };
    const std::string text = "<< /A [1 2 (s) <41> /N 3 0 R true null] /B << /Length 2 >> /C << " +
                             Repeat("/K 1 ", 20) + ">> /D [" + Repeat("0 ", 20) + "] /Length 1 >>\nstream\nX";
    bool succeeded = false;
    for (int budget = 0; !succeeded && budget < 1000; ++budget) {
        Budget left{budget};
        CKestrinMemoryImpl memory(&table, &left);
        theMemory = &memory;
        try {
            const std::unique_ptr<CPDFObject> object(testing_support::ReadOne(text));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->type, PDF_STREAM);
            succeeded = true;
        } catch (const exception& e) {
            EXPECT_EQ(e.code, PDF_E_MEMORY) << "budget " << budget;
        }
        theMemory = nullptr;
    }
    EXPECT_TRUE(succeeded);
}

namespace {

int ReadFileByte(void*) { return theStream->ReadByte(); }
void GiveBackFileBytes(int count, void*) {
    if (count != 0) theStream->Seek(-count, ORIGIN_CURRENT);
}

} // namespace

// Over the file, a stream's offset is the position of its first data byte,
// after "stream" and CR LF or a lone LF; the tokenizer, destroyed, leaves the
// byte stream there.
TEST_F(ObjectReaderTest, StreamOffsetIsTheFilePositionOfItsData) {
    for (const char* lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd == std::string("\n") ? "LF" : "CR LF");
        const std::string head = "%comment\n<< /Length 5 /Filter /FlateDecode >>\nstream" + std::string(lineEnd);
        fixture::TempFile file(head + "HELLO\nendstream");
        CInputStreamImpl input(file.Path().c_str());
        CKestrinStreamImpl stream(&input);
        theStream = &stream;
        int32_t offset = -1;
        {
            CPDFTokenizer tokenizer(&ReadFileByte, nullptr, &GiveBackFileBytes);
            const std::unique_ptr<CPDFObject> object(tokenizer.ReadObject());
            ASSERT_NE(object, nullptr);
            ASSERT_EQ(object->type, PDF_STREAM);
            const CPDFStream* parsed = static_cast<const CPDFStream*>(object.get());
            EXPECT_EQ(parsed->filters, 0u);
            EXPECT_EQ(parsed->length, 0);
            offset = parsed->offset;
        }
        EXPECT_EQ(offset, static_cast<int32_t>(head.size()));
        EXPECT_EQ(stream.Tell(), offset);
        EXPECT_EQ(stream.ReadByte(), 'H');
        theStream = nullptr;
    }
}
