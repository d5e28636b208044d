// The seven exported functions. Placeholder until the library context lands.
#include <kestrin/kestrin.h>

extern "C" {
KESTRIN_API int KESTRIN_CALL KestrinInitialize(const char*) { return static_cast<int>(PDF_E_OTHER); }
KESTRIN_API void KESTRIN_CALL KestrinDispose(void) {}
KESTRIN_API CPDFDocument* KESTRIN_CALL KestrinOpenDocument(int) { return nullptr; }
KESTRIN_API int KESTRIN_CALL KestrinCloseDocument(CPDFDocument*) { return 0; }
KESTRIN_API int KESTRIN_CALL KestrinCountPage(void) { return 0; }
KESTRIN_API CKestrinEncryption* KESTRIN_CALL CreateEncryption(void) { return nullptr; }
KESTRIN_API CKestrinFontInformation* KESTRIN_CALL CreateFontInformation(int) { return nullptr; }
}
