// SPDX-License-Identifier: Apache-2.0
// kestrin-info's command line: what to report, about which pages, with
// which password. Nothing here knows the library.
#ifndef KESTRIN_INFO_OPTIONS_H
#define KESTRIN_INFO_OPTIONS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace info {

// "1-3,7,10-": inclusive spans of page numbers; an open end is kOpenEnd.
struct PageRange {
    static constexpr int kOpenEnd = 0x7FFFFFFF;
    std::vector<std::pair<int, int>> spans; // empty: every page
    bool Contains(int page) const;
};

// Plain text for people, tab-separated rows for scripts, JSON documents.
enum class Format { kText, kTsv, kJson };

struct Options {
    std::vector<std::string> files;
    Format format = Format::kText;
    bool pretty = false; // --json: indented documents instead of one a line
    bool boxes = true;   // the sections; by default boxes and fonts
    bool fonts = true;
    bool text = false;
    PageRange pages;
    // Never printed, logged or put in a report: only handed to Authenticate.
    std::optional<std::string> password;
};

enum class Command { kReport, kHelp, kVersion };

// Thrown for a usage error; what() is the message for standard error.
struct UsageError {
    std::string message;
};

// Reads the arguments (without argv[0]); an option's value follows it as the
// next argument or after "=" (--pages=1-3). The environment variable
// KESTRIN_PASSWORD counts when no password option is given. Throws UsageError.
Command ParseArguments(const std::vector<std::string>& arguments, const char* environmentPassword, Options* options);

// Throws UsageError for anything but the range syntax.
PageRange ParsePageRange(const std::string& text);

// The whole --help text: the manual.
extern const char kHelpText[];

} // namespace info

#endif
