// SPDX-License-Identifier: Apache-2.0
// The plain-text and tab-separated reports, printed from the JSON values so
// that every output always says the same. Aligned labels, and per page a font table:
//
//   File:                 samples/hello.pdf
//   Result:               0x00000000 (ok)
//   Pages:                1
//   Encrypted:            no
//
//   Page 1
//     MediaBox:  0 0 612 792
//     CropBox:   0 0 612 792
//     name  type      base font   encoding         descriptor  chars
//     ----  --------  ----------  ---------------  ----------  -----
//     F1    Type1     Helvetica   WinAnsiEncoding  no          -
//
// Texts from the file show bytes outside printable ASCII, and the
// backslash, as \xNN.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "report.h"

namespace info {

namespace {

// A text field of the report, escaped; "-" for null or an empty text.
std::string FileText(const Json& value) {
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    if (!value.is_string() || value.get<std::string>().empty()) return "-";
    // The JSON text holds each byte as one character, stored as UTF-8. Without the way back
    // through Latin1Bytes, the byte E9 would be escaped as the two bytes C3 A9.
    return Escaped(Latin1Bytes(value.get<std::string>()));
}

// A cell of a table: as FileText, with the space escaped too, so that every
// row has its columns for awk.
std::string CellText(const Json& value) {
    // Null and empty both become "-", so a cell is never blank and the columns after it keep their
    // positions.
    if (!value.is_string() || value.get<std::string>().empty()) return "-";
    return Escaped(Latin1Bytes(value.get<std::string>()), true);
}

std::string NumberText(const Json& value) {
    if (value.is_number_integer()) return value.dump();
    if (!value.is_number()) return "none";
    char text[32];
    // Nine significant digits are enough to tell any two 32-bit floats apart, and %g drops
    // trailing zeros: 612.0 prints as "612".
    std::snprintf(text, sizeof text, "%.9g", value.get<double>());
    return text;
}

std::string Numbers(const Json& values, const char* separator = " ") {
    if (!values.is_array()) return "none";
    std::string out;
    // NumberText never returns an empty string, so an empty out marks the first element, the one
    // without a separator before it.
    for (const Json& v : values) out += (out.empty() ? "" : separator) + NumberText(v);
    return out;
}

// The longest label, "Empty password opens:", has 21 characters, which leaves one space before its
// value in the 22-wide column.
void Label(const char* label, const std::string& value) { std::printf("%-22s%s\n", label, value.c_str()); }

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

// The field's value, or "error 0x..." when its slot threw.
std::string Cell(const Json& object, const char* key, std::string (*show)(const Json&)) {
    // Errors come first because Slot also stores a null under the key of a slot that threw;
    // looking at the value first would print that failure as a plain missing value.
    if (object.contains("errors") && object["errors"].contains(key))
        return "error " + object["errors"][key]["hex"].get<std::string>();
    return object.contains(key) ? show(object[key]) : "-";
}

// "the owner password" for Authenticate's answer.
std::string Role(const Json& answer) {
    // The answer must be a string: one other than these three is quoted as it stands, and
    // get<std::string>() would throw on null.
    if (answer == "user" || answer == "owner") return "the " + answer.get<std::string>() + " password";
    if (answer == "failed") return "incorrect";
    return "not checked (" + answer.get<std::string>() + ")";
}

void PrintEncryption(const Json& e) {
    if (e.is_null()) return;
    if (!e["encrypted"]) {
        Label("Encrypted:", "no");
        return;
    }
    char summary[200];
    // snprintf cuts an overlong summary to the buffer. The temporary strings behind the c_str()
    // pointers live until the end of this statement, so the call may read them.
    std::snprintf(summary, sizeof summary, "yes (%s handler, V %d, R %d, %d-bit key, %s, metadata %s)",
                  e["handler"].get<std::string>().c_str(), e["version"].get<int>(), e["revision"].get<int>(),
                  e["keyLength"].get<int>(),
                  e["cipher"].is_string() ? e["cipher"].get<std::string>().c_str() : "cipher unknown",
                  e["encryptMetadata"] ? "encrypted" : "in clear");
    Label("Encrypted:", summary);
    const Json& p = e["permissions"];
    char value[48];
    // The same 32 bits twice, signed and in hex: -4 prints as "-4 (0xfffffffc)".
    std::snprintf(value, sizeof value, "%d (0x%08x)", p["value"].get<int>(),
                  static_cast<unsigned>(p["value"].get<int>()));
    Label("Permissions:", value);
    // Each pair is the JSON key and the words printed for it; the order here is the order in both
    // lists.
    const char* const names[][2] = {{"print", "print"},
                                    {"modify", "modify"},
                                    {"copy", "copy"},
                                    {"annotate", "annotate"},
                                    {"fillForms", "fill forms"},
                                    {"extractForAccessibility", "extract for accessibility"},
                                    {"assemble", "assemble"},
                                    {"printHighQuality", "print high quality"}};
    std::string allowed, denied;
    for (const auto& name : names) {
        if (!p.contains(name[0])) continue; // a bit that the revision does not define
        std::string& list = p[name[0]].get<bool>() ? allowed : denied;
        list += (list.empty() ? "" : ", ") + std::string(name[1]);
    }
    Label("Allowed:", allowed.empty() ? "-" : allowed);
    Label("Not allowed:", denied.empty() ? "-" : denied);
    // With an error recorded, the fields about passwords and decryption below are not read. The
    // lookup expects the error under "authenticate".
    if (e.contains("errors")) {
        Label("Password check:", "error " + e["errors"]["authenticate"]["hex"].get<std::string>());
        return;
    }
    const bool opens = e["emptyPasswordOpens"].get<bool>();
    // Role is called only when the empty password opens the file, giving for instance "yes (it is
    // the user password)".
    Label("Empty password opens:", opens ? "yes (it is " + Role(e["emptyPassword"]) + ")" : "no");
    Label("Decrypted:", e["decrypted"].get<bool>() ? "yes" : "no (strings and streams are read as stored)");
    if (!e.contains("password")) return;
    std::string password = Role(e["password"]);
    // A password can be right and the file still not decrypted, so the line says both; otherwise
    // "the owner password" would seem to contradict the "Decrypted:" line above it.
    if ((e["password"] == "user" || e["password"] == "owner") && !e["decrypted"].get<bool>())
        password += "; the file is read as stored all the same: the library decrypts only files that the empty "
                    "password opens";
    Label("Password:", password);
}

bool HasDescriptor(const Json& font) {
    // A box from the font's own fontBBox slot is enough, even when the info slot threw.
    if (font["fontBBox"].is_array()) return true;
    if (!font["info"].is_object()) return false;
    // FontInfo writes a descriptor object for each font it answers for, so its presence proves
    // nothing. Only content counts: a non-empty text, a number other than 0, or an array with an
    // element other than 0. A descriptor of zeros and empty texts gives "no".
    for (const auto& [key, value] : font["info"]["descriptor"].items()) {
        if (value.is_string() && !value.get<std::string>().empty()) return true;
        if (value.is_number() && value != 0) return true;
        if (value.is_array())
            for (const Json& v : value)
                if (v != 0) return true;
    }
    return false;
}

// Both ends are inclusive: [32, 255] prints as "32-255".
std::string RangeText(const Json& range) { return range.is_array() ? range[0].dump() + "-" + range[1].dump() : "-"; }

// Columns at least as wide as their usual contents, so that the tables of
// most pages line up with each other; a longer cell widens its column on
// that page only.
void PrintTable(std::vector<std::vector<std::string>> rows, const std::vector<size_t>& least) {
    // rows must begin with the header, and least needs an entry for each column, since widths is
    // indexed by the cells of the rows.
    std::vector<size_t> widths = least;
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    // The dashed line goes in under the header only after the widths are measured, because its
    // dashes are as long as the final widths. rows is a copy, so the caller's table stays as it
    // was.
    rows.insert(rows.begin() + 1, std::vector<std::string>());
    for (size_t width : widths) rows[1].push_back(std::string(width, '-'));
    for (const auto& row : rows) {
        std::string line = "  ";
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Two spaces separate columns: "F1" in a column 6 wide is followed by 6 - 2 + 2 = 6
            // spaces. The width is at least the cell's size, so the unsigned subtraction cannot
            // wrap. The last cell gets no padding, which leaves no trailing spaces.
            if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        std::printf("%s\n", line.c_str());
    }
}

void PrintFonts(const Json& page) {
    if (page["fonts"].empty()) {
        std::printf("  no fonts\n");
        return;
    }
    std::vector<std::vector<std::string>> rows = {{"name", "type", "base font", "encoding", "descriptor", "chars"}};
    for (const Json& font : page["fonts"]) {
        const Json& info = font["info"];
        // info is null when its slot threw or the font has no name; ReportPage fills the fields of
        // a nameless font with nulls, so the lookups here find their keys.
        const bool hasInfo = info.is_object();
        // When the info slot threw, the type column shows its error code, while the encoding and
        // descriptor columns, which come from the same slot, show just "-".
        rows.push_back({Cell(font, "resourceName", CellText),
                        hasInfo ? info["fontTypeName"].get<std::string>() : Cell(font, "info", CellText),
                        Cell(font, "baseFont", CellText), hasInfo ? CellText(info["encoding"]) : "-",
                        hasInfo ? YesNo(HasDescriptor(font)) : "-", Cell(font, "charRange", RangeText)});
    }
    // Least widths in the order of the header cells; the two lists must stay the same length.
    PrintTable(rows, {6, 12, 24, 18, 10, 7});
}

std::string StateText(const Json& s) {
    // The font name keeps its spaces here, unlike in a table cell. The matrix is joined with
    // commas so that it stays one word, as in "matrix=1,0,0,1,72,720".
    return "font=" + FileText(s["fontName"]) + " size=" + NumberText(s["fontSize"]) +
           " Tc=" + NumberText(s["charSpacing"]) + " TL=" + NumberText(s["leading"]) + " Ts=" + NumberText(s["rise"]) +
           " Tw=" + NumberText(s["wordSpacing"]) + " Tz=" + NumberText(s["horizontalScaling"]) +
           " line=" + NumberText(s["lineX"]) + "," + NumberText(s["lineY"]) + " matrix=" + Numbers(s["matrix"], ",") +
           " Tr=" + NumberText(s["renderMode"]);
}

// For --tsv: a missing number is "-", where NumberText would say "none".
std::string NumberCell(const Json& value) { return value.is_number() ? NumberText(value) : "-"; }

// Null gives "-" rather than "no", so an unknown answer is not taken for a negative one.
std::string YesNoCell(const Json& value) { return value.is_boolean() ? YesNo(value.get<bool>()) : "-"; }

std::string TextCell(const Json& value) {
    // A value that is neither null nor a string is first turned into its JSON text, so that the
    // number 128 becomes the cell "128".
    return value.is_null() ? "-" : CellText(value.is_string() ? value : Json(value.dump()));
}

} // namespace

void PrintSummary(const Json& head) {
    Label("File:", Escaped(head["file"].get<std::string>()));
    const Json& result = head["result"];
    std::string text = result["hex"].get<std::string>() + " (" + result["name"].get<std::string>();
    // The reason goes inside the parentheses after the name; without one the line reads like
    // "0x80a00007 (invalid PDF)".
    if (result.contains("reason") && result["reason"].is_string()) text += ": " + result["reason"].get<std::string>();
    Label("Result:", text + ")");
    Label("Pages:", head["pageCount"].dump());
    // The field is absent when the file did not open, and a const lookup of an absent key is not
    // allowed.
    if (head.contains("encryption")) PrintEncryption(head["encryption"]);
}

void PrintPage(const Json& page, const Options& options, bool readAsStored) {
    // The line is left open because its ending depends on whether the page opened.
    std::printf("\nPage %d", page["page"].get<int>());
    // The boxes and fonts of such a page are null. Going on would print "none" and "no fonts", as
    // if the page had been read and had none.
    if (!page["opened"]) {
        std::printf(": cannot be opened\n");
        return;
    }
    std::printf("\n");
    // options must be the ones that ReportPage was given: a section not chosen there has no field
    // in page, and the lookups below expect it.
    if (options.boxes) {
        std::printf("  MediaBox:  %s\n", Numbers(page["mediaBox"]).c_str());
        std::printf("  CropBox:   %s\n", Numbers(page["cropBox"]).c_str());
    }
    if (options.fonts) PrintFonts(page);
    // Only the heading: the operators follow one by one through PrintTextEntry, and a code that
    // ends the walk through PrintTextError.
    if (options.text)
        std::printf("  Text:%s\n", readAsStored ? " (read as stored: the file is encrypted and the library does "
                                                  "not decrypt it, so its strings are the encrypted bytes)"
                                                : "");
}

void PrintTextEntry(const Json& op) {
    std::string line = op["operator"].get<std::string>();
    // ReportPage's walk adds "latin1" only for Tj and TJ. One that shows no bytes still prints a
    // pair of quotes, which tells it from the other operators.
    if (op.contains("latin1")) line += " \"" + Escaped(Latin1Bytes(op["latin1"].get<std::string>())) + "\"";
    std::printf("    %s | %s\n", line.c_str(), StateText(op["state"]).c_str());
}

void PrintTextError(const Json& error) {
    std::printf("    error %s (%s)\n", error["hex"].get<std::string>().c_str(),
                error["name"].get<std::string>().c_str());
}

void TsvSink::Row(const std::string& page, const std::vector<std::string>& cells) const {
    // file_ comes from Begin, so Begin must run before any row. Cells are joined as they are: the
    // caller must have escaped any tab or line end, or the row would break.
    std::string line = file_ + "\t" + page;
    for (const std::string& cell : cells) line += "\t" + cell;
    std::printf("%s\n", line.c_str());
}

// An "error" row for each slot of object that threw: where, hex, name.
void TsvSink::Errors(const std::string& page, const std::string& where, const Json& object) const {
    // The where text is a prefix to the slot's key: "F1." and "widths" give "F1.widths", while the
    // encryption passes an empty prefix and gets "authenticate" alone.
    if (!object.is_object() || !object.contains("errors")) return;
    for (const auto& [key, error] : object["errors"].items())
        Row(page, {"error", where + key, error["hex"].get<std::string>(), CellText(error["name"])});
}

void TsvSink::Begin(const Json& head) {
    // Escaped once here and kept, since each row of this file starts with it.
    file_ = Escaped(head["file"].get<std::string>(), true);
    const Json& result = head["result"];
    Row("-", {"result", result["hex"].get<std::string>(), CellText(result["name"]),
              result.contains("reason") ? CellText(result["reason"]) : "-"});
    // Written even when the file did not open, before the return for a missing encryption record.
    Row("-", {"pages", head["pageCount"].dump()});
    if (!head.contains("encryption") || head["encryption"].is_null()) return;
    const Json& e = head["encryption"];
    if (!e["encrypted"]) {
        // Ten "-" after "no" make 12 cells, as many as the row of an encrypted file below; a cell
        // added to one must be added to the other.
        Row("-", {"encryption", "no", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"});
        return;
    }
    const Json& p = e["permissions"];
    // The password fields may be absent, as when no password was given, so the key is tested
    // before the lookup.
    auto field = [&](const char* key) { return e.contains(key) ? TextCell(e[key]) : "-"; };
    Row("-",
        {"encryption", "yes", CellText(e["handler"]), e["version"].dump(), e["revision"].dump(), e["keyLength"].dump(),
         TextCell(e["cipher"]), e["encryptMetadata"] ? "encrypted" : "clear", p["value"].dump(), field("emptyPassword"),
         e.contains("decrypted") ? YesNoCell(e["decrypted"]) : "-", field("password")});
    // "value" is the whole permission number, already a cell of the encryption row. A bit that the
    // revision lacks is absent from p and so gets no row.
    for (const auto& [name, allowed] : p.items())
        if (name != "value") Row("-", {"permission", name, YesNoCell(allowed)});
    Errors("-", "", e);
}

void TsvSink::BeginPage(const Json& page) {
    // Kept for TextEntry and EndPage, which are not told the page. It is therefore set before the
    // early return.
    page_ = page["page"].dump();
    Row(page_, {"page", YesNo(page["opened"].get<bool>())});
    if (!page["opened"]) return;
    for (const char* box : {"mediaBox", "cropBox"}) {
        // A section that was not chosen gives no row, while a chosen box that the page lacks gives
        // a row with four "-".
        if (!page.contains(box)) continue;
        std::vector<std::string> row = {"box", box[0] == 'm' ? "media" : "crop"};
        for (size_t i = 0; i < 4; ++i) row.push_back(page[box].is_array() ? NumberCell(page[box][i]) : "-");
        Row(page_, row);
    }
    if (!page.contains("fonts")) return;
    for (const Json& font : page["fonts"]) {
        const Json& info = font["info"];
        const bool hasInfo = info.is_object();
        const Json& range = font["charRange"];
        // The range takes two cells here, first and last. A slot that threw shows as "-", and its
        // code follows in a separate error row.
        Row(page_, {"font", CellText(font["resourceName"]), hasInfo ? CellText(info["fontTypeName"]) : "-",
                    CellText(font["baseFont"]), hasInfo ? CellText(info["encoding"]) : "-",
                    hasInfo ? YesNo(HasDescriptor(font)) : "-", range.is_array() ? range[0].dump() : "-",
                    range.is_array() ? range[1].dump() : "-"});
        // A font without a name gets the prefix "-.", so a failed name lookup reads
        // "-.resourceName".
        Errors(page_, (font["resourceName"].is_string() ? CellText(font["resourceName"]) : "-") + ".", font);
    }
}

void TsvSink::TextEntry(const Json& op) {
    const Json& s = op["state"];
    // The shown text is escaped directly: CellText would turn an empty one into "-", the mark of
    // an operator that shows no text.
    std::vector<std::string> row = {"text", op["operator"].get<std::string>(),
                                    op.contains("latin1") ? Escaped(Latin1Bytes(op["latin1"].get<std::string>()), true)
                                                          : "-",
                                    CellText(s["fontName"])};
    // The order sets the column positions. With the 4 cells above, these 8, the 6 of the matrix
    // and the render mode, a row has 19 cells after the file and the page.
    for (const char* key :
         {"fontSize", "charSpacing", "leading", "rise", "wordSpacing", "horizontalScaling", "lineX", "lineY"})
        row.push_back(NumberCell(s[key]));
    for (const Json& value : s["matrix"]) row.push_back(NumberCell(value));
    row.push_back(NumberCell(s["renderMode"]));
    Row(page_, row);
}

void TsvSink::EndPage(const Json* textError) {
    // Null means that the walk reached its end or was not run, and gives no row. Otherwise the
    // cells follow the layout of Errors, with "text" in the place of the slot.
    if (textError)
        Row(page_, {"error", "text", (*textError)["hex"].get<std::string>(), CellText((*textError)["name"])});
}

// Pushes out the rows that stdio still buffers, so that the file's report is written before
// anything that comes after it.
void TsvSink::End() { std::fflush(stdout); }

} // namespace info
