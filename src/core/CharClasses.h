// SPDX-License-Identifier: Apache-2.0
// The white-space characters of the library, in one place. The file format
// has six; two readers need a different set, for the reason given:
//
//   IsWhiteSpace  NUL TAB LF FF CR space   the file format's white space: it
//                                          separates tokens (the tokenizer's
//                                          character classes, inline images)
//   IsLineSpace   TAB LF FF CR space       the same without NUL, for text held
//                                          NUL-terminated (cross-reference
//                                          lines), where a NUL ends the text
//   IsCSpace      space TAB LF VT FF CR    the C library's isspace in the "C"
//                                          locale: number texts are read as
//                                          the C conversions read them
//
// Each takes a byte value 0..255, or -1 (the end of the bytes), which is
// none of them. Nothing here throws.
#ifndef KESTRIN_CORE_CHARCLASSES_H
#define KESTRIN_CORE_CHARCLASSES_H

namespace Kestrin {

constexpr bool IsLineSpace(int c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

constexpr bool IsWhiteSpace(int c) { return c == 0x00 || IsLineSpace(c); }

constexpr bool IsCSpace(int c) { return c == 0x0B || IsLineSpace(c); }

} // namespace Kestrin

#endif
