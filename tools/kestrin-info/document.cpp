// One file: open, result code, page count, encryption, the chosen pages,
// close. The library holds one file at a time, so files are reported one
// after another.
#include <kestrin/kestrin.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "report.h"

namespace info {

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

Json ResultJson(unsigned code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", code);
    return Json{{"code", code}, {"hex", hex}, {"name", ResultName(code)}};
}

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

Json Number(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return std::strtod(text, nullptr);
}

unsigned ReportFile(const std::string& path, const Options& options, Sink& sink) {
    Json head;
    head["file"] = path;
    const unsigned result = static_cast<unsigned>(KestrinInitialize(path.c_str()));
    head["result"] = ResultJson(result);
    const int pageCount = KestrinCountPage();
    head["pageCount"] = pageCount;
    if (result == PDF_S_OK) head["encryption"] = ReportEncryption(options);
    sink.Begin(head);
    if (result == PDF_S_OK)
        for (int page = 1; page <= pageCount; ++page)
            if (options.pages.Contains(page)) ReportPage(page, options, sink);
    sink.End();
    KestrinDispose();
    return result;
}

} // namespace info
