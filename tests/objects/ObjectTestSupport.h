// SPDX-License-Identifier: Apache-2.0
// Helpers of the object tests: the memory service over the installed
// allocator table, a byte source that hands out a string in blocks, a
// tokenizer over it, and a compact rendering of objects for table-driven
// expectations.
#ifndef KESTRIN_TESTS_OBJECTS_OBJECTTESTSUPPORT_H
#define KESTRIN_TESTS_OBJECTS_OBJECTTESTSUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/HostTables.h"
#include "core/CKestrinMemory.h"
#include "core/Errors.h"
#include "objects/ByteSource.h"
#include "objects/CPDFArray.h"
#include "objects/CPDFDictionary.h"
#include "objects/CPDFName.h"
#include "objects/CPDFScalar.h"
#include "objects/CPDFStream.h"
#include "objects/CPDFString.h"
#include "objects/CPDFTokenizer.h"

namespace testing_support {

// A memory service over the installed allocator table, for the objects of
// tests that watch no allocation.
inline CKestrinMemory& TestMemory() {
    static HostAllocatorTable table = [] {
        HostAllocatorTable installed{};
        InstallAllocatorTable(&installed);
        return installed;
    }();
    static CKestrinMemoryImpl memory(&table, nullptr);
    return memory;
}

// A memory service of its own over the installed allocator table for the
// test's lifetime.
class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAllocatorTable(&table);
        memory = new CKestrinMemoryImpl(&table, nullptr);
    }
    void TearDown() override { delete memory; }

    HostAllocatorTable table{};
    CKestrinMemoryImpl* memory = nullptr;
};

// Bytes in blocks of a fixed size (0: all at once), as a file or decoded
// content hands them out; start says where they would lie in a file (-1:
// they are not the file's). What is given back comes again.
class BlockSource : public Kestrin::ByteSource {
public:
    explicit BlockSource(std::string bytes, size_t block = 0, int32_t start = -1)
        : data(std::move(bytes)), size(block == 0 ? data.size() : block), base(start) {}
    unsigned Next(const unsigned char** out) override {
        const size_t n = std::min(size, data.size() - at);
        *out = reinterpret_cast<const unsigned char*>(data.data()) + at;
        at += n;
        return static_cast<unsigned>(n);
    }
    void GiveBack(unsigned count) override {
        at -= count;
        givenBack += count;
    }
    int32_t Position() override { return base < 0 ? -1 : base + static_cast<int32_t>(at); }

    std::string data;
    size_t size;
    int32_t base;
    size_t at = 0;        // the offset of the next byte handed out
    size_t givenBack = 0; // bytes given back in all
};

inline std::string Hex(unsigned char byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// Numbers in their shortest round-trip form; names with "#xx" for bytes that
// are not regular printable ones; strings in parentheses with "\xHH" for such bytes;
// references "12 0 R"; operators "op(BT)"; streams "<<...>>stream@offset".
inline std::string Describe(const Kestrin::CPDFObject* object) {
    using namespace Kestrin;
    if (!object) return "~";
    switch (object->type) {
    case PDF_BOOLEAN: return static_cast<const CPDFBoolean*>(object)->value ? "true" : "false";
    case PDF_NULL: return "null";
    case PDF_INTEGER: {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, static_cast<const CPDFInteger*>(object)->value);
        return std::string(text, result.ptr);
    }
    case PDF_INDIRECT: {
        const ObjectRef reference = static_cast<const CPDFIndirect*>(object)->value;
        return std::to_string(reference.first) + " " + std::to_string(reference.second) + " R";
    }
    case PDF_OPERATOR: return std::string("op(") + static_cast<const CPDFOperator*>(object)->value + ")";
    case PDF_NAME: {
        std::string out = "/";
        for (const char* p = static_cast<const CPDFName*>(object)->value; *p; ++p) {
            const unsigned char byte = static_cast<unsigned char>(*p);
            if (byte < 0x21 || byte > 0x7E || byte == '#' || Kestrin::g_charClass[byte] != Kestrin::CHAR_REGULAR) {
                out += "#" + Hex(byte);
            } else {
                out += static_cast<char>(byte);
            }
        }
        return out;
    }
    case PDF_STRING: {
        const CPDFString* string = static_cast<const CPDFString*>(object);
        std::string out = "(";
        for (int i = 0; i < string->length; ++i) {
            const unsigned char byte = string->data[i];
            if (byte < 0x20 || byte > 0x7E) {
                out += "\\x" + Hex(byte);
            } else {
                out += static_cast<char>(byte);
            }
        }
        return out + ")";
    }
    case PDF_ARRAY: {
        const CPDFArray* array = static_cast<const CPDFArray*>(object);
        std::string out = "[";
        for (unsigned i = 0; i < array->count; ++i) out += (i ? " " : "") + Describe(array->items[i]);
        return out + "]";
    }
    case PDF_DICTIONARY:
    case PDF_STREAM: {
        const CPDFDictionary* dictionary = static_cast<const CPDFDictionary*>(object);
        std::string out = "<<";
        for (unsigned i = 0; i < dictionary->count; ++i) {
            out += (i ? " " : "") + Describe(dictionary->entries[i].first) + " " +
                   Describe(dictionary->entries[i].second);
        }
        out += ">>";
        if (object->type == PDF_STREAM) out += "stream@" + std::to_string(dictionary->offset);
        return out;
    }
    default: return "?" + std::to_string(object->type);
    }
}

// A tokenizer over the text, handed out in blocks of the size given (0: in
// one), whose objects come with their buffers from memory.
class TextTokenizer {
public:
    explicit TextTokenizer(std::string text, size_t block = 0, CKestrinMemory& memory = TestMemory())
        : source(std::move(text), block), tokenizer(memory, &source) {}
    TextTokenizer(std::string text, CKestrinMemory& memory) : TextTokenizer(std::move(text), 0, memory) {}

    // The next token, or "<end>" when the source is exhausted.
    std::string Token() {
        char buffer[Kestrin::kTokenBufferSize];
        int length = -1;
        if (!tokenizer.GetToken(buffer, sizeof buffer, &length)) return "<end>";
        EXPECT_EQ(static_cast<size_t>(length), std::string(buffer).size()) << "token " << buffer;
        return std::string(buffer, static_cast<size_t>(length));
    }
    // Every token up to the end of the source.
    std::vector<std::string> Tokens() {
        std::vector<std::string> tokens;
        for (std::string token = Token(); token != "<end>"; token = Token()) tokens.push_back(token);
        return tokens;
    }
    // The next complete object.
    std::unique_ptr<Kestrin::CPDFObject> Read() { return tokenizer.ReadObject(); }
    // The objects read up to the first null result, described and joined by
    // spaces.
    std::string ReadAll() {
        std::string out;
        for (std::unique_ptr<Kestrin::CPDFObject> object = Read(); object; object = Read()) {
            out += (out.empty() ? "" : " ") + Describe(object.get());
        }
        return out;
    }

    BlockSource source;
    Kestrin::CPDFTokenizer tokenizer;
};

// The first object of the text, its buffers from memory.
inline std::unique_ptr<Kestrin::CPDFObject> ReadOne(const std::string& text, CKestrinMemory& memory = TestMemory()) {
    TextTokenizer reader(text, memory);
    return reader.Read();
}

} // namespace testing_support

#endif
