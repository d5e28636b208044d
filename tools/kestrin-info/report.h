// kestrin-info's report of one file: gathered through the public header
// into one JSON value (the --json output), which the text output then
// prints. Field names are part of the tool's interface (README.md).
#ifndef KESTRIN_INFO_REPORT_H
#define KESTRIN_INFO_REPORT_H

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "options.h"

namespace info {

// Keeps the fields in the order they are written, for a readable document.
using Json = nlohmann::ordered_json;

// A readable name for a result code ("invalid PDF").
const char* ResultName(unsigned code);

// {"code": 2158002183, "hex": "0x80a00007", "name": "invalid PDF"}
Json ResultJson(unsigned code);

// Bytes of the file as JSON text: each byte one character U+0000..U+00FF
// (Latin-1), so that every byte survives and JSON stays valid UTF-8.
std::string Latin1(const char* bytes, size_t length);
// The bytes back from such a text.
std::string Latin1Bytes(const std::string& text);

// A 32-bit float as the shortest decimal that reads back to it; null for
// NaN and the infinities, which JSON cannot hold.
Json Number(float value);

// Opens path, reports it and closes it again:
//   {"file", "result", "pageCount", "encryption", "pages"}
// "encryption" and "pages" only when the file opened.
Json ReportFile(const std::string& path, const Options& options);

// The parts of ReportFile, with the file open.
Json ReportEncryption(const Options& options);
Json ReportPage(int page, const Options& options);

// The plain-text report of ReportFile's value.
void PrintText(const Json& report, const Options& options);

} // namespace info

#endif
