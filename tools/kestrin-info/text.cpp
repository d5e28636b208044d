// The plain-text report, printed from the JSON values so that both outputs
// always say the same. Aligned labels, and per page a font table:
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

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c > 0x7E || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A text field of the report, escaped.
std::string FileText(const Json& value) { return value.is_string() ? Escaped(Latin1Bytes(value.get<std::string>())) : "-"; }

std::string NumberText(const Json& value) {
    if (value.is_number_integer()) return value.dump();
    if (!value.is_number()) return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value.get<double>());
    return text;
}

std::string Numbers(const Json& values, const char* separator = " ") {
    if (!values.is_array()) return "none";
    std::string out;
    for (const Json& v : values) out += (out.empty() ? "" : separator) + NumberText(v);
    return out;
}

void Label(const char* label, const std::string& value) { std::printf("%-22s%s\n", label, value.c_str()); }

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

// The field's value, or "error 0x..." when its slot threw.
std::string Cell(const Json& object, const char* key, std::string (*show)(const Json&)) {
    if (object.contains("errors") && object["errors"].contains(key))
        return "error " + object["errors"][key]["hex"].get<std::string>();
    return object.contains(key) ? show(object[key]) : "-";
}

void PrintEncryption(const Json& e) {
    if (e.is_null()) return;
    if (!e["encrypted"]) {
        Label("Encrypted:", "no");
        return;
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "yes (%s handler, V %d, R %d, %d-bit key, metadata %s)",
                  e["handler"].get<std::string>().c_str(), e["version"].get<int>(), e["revision"].get<int>(),
                  e["keyLength"].get<int>(), e["encryptMetadata"] ? "encrypted" : "in clear");
    Label("Encrypted:", summary);
    const Json& p = e["permissions"];
    char value[48];
    std::snprintf(value, sizeof value, "%d (0x%08x)", p["value"].get<int>(), static_cast<unsigned>(p["value"].get<int>()));
    Label("Permissions:", value);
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
        std::string& list = p[name[0]].get<bool>() ? allowed : denied;
        list += (list.empty() ? "" : ", ") + std::string(name[1]);
    }
    Label("Allowed:", allowed.empty() ? "-" : allowed);
    Label("Not allowed:", denied.empty() ? "-" : denied);
    Label("Empty password opens:", YesNo(e["emptyPasswordOpens"].get<bool>()));
    if (e.contains("decrypted")) Label("Decrypted:", YesNo(e["decrypted"].get<bool>()));
    if (e.contains("password")) Label("Password:", e["password"].get<std::string>());
    if (e.contains("errors")) Label("Password check:", "error " + e["errors"]["authenticate"]["hex"].get<std::string>());
}

bool HasDescriptor(const Json& font) {
    if (font["fontBBox"].is_array()) return true;
    if (!font["info"].is_object()) return false;
    for (const auto& [key, value] : font["info"]["descriptor"].items()) {
        if (value.is_string() && !value.get<std::string>().empty()) return true;
        if (value.is_number() && value != 0) return true;
        if (value.is_array())
            for (const Json& v : value)
                if (v != 0) return true;
    }
    return false;
}

std::string RangeText(const Json& range) {
    return range.is_array() ? range[0].dump() + "-" + range[1].dump() : "-";
}

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    for (const auto& row : rows) {
        std::string line = "  ";
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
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
    rows.push_back({});
    for (const Json& font : page["fonts"]) {
        if (!font.contains("info")) { // no resource name
            rows.push_back({Cell(font, "resourceName", FileText), "-", "-", "-", "-", "-"});
            continue;
        }
        const Json& info = font["info"];
        const bool hasInfo = info.is_object();
        rows.push_back({FileText(font["resourceName"]),
                        hasInfo ? info["fontTypeName"].get<std::string>() : Cell(font, "info", FileText),
                        Cell(font, "baseFont", FileText), hasInfo ? FileText(info["encoding"]) : "-",
                        hasInfo ? YesNo(HasDescriptor(font)) : "-", Cell(font, "charRange", RangeText)});
    }
    for (size_t i = 0; i < rows[0].size(); ++i) {
        size_t width = 0;
        for (const auto& row : rows)
            if (i < row.size()) width = std::max(width, row[i].size());
        rows[1].push_back(std::string(width, '-'));
    }
    PrintTable(rows);
}

std::string StateText(const Json& s) {
    return "font=" + FileText(s["fontName"]) + " size=" + NumberText(s["fontSize"]) + " Tc=" +
           NumberText(s["charSpacing"]) + " TL=" + NumberText(s["leading"]) + " Ts=" + NumberText(s["rise"]) +
           " Tw=" + NumberText(s["wordSpacing"]) + " Tz=" + NumberText(s["horizontalScaling"]) +
           " line=" + NumberText(s["lineX"]) + "," + NumberText(s["lineY"]) + " matrix=" + Numbers(s["matrix"], ",") +
           " Tr=" + NumberText(s["renderMode"]);
}

} // namespace

void PrintSummary(const Json& head) {
    Label("File:", head["file"].get<std::string>());
    const Json& result = head["result"];
    Label("Result:", result["hex"].get<std::string>() + " (" + result["name"].get<std::string>() + ")");
    Label("Pages:", head["pageCount"].dump());
    if (head.contains("encryption")) PrintEncryption(head["encryption"]);
}

void PrintPage(const Json& page, const Options& options) {
    std::printf("\nPage %d", page["page"].get<int>());
    if (!page["opened"]) {
        std::printf(": cannot be opened\n");
        return;
    }
    std::printf("\n");
    if (options.boxes) {
        std::printf("  MediaBox:  %s\n", Numbers(page["mediaBox"]).c_str());
        std::printf("  CropBox:   %s\n", Numbers(page["cropBox"]).c_str());
    }
    if (options.fonts) PrintFonts(page);
    if (options.text) std::printf("  Text:\n");
}

void PrintTextEntry(const Json& op) {
    std::string line = op["operator"].get<std::string>();
    if (op.contains("latin1")) line += " \"" + FileText(op["latin1"]) + "\"";
    std::printf("    %s | %s\n", line.c_str(), StateText(op["state"]).c_str());
}

void PrintTextError(const Json& error) {
    std::printf("    error %s (%s)\n", error["hex"].get<std::string>().c_str(), error["name"].get<std::string>().c_str());
}

} // namespace info
