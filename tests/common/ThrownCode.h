// SPDX-License-Identifier: Apache-2.0
// The result code of the exception a call throws, for the unit tests and the
// host-level tests alike: it needs only the public header's exception
// classes.
//
//   EXPECT_EQ(ThrownCode([&] { info->GetResourceName(2, name); }), PDF_E_OUT_OF_RANGE);
//   EXPECT_EQ(ThrownCode<Kestrin::PDFMemoryException>([&] { memory.Alloc(1); }), PDF_E_MEMORY);
#ifndef KESTRIN_TESTS_COMMON_THROWNCODE_H
#define KESTRIN_TESTS_COMMON_THROWNCODE_H

#include <kestrin/kestrin.h>

#include <cstdint>

namespace testing_support {

// Runs f and gives the code of the E that leaves it, or 0 when it returns.
// Any other exception passes through, so the test fails on it.
template <class E = Kestrin::exception, class F>
uint32_t ThrownCode(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.code;
    }
    return 0;
}

} // namespace testing_support

#endif
