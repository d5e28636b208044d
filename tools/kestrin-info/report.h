// kestrin-info's report of one file: gathered through the public header
// into JSON values (the --json output), which the text output then prints. Field names are part of the tool's interface (README.md).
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

// Where a report goes, one part at a time, so that memory holds one page's
// boxes and fonts and one text operator however long the file:
//   Begin      the fields before "pages": {"file", "result", "pageCount",
//              "encryption"} ("encryption" only when the file opened);
//   BeginPage  for each chosen page, its fields but the walk;
//   TextEntry  with --text, each operator of an opened page;
//   EndPage    with the result code that ended the walk, or null;
//   End        after the last page.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Begin(const Json& head) = 0;
    virtual void BeginPage(const Json& page) = 0;
    virtual void TextEntry(const Json& entry) = 0;
    virtual void EndPage(const Json* textError) = 0;
    virtual void End() = 0;
};

// Opens path, reports it into sink and closes it again; the result code.
unsigned ReportFile(const std::string& path, const Options& options, Sink& sink);

// The parts of ReportFile, with the file open.
Json ReportEncryption(const Options& options);
void ReportPage(int page, const Options& options, Sink& sink);

// The plain-text report: the summary of Begin's fields, a page's fields,
// one text operator, and the code that ended a walk.
void PrintSummary(const Json& head);
void PrintPage(const Json& page, const Options& options);
void PrintTextEntry(const Json& entry);
void PrintTextError(const Json& error);

} // namespace info

#endif
