// SPDX-License-Identifier: Apache-2.0
// The text helper: the text state after each operator, and the copies of
// the strings shown with Tj and TJ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "../api/LibrarySession.h"
#include "core/Limits.h"
#include "page/CKestrinContents.h"
#include "page/CKestrinText.h"

using namespace Kestrin;
using testing_support::LibrarySession;
using testing_support::OnePage;

namespace {

TextStateRecord StartState() {
    TextStateRecord state;
    std::memset(&state, 0, sizeof state);
    state.horizontalScaling = 100;
    state.matrix[0] = 1;
    state.matrix[3] = 1;
    return state;
}

// Byte for byte, so that the bytes after a font name's NUL count too.
void ExpectState(const TextStateRecord& actual, const TextStateRecord& expected) {
    EXPECT_STREQ(actual.fontName, expected.fontName);
    EXPECT_EQ(actual.fontSize, expected.fontSize);
    EXPECT_EQ(actual.charSpacing, expected.charSpacing);
    EXPECT_EQ(actual.leading, expected.leading);
    EXPECT_EQ(actual.rise, expected.rise);
    EXPECT_EQ(actual.wordSpacing, expected.wordSpacing);
    EXPECT_EQ(actual.horizontalScaling, expected.horizontalScaling);
    EXPECT_EQ(actual.lineX, expected.lineX);
    EXPECT_EQ(actual.lineY, expected.lineY);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(actual.matrix[i], expected.matrix[i]) << "matrix " << i;
    EXPECT_EQ(actual.renderMode, expected.renderMode);
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << "the records differ in other bytes";
}

// A session over a one-page file whose content is one stream, with the
// page contents and a text helper over them.
class TextWalk {
public:
    explicit TextWalk(const std::string& content) : session(OnePage("/Contents 4 0 R").Stream(4, "", content).Build()) {
        EXPECT_EQ(session.result, 0);
        contents.reset(new CKestrinContents(session.File(), session.PageValue(1, "Contents")));
        text.reset(new CKestrinText(*session.Memory(), contents.get()));
    }

    // One Next with fresh, poisoned outputs: the record must be written whole.
    int Step() {
        std::memset(&state, 0xAB, sizeof state);
        length = -7;
        return text->Next(&shown, &length, &state);
    }

    // Steps up to and including OP_END; the number of operators before it.
    int RunToEnd() {
        int steps = 0;
        while (Step() != OP_END && steps < 1000) ++steps;
        return steps;
    }

    LibrarySession session;
    std::unique_ptr<CKestrinContents> contents;
    std::unique_ptr<CKestrinText> text;
    char* shown = nullptr;
    int length = 0;
    TextStateRecord state;
};

TEST(CKestrinText, FirstTjGivesTheStringAndTheStartState) {
    TextWalk walk("(Hi) Tj");
    EXPECT_EQ(walk.Step(), OP_Tj);
    ASSERT_EQ(walk.length, 2);
    EXPECT_STREQ(walk.shown, "Hi");
    ExpectState(walk.state, StartState());
}

// Each content ends in the operator whose effect is checked: the state
// after the last operator is the start state with the changes listed.
struct StateCase {
    const char* content;
    std::function<void(TextStateRecord&)> change;
};

TEST(CKestrinText, StateAfterEachOperator) {
    const StateCase cases[] = {
        {"/F1 12 Tf",
         [](TextStateRecord& s) {
             std::strcpy(s.fontName, "F1");
             s.fontSize = 12;
         }},
        {"2 Tc", [](TextStateRecord& s) { s.charSpacing = 2; }},
        {"14 TL", [](TextStateRecord& s) { s.leading = 14; }},
        {"3 Ts", [](TextStateRecord& s) { s.rise = 3; }},
        {"5 Tw", [](TextStateRecord& s) { s.wordSpacing = 5; }},
        {"90 Tz", [](TextStateRecord& s) { s.horizontalScaling = 90; }},
        {"1 Tr", [](TextStateRecord& s) { s.renderMode = 1; }},
        {"2.9 Tr", [](TextStateRecord& s) { s.renderMode = 2; }},
        {"-2.9 Tr", [](TextStateRecord& s) { s.renderMode = -2; }},
        {"99999999999 Tr", [](TextStateRecord& s) { s.renderMode = INT32_MAX; }},
        {"3 4 Td",
         [](TextStateRecord& s) {
             s.lineX = 3;
             s.lineY = 4;
         }},
        {"0 -14 TD",
         [](TextStateRecord& s) {
             s.leading = 14;
             s.lineX = 0;
             s.lineY = -14;
         }},
        {"5 -14 TD T*",
         [](TextStateRecord& s) {
             s.leading = 14;
             s.lineX = 0;
             s.lineY = 14;
         }},
        {"5 6 Td T*",
         [](TextStateRecord& s) {
             s.lineX = 0;
             s.lineY = 0;
         }},
        {"2 0 0 2 10 20 cm",
         [](TextStateRecord& s) {
             const float m[6] = {2, 0, 0, 2, 10, 20};
             std::memcpy(s.matrix, m, sizeof m);
         }},
        {"2 0 0 2 10 20 cm 1 0 0 1 72 700 Tm",
         [](TextStateRecord& s) {
             const float m[6] = {1, 0, 0, 1, 72, 700};
             std::memcpy(s.matrix, m, sizeof m);
         }},
        {"1 0 0 1 72 700 Tm 0.5 0 0 0.5 0 0 cm",
         [](TextStateRecord& s) {
             const float m[6] = {0.5f, 0, 0, 0.5f, 0, 0};
             std::memcpy(s.matrix, m, sizeof m);
         }},
        {"/F1 12 Tf q /F2 10 Tf Q",
         [](TextStateRecord& s) {
             std::strcpy(s.fontName, "F2");
             s.fontSize = 10;
         }},
        {"/F1 12 Tf 2 Tc 14 TL 3 Ts 5 Tw 90 Tz 1 Tr 3 4 Td 2 0 0 2 1 1 Tm BT", [](TextStateRecord&) {}},
        {"/F1 12 Tf ET [(a) 2 (b)] TJ 1 2 3 4 re (x) ' 12 /F2 Tf",
         [](TextStateRecord& s) {
             std::strcpy(s.fontName, "F1");
             s.fontSize = 12;
         }},
        {"/LongerName 8 Tf /F1 12 Tf",
         [](TextStateRecord& s) {
             std::strcpy(s.fontName, "F1");
             s.fontSize = 12;
         }},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.content);
        TextWalk walk(c.content);
        const int steps = walk.RunToEnd();
        EXPECT_GT(steps, 0);
        TextStateRecord expected = StartState();
        c.change(expected);
        ExpectState(walk.state, expected); // copied by the call that gave OP_END
    }
}

TEST(CKestrinText, EveryFieldThenBTResetsThem) {
    TextWalk walk("BT /F1 12 Tf 2 Tc 14 TL 3 Ts 5 Tw 90 Tz 1 Tr ET BT");
    const int expectedCodes[] = {OP_BT, OP_Tf, OP_Tc, OP_TL, OP_Ts, OP_Tw, OP_Tz, OP_Tr};
    for (int code : expectedCodes) EXPECT_EQ(walk.Step(), code);
    TextStateRecord expected = StartState();
    std::strcpy(expected.fontName, "F1");
    expected.fontSize = 12;
    expected.charSpacing = 2;
    expected.leading = 14;
    expected.rise = 3;
    expected.wordSpacing = 5;
    expected.horizontalScaling = 90;
    expected.renderMode = 1;
    ExpectState(walk.state, expected);
    EXPECT_EQ(walk.Step(), OP_ET);
    ExpectState(walk.state, expected);
    EXPECT_EQ(walk.Step(), OP_BT);
    ExpectState(walk.state, StartState());
    EXPECT_EQ(walk.Step(), OP_END);
}

// A name of 259 bytes is cut to 127 bytes and the NUL inside the field.
TEST(CKestrinText, LongFontNameIsCutToTheField) {
    const std::string name(259, 'N');
    TextWalk walk("/" + name + " 9 Tf");
    EXPECT_EQ(walk.Step(), OP_Tf);
    TextStateRecord expected = StartState();
    std::memcpy(expected.fontName, name.data(), sizeof expected.fontName - 1);
    expected.fontSize = 9;
    ExpectState(walk.state, expected);
    EXPECT_EQ(walk.state.fontName[127], 0);
}

// A Tj or TJ that shows nothing (an empty string, a TJ of numbers or of
// nothing) gives length 0 and keeps the caller's pointer and the copy.
TEST(CKestrinText, ShowingNothingKeepsTheCallersPointer) {
    TextWalk walk("(Hi) Tj () Tj <> Tj [1 2 3] TJ [] TJ [() <>] TJ [/N] TJ q");
    EXPECT_EQ(walk.Step(), OP_Tj);
    char* first = walk.shown;
    ASSERT_NE(first, nullptr);
    for (int code : {OP_Tj, OP_Tj, OP_TJ, OP_TJ, OP_TJ, OP_TJ}) {
        EXPECT_EQ(walk.Step(), code);
        EXPECT_EQ(walk.length, 0);
        EXPECT_EQ(walk.shown, first);
        EXPECT_STREQ(first, "Hi"); // the copy stays valid
    }
    EXPECT_EQ(walk.Step(), OP_q);
    EXPECT_EQ(walk.length, 0); // set to 0 by every call
}

TEST(CKestrinText, TjCopiesTheBytesExactly) {
    TextWalk walk("(a\\000b) Tj <48656C6C6F> Tj (x) Tj");
    EXPECT_EQ(walk.Step(), OP_Tj);
    ASSERT_EQ(walk.length, 3);
    EXPECT_EQ(std::memcmp(walk.shown, "a\0b", 4), 0); // the bytes and one NUL
    EXPECT_EQ(walk.Step(), OP_Tj);
    ASSERT_EQ(walk.length, 5);
    EXPECT_STREQ(walk.shown, "Hello");
    EXPECT_EQ(walk.Step(), OP_Tj);
    ASSERT_EQ(walk.length, 1);
    EXPECT_STREQ(walk.shown, "x");
}

// TJ shows the strings of its array joined in order; numbers, and elements
// that do not belong in it, show nothing.
TEST(CKestrinText, TJJoinsItsStrings) {
    const struct {
        const char* content;
        std::string shown;
    } cases[] = {
        {"[(Hel) -120 (lo) 3.5 <20576f> () (rld)] TJ", "Hello World"},
        {"[<00> (a\\000) <FF>] TJ", std::string("\0a\0\xff", 4)},
        {"[/N (a) [(b)] true null << /K (c) >> 1 0 R (d)] TJ", "ad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        TextWalk walk(c.content);
        EXPECT_EQ(walk.Step(), OP_TJ);
        ASSERT_EQ(walk.length, static_cast<int>(c.shown.size()));
        EXPECT_EQ(std::string(walk.shown, c.shown.size() + 1), c.shown + '\0'); // and one NUL
        ExpectState(walk.state, StartState());
    }
}

// The joined text of one TJ holds at most kMaxShownTextBytes bytes: up to
// the bound it is whole, past it cut there, within a string. (One string
// holds at most 257 bytes: the tokenizer's buffer.)
TEST(CKestrinText, TJTextIsCutAtTheBound) {
    const size_t bound = kMaxShownTextBytes;
    const auto strings = [](size_t count, size_t size, char c) {
        std::string out;
        for (size_t i = 0; i < count; ++i) out += "(" + std::string(size, c) + ") -5 ";
        return out;
    };
    ASSERT_EQ(bound % 256, 0u);
    const size_t atBound = bound / 256;    // strings of 256 bytes that fill it
    const size_t belowBound = bound / 255; // strings of 255 bytes that stay below it
    const size_t rest = bound - belowBound * 255;
    TextWalk walk("[" + strings(atBound, 256, 'a') + "] TJ [" + strings(belowBound, 255, 'b') + "(" +
                  std::string(rest + 4, 'c') + ") (d)] TJ");
    EXPECT_EQ(walk.Step(), OP_TJ);
    ASSERT_EQ(walk.length, static_cast<int>(bound));
    EXPECT_EQ(std::string(walk.shown, bound + 1), std::string(bound, 'a') + '\0');
    EXPECT_EQ(walk.Step(), OP_TJ);
    ASSERT_EQ(walk.length, static_cast<int>(bound));
    EXPECT_EQ(std::string(walk.shown, bound + 1), std::string(belowBound * 255, 'b') + std::string(rest, 'c') + '\0');
}

// ' and " come as the operators they stand for; the state after each step
// is what that operator alone makes of it.
TEST(CKestrinText, QuoteOperatorsStepThroughTheirOperators) {
    TextWalk walk("14 TL 5 6 Td (a) ' 3 -1.5 (b) \" /F1 (c) \" (d) Tj");
    EXPECT_EQ(walk.Step(), OP_TL);
    EXPECT_EQ(walk.Step(), OP_Td);
    TextStateRecord expected = StartState();
    expected.leading = 14;
    const struct {
        int code;
        const char* shown;
        std::function<void(TextStateRecord&)> change;
    } steps[] = {
        {OP_TStar, nullptr,
         [](TextStateRecord& s) {
             s.lineX = 0;
             s.lineY = 14;
         }},
        {OP_Tj, "a", [](TextStateRecord&) {}},
        {OP_Tw, nullptr, [](TextStateRecord& s) { s.wordSpacing = 3; }},
        {OP_Tc, nullptr, [](TextStateRecord& s) { s.charSpacing = -1.5f; }},
        {OP_TStar, nullptr, [](TextStateRecord&) {}},
        {OP_Tj, "b", [](TextStateRecord&) {}},
        // A " whose spacings are not numbers: one 0, nothing changes.
        {OP_NONE, nullptr, [](TextStateRecord&) {}},
        {OP_Tj, "d", [](TextStateRecord&) {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.code);
        EXPECT_EQ(walk.Step(), step.code);
        step.change(expected);
        ExpectState(walk.state, expected);
        if (step.shown) {
            ASSERT_EQ(walk.length, 1);
            EXPECT_STREQ(walk.shown, step.shown);
        } else {
            EXPECT_EQ(walk.length, 0);
        }
    }
    EXPECT_EQ(walk.Step(), OP_END);
}

TEST(CKestrinText, TheEndIsReportedWithTheState) {
    TextWalk walk("5 Tc");
    EXPECT_EQ(walk.Step(), OP_Tc);
    TextStateRecord expected = StartState();
    expected.charSpacing = 5;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(walk.Step(), OP_END);
        EXPECT_EQ(walk.length, 0);
        ExpectState(walk.state, expected);
    }
}

// Operators that the contents do not recognise give 0 and change nothing.
TEST(CKestrinText, UnrecognisedOperatorsChangeNothing) {
    TextWalk walk(
        "3 Ts 10 20 m 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 "
        "(x) Tj");
    EXPECT_EQ(walk.Step(), OP_Ts);
    EXPECT_EQ(walk.Step(), OP_NONE);
    EXPECT_EQ(walk.Step(), OP_NONE); // 33 numbers
    EXPECT_EQ(walk.Step(), OP_Tj);
    TextStateRecord expected = StartState();
    expected.rise = 3;
    ExpectState(walk.state, expected);
}

// The helper rewinds the contents when it is made, and reads through every
// stream of the page.
TEST(CKestrinText, WalksEveryStreamOfAPageHandle) {
    LibrarySession session(
        OnePage("/Contents [4 0 R 5 0 R]").FlateStream(4, "", "BT /F1 12 Tf").Stream(5, "", "(Hi) Tj ET").Build());
    ASSERT_EQ(session.result, 0);
    std::unique_ptr<CPDFDocumentImpl> page = session.OpenPage(1);
    CKestrinText text(page->memory, page->contents);
    char* shown = nullptr;
    int length = 0;
    TextStateRecord state;
    EXPECT_EQ(text.Next(&shown, &length, &state), OP_BT);
    EXPECT_EQ(text.Next(&shown, &length, &state), OP_Tf);
    EXPECT_EQ(text.Next(&shown, &length, &state), OP_Tj);
    ASSERT_EQ(length, 2);
    EXPECT_STREQ(shown, "Hi");
    EXPECT_STREQ(state.fontName, "F1");
    EXPECT_EQ(text.Next(&shown, &length, &state), OP_ET);
    EXPECT_EQ(text.Next(&shown, &length, &state), OP_END);
}

} // namespace
