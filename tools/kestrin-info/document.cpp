// SPDX-License-Identifier: Apache-2.0
// One file: open, result code, page count, encryption, the chosen pages,
// close. The library holds one file at a time, so files are reported one
// after another.
#include <fcntl.h>
#include <kestrin/kestrin.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "report.h"

namespace info {

// Gives a string literal for any code, never null, so callers can use the result without a test
// and need not free it.
const char* ResultName(unsigned code) {
    switch (code) {
    case PDF_S_OK: return "ok";
    case PDF_E_OUT_OF_RANGE: return "out of range";
    case PDF_E_MEMORY: return "out of memory";
    case PDF_E_INPUT: return "cannot open the file";
    case PDF_E_INVALID_PDF: return "invalid PDF";
    case PDF_E_UNSUPPORTED_PDF: return "unsupported PDF";
    case PDF_E_FILTER: return "stream filter failed";
    case PDF_E_OTHER: return "other failure";
    default: return "unknown code";
    }
}

// Carries the code in three forms: the number, which main compares with PDF_S_OK, and the hex text
// and name, which it prints. The hex text is always 10 characters, such as 0x80a00005, and fits
// the buffer with its zero.
Json ResultJson(unsigned code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", code);
    return Json{{"code", code}, {"hex", hex}, {"name", ResultName(code)}};
}

// The backslash is escaped as well, so that a literal "\x41" in the input (shown as "\x5cx41")
// cannot be mistaken for an escaped byte. With spaceToo the result holds no space and can stand as
// one column of a table.
std::string Escaped(const std::string& bytes, bool spaceToo) {
    std::string out;
    // The bytes are taken as unsigned: where char is signed, 0xE9 would be negative and print as
    // ffffffe9 instead of e9.
    for (unsigned char c : bytes) {
        if (c < 0x20 || c > 0x7E || c == '\\' || (spaceToo && c == ' ')) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The field may fill all its size bytes without a terminating zero, hence strnlen. An empty field
// becomes JSON null rather than "".
Json TextOrNull(const char* field, size_t size) {
    const size_t length = strnlen(field, size);
    if (length == 0) return nullptr;
    return Latin1(field, length);
}

// Turns Latin-1 into UTF-8, which JSON strings need. Bytes from 0x80 up become two: 0xE9 gives
// 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string Latin1(const char* bytes, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The inverse of Latin1, for output that shows the file's own bytes: 0xC3 0xA9 becomes 3 << 6 |
// 0x29 = 0xE9. Latin1 produces no lead bytes but 0xC2 and 0xC3, so other bytes pass through
// unchanged.
std::string Latin1Bytes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Finds the fewest digits, from 6 to 9, that read back as the same float, so 0.1f is reported as
// 0.1 and not as 0.10000000149011612. Nine digits are enough for any float. JSON has no infinity
// or NaN, so these become null.
Json Number(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return std::strtod(text, nullptr);
}

// The library takes paths of at most 259 bytes; longer ones it refuses.
constexpr size_t kMaxPathBytes = 259;

// Works out afterwards why the library answered PDF_E_INPUT, as that code carries no reason. Null
// means that none of these tests fails now, so the cause stays unknown.
Json InputReason(const std::string& path) {
    if (path.size() > kMaxPathBytes)
        return "the path is " + std::to_string(path.size()) + " bytes long; the library opens paths of at most " +
               std::to_string(kMaxPathBytes) + " bytes";
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
    // Must come before the open below: a directory can be opened with O_RDONLY, and the reason
    // would be lost.
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    const int descriptor = open(path.c_str(), O_RDONLY);
    if (descriptor < 0) return std::strerror(errno);
    close(descriptor);
    return nullptr;
}

// True when the report says encrypted and does not say decrypted. A missing "decrypted" counts as
// false, as when Authenticate ran out of memory before it was set; a missing or null encryption
// section gives false.
bool ReadAsStored(const Json& head) {
    const auto encryption = head.find("encryption");
    return encryption != head.end() && encryption->is_object() && encryption->value("encrypted", false) &&
           !encryption->value("decrypted", false);
}

// Drives one sink through Begin, the chosen pages and End, and returns the head, from which main
// takes the failure message and exit status.
Json ReportFile(const std::string& path, const Options& options, Sink& sink) {
    Json head;
    head["version"] = KESTRIN_VERSION_STRING;
    head["file"] = path;
    const unsigned result = static_cast<unsigned>(KestrinInitialize(path.c_str()));
    head["result"] = ResultJson(result);
    if (result == PDF_E_INPUT) head["result"]["reason"] = InputReason(path);
    const int pageCount = KestrinCountPage();
    head["pageCount"] = pageCount;
    // The field is present only for a file that opened. JsonSink goes by its presence to decide
    // whether the document has a "pages" array.
    if (result == PDF_S_OK) head["encryption"] = ReportEncryption(path, options);
    // The head must be complete here, because the sinks print it at once and do not see later
    // changes.
    sink.Begin(head);
    if (result == PDF_S_OK)
        for (int page = 1; page <= pageCount; ++page)
            if (options.pages.Contains(page)) ReportPage(page, options, sink);
    // Runs for a file that failed to open too, as JsonSink ends its line of output here.
    sink.End();
    // Closes the file before the next one is opened. An exception from above skips this line, and
    // main's handler then makes the call.
    KestrinDispose();
    return head;
}

} // namespace info
