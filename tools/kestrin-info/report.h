// SPDX-License-Identifier: Apache-2.0
// kestrin-info's report of one file: gathered through the public header
// into JSON values (the --json output), which the text and --tsv outputs
// then print. Field names are part of the tool's interface (README.md).
//
// One rule for null and absent throughout: a field is absent when it does
// not apply (its section was not chosen, the file did not open, the file is
// not encrypted, the font is not a Type0 font, revision 2 has no such
// permission bit, no password was given, nothing threw); it is null when it
// applies but the library gave no value (a slot answered 0 or threw, a text
// came back empty, a box the page lacks, a float that is not finite, a page
// that did not open).
#ifndef KESTRIN_INFO_REPORT_H
#define KESTRIN_INFO_REPORT_H

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "options.h"

namespace info {

// Keeps the fields in the order they are written, for a readable document.
using Json = nlohmann::ordered_json;

// A readable name for a result code ("invalid PDF").
const char* ResultName(unsigned code);

// {"code": 2158002183, "hex": "0x80a00007", "name": "invalid PDF"}
Json ResultJson(unsigned code);

// A text of the report with the bytes outside printable ASCII, and the
// backslash, as \xNN; with spaceToo also the space, so that the text stays
// one column for awk.
std::string Escaped(const std::string& bytes, bool spaceToo = false);

// Bytes of the file as JSON text: each byte one character U+0000..U+00FF
// (Latin-1), so that every byte survives and JSON stays valid UTF-8.
std::string Latin1(const char* bytes, size_t length);
// The bytes back from such a text.
std::string Latin1Bytes(const std::string& text);

// A text field of the library's: null when it is empty.
Json TextOrNull(const char* field, size_t size);

// A 32-bit float as the shortest decimal that reads back to it; null for
// NaN and the infinities, which JSON cannot hold.
Json Number(float value);

// Where a report goes, one part at a time, so that memory holds one page's
// boxes and fonts and one text operator however long the file:
//   Begin      the fields before "pages": {"version", "file", "result",
//              "pageCount", "encryption"} ("encryption" only when the file
//              opened);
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

// Opens path, reports it into sink and closes it again; the fields that
// Begin was given.
Json ReportFile(const std::string& path, const Options& options, Sink& sink);

// Why path cannot be opened, as the system or the library's path limit says
// ("No such file or directory"); null when nothing stands in the way.
Json InputReason(const std::string& path);

// The parts of ReportFile, with the file open.
Json ReportEncryption(const std::string& path, const Options& options);

// Whether the library reads the file's strings and streams as stored though
// it is encrypted (a file that the empty password does not open).
bool ReadAsStored(const Json& head);
void ReportPage(int page, const Options& options, Sink& sink);

// The plain-text report: the summary of Begin's fields, a page's fields,
// one text operator, and the code that ended a walk.
void PrintSummary(const Json& head);
void PrintPage(const Json& page, const Options& options, bool readAsStored);
void PrintTextEntry(const Json& entry);
void PrintTextError(const Json& error);

// The --tsv report: one row a line, its cells separated by tabs, every row
// beginning with the file and the page ("-" for the file's own rows), then
// the row's kind (kHelpText lists the kinds and their cells). Texts are
// escaped as in the plain report, the space and the tab too; a cell
// without a value is "-".
class TsvSink : public Sink {
public:
    void Begin(const Json& head) override;
    void BeginPage(const Json& page) override;
    void TextEntry(const Json& entry) override;
    void EndPage(const Json* textError) override;
    void End() override;

private:
    void Row(const std::string& page, const std::vector<std::string>& cells) const;
    void Errors(const std::string& page, const std::string& where, const Json& object) const;
    std::string file_;
    std::string page_;
};

} // namespace info

#endif
