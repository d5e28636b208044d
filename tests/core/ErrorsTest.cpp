// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "core/Errors.h"

using namespace Kestrin;

namespace {

typedef void (*Raiser)();

// True when raise throws exactly E (the classes have no virtual operations,
// so the class shows only in which handler catches it).
template <class E>
bool Throws(Raiser raise) {
    try {
        raise();
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

struct Thrower {
    const char* name;
    Raiser raise;
    uint32_t code;
    bool (*throwsItsClass)(Raiser);
};

const Thrower kThrowers[] = {
    {"OutOfRange", [] { ThrowOutOfRange(); }, 0x80a00001u, Throws<PDFOutOfRangeException>},
    {"Memory", [] { ThrowMemory(); }, 0x80a00002u, Throws<PDFMemoryException>},
    {"Input", [] { ThrowInput(); }, 0x80a00005u, Throws<PDFInputException>},
    {"InvalidPDF", [] { ThrowInvalidPDF(); }, 0x80a00007u, Throws<PDFInvalidPDFException>},
    {"Unsupported", [] { ThrowUnsupported(); }, 0x80a00008u, Throws<PDFUnsupportedPDFException>},
    {"Filter", [] { ThrowFilter(); }, 0x80a00009u, Throws<PDFFilterException>},
};

} // namespace

// Each helper throws its own class with its own code, caught through the base.
TEST(Errors, EachHelperThrowsItsClassWithItsCode) {
    for (const Thrower& thrower : kThrowers) {
        SCOPED_TRACE(thrower.name);
        try {
            thrower.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const exception& e) {
            EXPECT_EQ(e.code, thrower.code);
        }
        EXPECT_TRUE(thrower.throwsItsClass(thrower.raise));
        EXPECT_EQ(TrapErrors(thrower.raise), thrower.code);
    }
}

TEST(Errors, TrapErrorsGivesZeroOrOtherForForeignFailures) {
    EXPECT_EQ(TrapErrors([] {}), 0u);
    EXPECT_EQ(TrapErrors([] { throw std::bad_alloc(); }), PDF_E_OTHER);
    EXPECT_EQ(TrapErrors([] { throw std::runtime_error("x"); }), PDF_E_OTHER);
    EXPECT_EQ(TrapErrors([] { throw 7; }), PDF_E_OTHER);
}
