// SPDX-License-Identifier: Apache-2.0
// Failures are exception objects carrying one result code. They are thrown
// through the helpers below, so class and code always agree, and turned back
// into codes only by TrapErrors, at the few places that face the host.
#ifndef KESTRIN_CORE_ERRORS_H
#define KESTRIN_CORE_ERRORS_H

#include <kestrin/kestrin.h>

#include <cstdint>

namespace Kestrin {

template <class E>
[[noreturn]] inline void Raise(uint32_t code) {
    E e;
    e.code = code;
    throw e;
}

[[noreturn]] inline void ThrowOutOfRange() { Raise<PDFOutOfRangeException>(PDF_E_OUT_OF_RANGE); }
[[noreturn]] inline void ThrowMemory() { Raise<PDFMemoryException>(PDF_E_MEMORY); }
[[noreturn]] inline void ThrowInput() { Raise<PDFInputException>(PDF_E_INPUT); }
[[noreturn]] inline void ThrowInvalidPDF() { Raise<PDFInvalidPDFException>(PDF_E_INVALID_PDF); }
[[noreturn]] inline void ThrowUnsupported() { Raise<PDFUnsupportedPDFException>(PDF_E_UNSUPPORTED_PDF); }
[[noreturn]] inline void ThrowFilter() { Raise<PDFFilterException>(PDF_E_FILTER); }

// Runs f and gives 0, the code of a Kestrin::exception that left it, or
// PDF_E_OTHER for any other failure (such as the general heap running out).
template <class F>
uint32_t TrapErrors(F&& f) noexcept {
    try {
        f();
        return 0;
    } catch (const exception& e) {
        return e.code;
    } catch (...) {
        return PDF_E_OTHER;
    }
}

} // namespace Kestrin

#endif
