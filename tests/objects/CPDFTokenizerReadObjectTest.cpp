// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "PdfBuilder.h"
#include "core/CInputStream.h"
#include "core/CKestrinStream.h"
#include "core/Errors.h"
#include "core/Limits.h"
#include "core/Numbers.h"
#include "objects/ByteSource.h"
#include "objects/Keys.h"
#include "objects/ObjectCasts.h"

using namespace Kestrin;
using testing_support::BlockSource;
using testing_support::Describe;
using testing_support::TextTokenizer;

using ObjectReaderTest = testing_support::MemoryTest;

namespace {

struct Case {
    std::string input;
    std::string objects; // the objects read up to the first null, described
};

// Each case read from one block and from blocks of one byte.
void ExpectReads(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->input);
        for (size_t block : {size_t{0}, size_t{1}}) {
            TextTokenizer reader(c->input, block);
            EXPECT_EQ(reader.ReadAll(), c->objects) << "blocks of " << block;
        }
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
        {"(s)", PDF_STRING, true},
        {"<41>", PDF_STRING, true},
        {"/N", PDF_NAME, true},
        {"<<", PDF_DICTIONARY, true},
        {"[", PDF_ARRAY, true},
        {"1", PDF_INTEGER, true},
        {"1 0 R", PDF_INDIRECT, true},
        {"true", PDF_BOOLEAN, true},
        {"false", PDF_BOOLEAN, true},
        {"null", PDF_NULL, true},
        {"True", PDF_OPERATOR, true},
        {">>", PDF_DICTIONARY_END, false},
        {"]", PDF_ARRAY_END, false},
        {">", 0, false},
        {"", 0, false},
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
        {"1.5 0 R", "1 0 R"},   // the integer conversion stops at the point
        {"7 65541 R", "7 5 R"}, // the generation is cut to 16 bits
        {"4 +1 R", "4 1 R"},    // the generation has the number syntax
        {"4 . R", "4 0 R"},
        {"4 1- R", "4 op(1-) op(R)"},
        {"4 1.2.3 R", "4 op(1.2.3) op(R)"},
        {"1 2 RG", "1 2 op(RG)"},
        {"1 0 R 2 0 R", "1 0 R 2 0 R"},
        {"1 % a comment\n0 R", "1 0 R"},
        {"1 0 %c\nR 2 0 R/N", "1 0 R 2 0 R /N"},                // the byte after R goes on as the next token's
        {"1 %" + std::string(200, 'c') + "\n0 R", "1 0 op(R)"}, // beyond the 130-byte look-ahead
        {"true false null True", "true false null op(True)"},
        {"3.5 -0.25 +2 007", "3.5 -0.25 2 7"},
        {"16777217", "16777216"},
        {"BT /F1 12 Tf (Hi) Tj ET", "op(BT) /F1 12 op(Tf) (Hi) op(Tj) op(ET)"},
        {"<48656C6C6F> (a\\nb) /A#20B", "(Hello) (a\\x0Ab) /A#20B"},
        {"1 > 2", "1"},
        // The byte that ends a number begins the next token when it is a
        // delimiter: no number, so no reference; a comment is white space.
        {"12/0 R", "12 /0 op(R)"},
        {"2[0 R]", "2 [0 op(R)]"},
        {"3%c\n0 R", "3 0 R"},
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
        {"[1 2", "[1 2]"},          // runs to the end of the source
        {"<< /A 1 /B", "<</A 1>>"}, // a key without its value
        {"<< /A [1 << /B (x) >>] /C 2 0 R >>", "<</A [1 <</B (x)>>] /C 2 0 R>>"},
        {"[1 >> 2]", "[1] 2"},                  // >> ends an array too
        {"<< /A 1 5 /B 2 >>", "<</A 1>> /B 2"}, // a number as key ends it, discarded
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

// The look at a dictionary's "Type" must agree with the whole read: it
// passes an object over exactly where ReadObject gives a dictionary (or
// stream) whose first "Type" is not that name.
TEST_F(ObjectReaderTest, OtherDictionaryAgreesWithTheWholeRead) {
    const std::string deep = Repeat("[", kMaxObjectDepth + 1);
    // Elements that bring "/Pages" to the last object one read makes, and
    // "/Type" one past it.
    const std::string full = "<< /A [" + Repeat("1 ", static_cast<int>(kMaxObjectsPerRead) - 5) + "]";
    const std::string over = "<< /A [" + Repeat("1 ", static_cast<int>(kMaxObjectsPerRead) - 3) + "]";
    const struct {
        std::string input;
        bool other; // passed over when asked for "Pages"
    } cases[] = {
        {"<< /Type /Page /Parent 3 0 R >>", true},
        {"<< /Parent 3 0 R /Count 4 /Type /Page >>", true},
        {"<< /Type /Pages /Kids [1 0 R] >>", false},
        {"<< /Typ#65 /Pag#65s >>", false}, // decoded as the reader decodes
        {"<< /Type /Pages#20 >>", true},
        {"<< /Type /Pagess >>", true},
        {"<< /Type (Pages) >>", true},             // a "Type" that is no name
        {"<< /Type 5 0 R /Type /Pages >>", false}, // a reference may name it: read whole
        {"<< /Type 5 0 R /Parent 3 0 R >>", false},
        {"<< /Count 3 0 /Type /Pages >>", true}, // "0" is no key: the dictionary ends
        {"<< (key) /Type /Pages >>", true},
        {"<< [/Type] /Type /Pages >>", true},
        {"<< /A ] /Type /Pages >>", true}, // no value: the dictionary ends
        {"<< /Type >> /Pages", true},
        {"<< /Length 1 >>\nstream\n/Type /Pages", true}, // a stream without "Type"
        {"<< /A <41> /B true /C null /D BI /Type /Page >>", true},
        {"<< /MediaBox [0 0 1 1] /Type /Page >>", true},
        {"<< /MediaBox [0 0 1 1] /Type /Pages >>", false},
        {"<< /R << /Type /Pages >> /Type /Page >>", true},
        {"<< /K [1 2 >> /Type /Page >>", true}, // ">>" ends the array, not the dictionary
        {"<< /K [1 2 >> /Type /Pages >>", false},
        {"<< /A << /Length 1 >> /Type /Pages >>", false}, // the token after it is read again
        {"<< /A << /Length 1 >> stream\n/Type /Pages >>", false},
        {"<< /A << /Length 1 >> str /Type /Pages >>", false},
        {"<< /A " + deep + " /Type /Pages >>", true}, // the depth bound ends every container
        {full + " /Type /Pages >>", false},
        {over + " /Type /Pages >>", true}, // so does the bound on objects
        {"<< /Type /Pages", false},
        {"[ /Type /Page ]", false},
        {"4 0 R", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TextTokenizer look(c.input);
        const bool other = look.tokenizer.IsOtherDictionary(g_pdfKeys[KEY_Pages]);
        EXPECT_EQ(other, c.other);
        TextTokenizer lookInBytes(c.input, 1);
        EXPECT_EQ(lookInBytes.tokenizer.IsOtherDictionary(g_pdfKeys[KEY_Pages]), c.other);
        const std::unique_ptr<CPDFObject> whole(testing_support::ReadOne(c.input));
        const CPDFDictionary* dictionary = AsDictionary(whole.get());
        // A first "Type" that is a reference is read whole, whatever it names.
        const bool typeByReference = dictionary && AsReference(dictionary->Find(g_pdfKeys[KEY_Type]));
        EXPECT_EQ(other, dictionary && !typeByReference && !HasType(dictionary, g_pdfKeys[KEY_Pages]));
    }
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

// Two memory services side by side, as two documents have them: the objects
// a reader makes, their copies and the keys a dictionary makes for itself
// take their buffers from the reader's service and give them back to it,
// however the reading, copying and deleting of the two interleave.
TEST(ObjectReaderMemory, EachObjectUsesTheServiceItCameFrom) {
    struct Blocks {
        std::set<void*> held;
        int foreign = 0; // blocks given back that this table never gave out
    };
    static HostAllocatorTable table = {
        [](unsigned size, void* client) -> void* {
            void* block = std::malloc(size);
            static_cast<Blocks*>(client)->held.insert(block);
            return block;
        },
        [](void* block, unsigned size, void* client) -> void* {
            Blocks* blocks = static_cast<Blocks*>(client);
            if (!blocks->held.erase(block)) ++blocks->foreign;
            void* moved = std::realloc(block, size);
            blocks->held.insert(moved);
            return moved;
        },
        [](void*) { return 0; },
        [](void* block, void* client) {
            if (!static_cast<Blocks*>(client)->held.erase(block)) ++static_cast<Blocks*>(client)->foreign;
            std::free(block);
        },
    };
    Blocks a;
    Blocks b;
    {
        CKestrinMemoryImpl memoryA(&table, &a);
        CKestrinMemoryImpl memoryB(&table, &b);
        const std::string text = "<< /A [1 (s) /N] /B << /K <41> >> >> [" + Repeat("/X ", 40) + "] (t) op";
        TextTokenizer readerA(text, memoryA);
        TextTokenizer readerB(text, memoryB);
        std::vector<std::unique_ptr<CPDFObject>> objects;
        for (int i = 0; i < 4; ++i) {
            objects.emplace_back(readerA.Read());
            objects.emplace_back(readerB.Read());
            ASSERT_TRUE(objects[objects.size() - 2] && objects.back());
            objects.emplace_back(objects[objects.size() - 2]->Clone());
        }
        CPDFDictionary* dictionary = AsDictionary(objects[1].get());
        ASSERT_NE(dictionary, nullptr);
        dictionary->AdoptEntry("C", new CPDFInteger(1.0f));
        EXPECT_EQ(Describe(objects[2].get()), Describe(objects[0].get()));
        EXPECT_FALSE(a.held.empty());
        EXPECT_FALSE(b.held.empty());
        // Deleted in another order than made: B's first, then A's.
        for (size_t i = 1; i < objects.size(); i += 3) objects[i].reset();
        EXPECT_EQ(b.foreign, 0);
        objects.clear();
    }
    EXPECT_TRUE(a.held.empty());
    EXPECT_TRUE(b.held.empty());
    EXPECT_EQ(a.foreign, 0);
    EXPECT_EQ(b.foreign, 0);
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
    const std::string text = "<< /A [1 2 (s) <41> /N 3 0 R true null] /B << /Length 2 >> /C << " + Repeat("/K 1 ", 20) +
                             ">> /D [" + Repeat("0 ", 20) + "] /Length 1 >>\nstream\nX";
    bool succeeded = false;
    for (int budget = 0; !succeeded && budget < 1000; ++budget) {
        Budget left{budget};
        CKestrinMemoryImpl memory(&table, &left);
        try {
            const std::unique_ptr<CPDFObject> object(testing_support::ReadOne(text, memory));
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->type, PDF_STREAM);
            succeeded = true;
        } catch (const exception& e) {
            EXPECT_EQ(e.code, PDF_E_MEMORY) << "budget " << budget;
        }
    }
    EXPECT_TRUE(succeeded);
}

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
        int32_t offset = -1;
        {
            FileByteSource source(&stream);
            CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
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
    }
}

namespace {

std::string ReadAllFrom(ByteSource* source) {
    CPDFTokenizer tokenizer(testing_support::TestMemory(), source);
    std::string out;
    for (std::unique_ptr<CPDFObject> object = tokenizer.ReadObject(); object; object = tokenizer.ReadObject()) {
        out += (out.empty() ? "" : " ") + Describe(object.get());
    }
    return out;
}

// Every token up to the end, each followed by "|".
std::string TokensFrom(CPDFTokenizer& tokenizer) {
    std::string out;
    char token[kTokenBufferSize];
    int length = 0;
    while (tokenizer.GetToken(token, sizeof token, &length)) {
        out += std::string(token, static_cast<size_t>(length)) + "|";
    }
    return out;
}

} // namespace

// Tokens read in blocks of any size are the tokens read in blocks of one
// byte, and so is what stays in the source: tokens at and across the blocks' edges,
// strings with escapes, "<<", ">>" and hexadecimal strings with white
// space, tokens longer than the buffer.
TEST_F(ObjectReaderTest, TokensInBlocksReadAsBytesDo) {
    const std::string texts[] = {
        "<< /Type /Page /Kids [4 0 R] >>",
        "(a\\)b) (a\\\\) (x\\)",
        "(unclosed",
        "<48 65\n6C> <a<b> <<>> > x > >",
        "<4",
        "% comment\n/A%B\r12(x)[/y]{z}",
        "/" + std::string(300, 'n') + " 1",
        "(" + std::string(300, 's') + ") 2",
        "<" + std::string(300, 'a') + "> 3",
        "1 0 R",
    };
    // The first token of a source is read before any block is at hand:
    // each text also stands after another token.
    std::vector<std::string> inputs;
    for (const std::string& text : texts) {
        inputs.push_back(text);
        inputs.push_back("0 " + text);
    }
    for (const std::string& text : inputs) {
        SCOPED_TRACE(text);
        TextTokenizer bytes(text, 1);
        const std::string expected = TokensFrom(bytes.tokenizer);
        for (size_t block : {size_t{2}, size_t{3}, size_t{7}, size_t{130}, text.size()}) {
            SCOPED_TRACE("block " + std::to_string(block));
            BlockSource source(text, block, -1);
            {
                CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
                EXPECT_EQ(TokensFrom(tokenizer), expected);
            }
            EXPECT_EQ(source.at, text.size()); // nothing given back at the end
        }
    }
}

// A search for "trailer" that passes over the runs of a table's entries
// stops where the token-by-token search stops, whatever the blocks, and
// the tokens after it are the same: "ntrailer" or "trailerx" are no
// keyword, nor is "trailer" inside a string or a comment.
TEST_F(ObjectReaderTest, PassingTableRunsFindsTheSameTrailer) {
    const std::string texts[] = {
        "0 3\n0000000000 65535 f\r\n0000000017 00000 n \n0000000081 00000 n\ntrailer\n<< /Size 3 >>",
        "1 2 ntrailer 0000000017 00000 n trailerx trailer<</A 1>>",
        "0 1\n0000000000 65535 f\n% trailer here\n12 trailer [1 2]",
        "5 6 (trailer) 7 n\x00f\t8 trailer/Size 9",
        "0000000017 00000 n\r\n0000000017 00000 n\r\n",
        "trailer << >>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto search = [](CPDFTokenizer& tokenizer, bool passRuns) {
            char token[kTokenBufferSize];
            int length = 0;
            for (;;) {
                if (passRuns) tokenizer.PassTableRun();
                if (!tokenizer.GetToken(token, sizeof token, &length)) return std::string("(end)");
                if (std::strcmp(token, "trailer") == 0) return "trailer|" + TokensFrom(tokenizer);
            }
        };
        TextTokenizer bytes(text, 1);
        const std::string expected = search(bytes.tokenizer, false);
        for (size_t block : {size_t{1}, size_t{5}, size_t{19}, size_t{20}, text.size()}) {
            SCOPED_TRACE("block " + std::to_string(block));
            BlockSource source(text, block, -1);
            CPDFTokenizer tokenizer(testing_support::TestMemory(), &source);
            EXPECT_EQ(search(tokenizer, true), expected);
        }
    }
}

// Read in blocks of any size, objects come out as read in blocks of one
// byte: a
// reference's "0 R" is seen within the look-ahead of 130 bytes and not
// beyond, whatever the blocks; stream data offsets come from the source.
TEST_F(ObjectReaderTest, BlocksOfAnySizeReadAsBytesDo) {
    std::vector<std::string> texts = {
        "<< /Type /Page /Kids [4 0 R 5 0 R] /MediaBox [0 0 612.5 -792] /Name (a\\)b) /H <41 42> >>",
        "[1 2 R 3 % comment\n0 R -0 +5 .5 /A#20B true null]",
        "<< /Length 5 >>\nstream\r\nHELLO",
    };
    // "7", spaces, "0 R": the "R" at look-ahead bytes 127 to 133 (the byte
    // after "7" is not looked at).
    for (int spaces = 124; spaces <= 130; ++spaces) texts.push_back("7" + std::string(spaces, ' ') + "0 R 8");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        TextTokenizer bytes(text, 1);
        const std::string expected = bytes.ReadAll();
        for (size_t block : {size_t{7}, size_t{130}, size_t{131}, text.size()}) {
            SCOPED_TRACE("block " + std::to_string(block));
            BlockSource decoded(text, block, -1);
            EXPECT_EQ(ReadAllFrom(&decoded), expected);
        }
    }
    // From the file, a stream's data offset is its source's position, not
    // that of any other reading.
    BlockSource file("<< /Length 5 >>\nstream\nHELLO", 4, 1000);
    EXPECT_EQ(ReadAllFrom(&file), "<</Length 5>>stream@1023 op(HELLO)");
}
